# A wither common:wither has not changed yet, as itself.
attribute @s minecraft:generic.max_health modifier add 6f0e2c1a-3b7d-4e59-9a84-c2d1b0e5f713 QX_wither_health 1 multiply
attribute @s minecraft:generic.armor base set 12
attribute @s minecraft:generic.knockback_resistance base set 1
attribute @s minecraft:generic.follow_range base set 64
data modify entity @s Health set value 600
tag @s add QX_wither
effect give @s minecraft:resistance 5 0 true
