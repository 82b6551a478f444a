# The tick lines add each modifier once and never replace it, so loaded mobs of
# an earlier run would keep its amounts; take them off and let the marker tags
# go (QX_tick: the tick's copies from 1.17 on handle a mob once), and the next
# ticks apply this run's values (unloaded mobs keep theirs).
execute as @e[type=#minecraft:died] run attribute @s minecraft:generic.max_health modifier remove 100af772-b04b-49cb-958d-abb3cb0bc415
execute as @e[type=#minecraft:died] run attribute @s minecraft:generic.attack_damage modifier remove 100af772-b04b-49cb-958d-abb3cb0bcd45
execute as @e[type=#minecraft:mob] run attribute @s minecraft:generic.max_health modifier remove 100af772-b04b-49cb-958d-abb3cb0bc455
execute as @e[type=#minecraft:mob] run attribute @s minecraft:generic.attack_damage modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45
execute as @e[type=#minecraft:died] run attribute @s minecraft:generic.movement_speed modifier remove 100af772-b04b-49cb-958d-abb3cb0bdd54
execute as @e[type=#minecraft:mob] run attribute @s minecraft:generic.movement_speed modifier remove 100af772-b04b-49cb-958d-abb3cb0bdd54
execute as @e[type=minecraft:creeper] run attribute @s minecraft:generic.movement_speed modifier remove 100af772-b04b-49cb-958d-abb3cb0bdd54
execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:generic.max_health modifier remove 100af772-b04b-49cb-948d-abb3cb0bc455
execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:generic.attack_damage modifier remove 100af762-b04b-49cb-958d-abb3cb0bca45
tag @e remove QX_died_health
tag @e remove QX_mob_health
tag @e remove QX_Skeleton_attack
tag @e remove QX_dragon_health
tag @e remove QX_tick
