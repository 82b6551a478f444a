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
# From 1.21.4 a player who has just joined or respawned cannot be hurt until
# its client has loaded the world, or for 60 ticks (ServerPlayer.isInvulnerableTo,
# hasClientLoaded): the kill then does nothing. It stays tagged QX_back, and
# common:loop runs this again each tick until its death is seen.
execute store result score #deathMessages QX_pack run gamerule showDeathMessages
gamerule showDeathMessages false
scoreboard players operation #death QX_pack = @s death
kill @s
execute if score #deathMessages QX_pack matches 1 run gamerule showDeathMessages true
execute unless score @s death = #death QX_pack run tag @s add QX_respawn
execute if entity @s[tag=QX_respawn] run tag @s remove QX_back
execute if entity @s[tag=QX_respawn] run scoreboard players remove @s death 1
execute if entity @s[tag=QX_respawn] run tellraw @s ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"你不再是旁观者：重生后将以生存模式回到你的重生点（床或重生锚，没有时为世界出生点），物品和经验都还在。","color":"gold"}]
