# Runs as every player on every tick while a wither exists, so each wither is
# changed once (tag QX_wither); only the resistance is given again and again.
# Its skulls deal fixed damage, so it is made tougher rather than harder-hitting.
execute as @e[type=minecraft:wither,tag=!QX_wither] run attribute @s minecraft:max_health modifier add common:qx_wither_health 1 add_multiplied_total
execute as @e[type=minecraft:wither,tag=!QX_wither] run attribute @s minecraft:armor base set 12
execute as @e[type=minecraft:wither,tag=!QX_wither] run attribute @s minecraft:knockback_resistance base set 1
execute as @e[type=minecraft:wither,tag=!QX_wither] run attribute @s minecraft:follow_range base set 64
execute as @e[type=minecraft:wither,tag=!QX_wither] run data modify entity @s Health set value 600
tag @e[type=minecraft:wither] add QX_wither
effect give @e[type=minecraft:wither] minecraft:resistance 5 0 true
