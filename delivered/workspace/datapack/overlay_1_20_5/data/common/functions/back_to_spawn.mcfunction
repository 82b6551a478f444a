# A player who was out is a spectator floating wherever its camera was: inside
# blocks, over the void. Killed, it cannot be hurt there, and it comes back to
# life where the game respawns it: its bed or respawn anchor, else a free spot
# at the world spawn; it respawns as a survival player. The death is the pack's
# doing: no death message (the rule as it was comes back at once), and the
# callers set the death count back.
execute store result score #deathMessages QX_pack run gamerule showDeathMessages
gamerule showDeathMessages false
kill @s
execute if score #deathMessages QX_pack matches 1 run gamerule showDeathMessages true
gamemode survival @s
tellraw @s ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"你不再是旁观者：重生后将以生存模式回到你的重生点（床或重生锚，没有时为世界出生点）。","color":"gold"}]
