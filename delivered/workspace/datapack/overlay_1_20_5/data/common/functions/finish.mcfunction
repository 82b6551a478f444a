# Called on every tick while its condition holds (a player at the life limit,
# or a player who has killed the dragon), so each part acts once: the win once
# for the world, guarded by #over; a player's game over once, by QX_finished.
execute if entity @s[tag=win] unless score #over clock matches 1 run function common:finish_win
execute if entity @s[tag=gameover,tag=!win,tag=!QX_finished] run function common:finish_lose
