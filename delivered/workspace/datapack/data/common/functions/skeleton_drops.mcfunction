# The tick function hands every plain skeleton an enchanted bow, which a killed
# skeleton would drop like its own (8.5 %, more with Looting): players would farm
# them. So each skeleton keeps whatever it holds in its main hand when it dies;
# the off hand keeps its chance. Its own tag, because the tick function's marks
# skeletons armed by an earlier version of the pack as well, and
# common:reset_mobs lifts that one to arm them again.
execute as @e[type=minecraft:skeleton,tag=!QX_Skeleton_drop] run function common:skeleton_drop
