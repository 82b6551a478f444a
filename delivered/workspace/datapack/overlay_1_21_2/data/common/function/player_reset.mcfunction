# A player back to the game's own values: what contracts of a run set on it.
# The tick function sets its values again while a run goes on.
execute if entity @s[tag=gameover] run function common:back_to_spawn
tag @s remove gameover
tag @s remove win
tag @s remove QX_finished
# The tick lines add the speed modifier only once, so an old amount would stay.
attribute @s minecraft:movement_speed modifier remove common:player_speed
# The game's defaults for a player.
attribute @s minecraft:max_health base set 20
attribute @s minecraft:attack_speed base set 4
attribute @s minecraft:attack_damage base set 1
effect clear @s minecraft:mining_fatigue
effect clear @s minecraft:blindness
effect clear @s minecraft:wither
