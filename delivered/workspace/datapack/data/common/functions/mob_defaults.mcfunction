# The tick sets these base values again and again, and a pack can only set a
# base value, not take one off: so each loaded mob gets its type's own, as the
# game's DefaultAttributes give it. Types of later releases are optional
# entries of the tags; from 1.21.4 on the copies reset each base instead.
execute as @e[type=#minecraft:died] run attribute @s minecraft:generic.follow_range base set 16
execute as @e[type=#minecraft:zombie] run attribute @s minecraft:generic.follow_range base set 35
execute as @e[type=minecraft:zoglin] run attribute @s minecraft:generic.follow_range base set 16
execute as @e[type=#minecraft:mob] run attribute @s minecraft:generic.follow_range base set 16
execute as @e[type=#common:follow_range_12] run attribute @s minecraft:generic.follow_range base set 12
execute as @e[type=minecraft:illusioner] run attribute @s minecraft:generic.follow_range base set 18
execute as @e[type=#common:follow_range_24] run attribute @s minecraft:generic.follow_range base set 24
execute as @e[type=#common:follow_range_32] run attribute @s minecraft:generic.follow_range base set 32
execute as @e[type=minecraft:blaze] run attribute @s minecraft:generic.follow_range base set 48
execute as @e[type=minecraft:enderman] run attribute @s minecraft:generic.follow_range base set 64
execute as @e[type=minecraft:ghast] run attribute @s minecraft:generic.follow_range base set 100
execute as @e[type=minecraft:wither] run attribute @s minecraft:generic.follow_range base set 40
execute as @e[type=minecraft:wither] run attribute @s minecraft:generic.armor base set 4
execute as @e[type=minecraft:wither] run attribute @s minecraft:generic.knockback_resistance base set 0
