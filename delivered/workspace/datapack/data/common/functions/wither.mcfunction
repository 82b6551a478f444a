# Runs on every tick while a wither exists (as every player in 1.16, once from
# 1.17 on), and changes each wither once (tag QX_wither). Its skulls deal fixed
# damage, so it is made tougher rather than harder-hitting. Its resistance is
# given again once a second (common:every_second).
execute as @e[type=minecraft:wither,tag=!QX_wither] run function common:wither_new
