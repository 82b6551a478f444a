scoreboard players add #count players 1
scoreboard players operation @s players = #count players
tellraw @a ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"欢迎 ","color":"gold"},{"selector":"@s","color":"yellow"},{"text":" 加入挑战，第 ","color":"gold"},{"score":{"name":"@s","objective":"players"},"color":"yellow"},{"text":" 位来到这个世界的玩家。","color":"gold"}]
