# A skeleton common:skeleton_drops has not seen yet, as itself.
data modify entity @s HandDropChances[0] set value 0.0f
tag @s add QX_Skeleton_drop
