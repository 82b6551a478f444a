# Leaving the challenge: /function common:uninstall, then /datapack disable.
# Sets back what a run changed, as far as a pack can: loaded mobs and players
# online now; players offline now are set back when they join while the pack is
# still enabled (common:loop). Mobs in unloaded chunks keep their values.
function common:reset_mobs
function common:mob_defaults
execute as @e[type=minecraft:wither] run attribute @s minecraft:generic.max_health modifier remove 6f0e2c1a-3b7d-4e59-9a84-c2d1b0e5f713
tag @e remove QX_wither
tag @e remove QX_Skeleton_drop
effect clear @e[type=minecraft:creeper] minecraft:invisibility
execute as @e[type=minecraft:creeper] run data merge entity @s {Silent:0b}
effect clear @e[type=#minecraft:spider] minecraft:speed
effect clear @e[type=#minecraft:spider] minecraft:invisibility
effect clear @e[type=minecraft:wither] minecraft:resistance
execute as @a run function common:leave_player
# The game rules as the world had them before its first run.
execute if score #sendCommandFeedback QX_pack matches 1 run gamerule sendCommandFeedback true
execute if score #sendCommandFeedback QX_pack matches 0 run gamerule sendCommandFeedback false
execute if score #keepInventory QX_pack matches 1 run gamerule keepInventory true
execute if score #keepInventory QX_pack matches 0 run gamerule keepInventory false
execute if score #naturalRegeneration QX_pack matches 1 run gamerule naturalRegeneration true
execute if score #naturalRegeneration QX_pack matches 0 run gamerule naturalRegeneration false
execute if score #doDaylightCycle QX_pack matches 1 run gamerule doDaylightCycle true
execute if score #doDaylightCycle QX_pack matches 0 run gamerule doDaylightCycle false
execute if score #doWeatherCycle QX_pack matches 1 run gamerule doWeatherCycle true
execute if score #doWeatherCycle QX_pack matches 0 run gamerule doWeatherCycle false
# From here no /reload or restart starts a run; common:reapply does.
scoreboard players set #loaded QX_pack 2
tellraw @a ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"挑战已结束：在线玩家和已加载的生物已恢复原状，游戏规则已还原。当时不在线的玩家在本数据包仍启用时进入即会恢复；之后请执行 /datapack disable 停用本数据包（名称见 /datapack list）。重新开始挑战：/function common:reapply。","color":"gold"}]
