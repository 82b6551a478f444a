# The tick lines add each modifier once and never replace it, so loaded mobs of
# an earlier run would keep its amounts; take them off and let the marker tags
# go, and the next ticks apply this run's values (unloaded mobs keep theirs).
execute as @e[type=#minecraft:died] run attribute @s minecraft:max_health modifier remove common:qx_died_health
execute as @e[type=#minecraft:died] run attribute @s minecraft:attack_damage modifier remove common:qx_died_attack
execute as @e[type=#minecraft:mob] run attribute @s minecraft:max_health modifier remove common:qx_mob_health
execute as @e[type=#minecraft:mob] run attribute @s minecraft:attack_damage modifier remove common:qx_mob_attack
execute as @e[type=#minecraft:died] run attribute @s minecraft:movement_speed modifier remove common:qx_mob_speed
execute as @e[type=#minecraft:mob] run attribute @s minecraft:movement_speed modifier remove common:qx_mob_speed
execute as @e[type=minecraft:creeper] run attribute @s minecraft:movement_speed modifier remove common:qx_mob_speed
execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:max_health modifier remove common:qx_dragon_health
execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:attack_damage modifier remove common:qx_dragon_attack
tag @e remove QX_died_health
tag @e remove QX_mob_health
tag @e remove QX_Skeleton_attack
tag @e remove QX_dragon_health
