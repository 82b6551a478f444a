# A player who was out is a spectator floating wherever its camera was: inside
# blocks, over the void. Killed, it cannot be hurt there, and it comes back to
# life where the game respawns it: its bed or respawn anchor, else a free spot
# at the world spawn. It dies a spectator, so the game drops nothing and hands
# its items and experience to the respawned player whatever Keep Inventory says
# then (ServerPlayer.die, restoreFrom); a survival player at that moment would
# respawn with nothing. The respawn keeps its tags and game mode, and
# common:loop makes it a survival player once it is alive again. The death is
# the pack's doing: no death message (the rule as it was comes back at once),
# and not counted.
tag @s add QX_respawn
execute store result score #deathMessages QX_pack run gamerule showDeathMessages
gamerule showDeathMessages false
scoreboard players operation #death QX_pack = @s death
kill @s
execute if score #deathMessages QX_pack matches 1 run gamerule showDeathMessages true
execute unless score @s death = #death QX_pack run scoreboard players remove @s death 1
tellraw @s ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"你不再是旁观者：重生后将以生存模式回到你的重生点（床或重生锚，没有时为世界出生点），物品和经验都还在。","color":"gold"}]
