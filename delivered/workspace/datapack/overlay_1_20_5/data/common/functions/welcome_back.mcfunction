scoreboard players reset @s QX_left
tellraw @a ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"欢迎回来，","color":"gold"},{"selector":"@s","color":"yellow"},{"text":"！","color":"gold"}]
function common:status
