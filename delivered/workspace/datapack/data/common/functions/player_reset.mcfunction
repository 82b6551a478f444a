# A player back to the game's own values: what contracts of a run set on it.
# The tick function sets its values again while a run goes on.
# One who was out is brought back (common:back_to_spawn), until that has happened.
execute if entity @s[tag=gameover] run tag @s add QX_back
execute if entity @s[tag=QX_back] run function common:back_to_spawn
tag @s remove gameover
tag @s remove win
tag @s remove QX_finished
# The tick lines add the speed modifier only once, so an old amount would stay.
attribute @s minecraft:generic.movement_speed modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45
# The game's defaults for a player.
attribute @s minecraft:generic.max_health base set 20
attribute @s minecraft:generic.attack_speed base set 4
attribute @s minecraft:generic.attack_damage base set 1
effect clear @s minecraft:mining_fatigue
effect clear @s minecraft:blindness
effect clear @s minecraft:wither
