execute as @e[type=minecraft:ender_dragon] at @s run attribute @s max_health modifier add common:qx_dragon_health 1.5 add_multiplied_total
execute as @e[type=minecraft:ender_dragon,tag=!QX_dragon_health] at @s run data modify entity @s Health set value 40000
tag @e[type=minecraft:ender_dragon] add QX_dragon_health
execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:attack_damage modifier add common:qx_dragon_attack 1.5 add_multiplied_total