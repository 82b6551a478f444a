tag @s add QX_finished
title @s times 10 140 40
title @s subtitle ["",{"text":"死亡 ","color":"gray"},{"score":{"name":"@s","objective":"death"},"color":"red"},{"text":" 次  用时 ","color":"gray"},{"score":{"name":"#clock","objective":"hour_1"},"color":"white"},{"score":{"name":"#clock","objective":"hour"},"color":"white"},{"text":":","color":"gray"},{"score":{"name":"#clock","objective":"min_1"},"color":"white"},{"score":{"name":"#clock","objective":"min"},"color":"white"},{"text":":","color":"gray"},{"score":{"name":"#clock","objective":"sec_1"},"color":"white"},{"score":{"name":"#clock","objective":"sec"},"color":"white"},{"text":"  合约等级 ","color":"gray"},{"score":{"name":"#dif","objective":"dif"},"color":"gold"}]
title @s title {"text":"挑战失败","color":"red","bold":true}
tellraw @a ["",{"text":"[Oskenda] ","color":"light_purple"},{"selector":"@s","color":"yellow"},{"text":" 用尽了生命，成为旁观者。","color":"gray"}]
