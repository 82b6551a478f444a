# "*" in a score is whoever receives the title. /trigger info set 3 hides it for
# one player, set 4 shows it again.
scoreboard players set #bar clock 0
scoreboard players operation #shown sec = #clock sec
title @a[tag=!QX_hide] actionbar ["",{"text":"用时 ","color":"gray"},{"score":{"name":"#clock","objective":"hour_1"},"color":"white"},{"score":{"name":"#clock","objective":"hour"},"color":"white"},{"text":":","color":"gray"},{"score":{"name":"#clock","objective":"min_1"},"color":"white"},{"score":{"name":"#clock","objective":"min"},"color":"white"},{"text":":","color":"gray"},{"score":{"name":"#clock","objective":"sec_1"},"color":"white"},{"score":{"name":"#clock","objective":"sec"},"color":"white"},{"text":"  合约等级 ","color":"gray"},{"score":{"name":"#dif","objective":"dif"},"color":"gold"},{"text":"  死亡 ","color":"gray"},{"score":{"name":"*","objective":"death"},"color":"red"}]
