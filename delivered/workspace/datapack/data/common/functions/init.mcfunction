# The start of a run: once per world, and on every re-application of a pack.
execute unless score #run QX_pack matches 1.. run function common:first_run
function common:firstload
# The first-load function leaves these two alone; the timer starts at 0:00:00.
scoreboard players set #clock sec 0
scoreboard players set #clock clock 0
scoreboard players set #over clock 0
function common:reset_mobs
# Players set up for an older run are set up again when the tick function next sees them.
scoreboard players add #run QX_pack 1
scoreboard players set #loaded QX_pack 1
tellraw @a ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"挑战开始！合约等级 ","color":"gold"},{"score":{"name":"#dif","objective":"dif"},"color":"yellow"},{"text":"，输入 /trigger info 查看合约。","color":"gold"}]
