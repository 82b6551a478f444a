# The first run in this world. "scoreboard objectives add" fails on a name that
# exists with any criterion, so objectives of these names left by other packs
# go first and the first-load function creates them with its own: a dummy
# "death" would never count a death, a dummy "info" breaks /trigger info. Later
# runs keep them: they are the pack's own by then, and a new "players" would
# greet everyone as a newcomer again.
scoreboard objectives remove players
scoreboard objectives remove dif
scoreboard objectives remove sec
scoreboard objectives remove sec_1
scoreboard objectives remove min
scoreboard objectives remove min_1
scoreboard objectives remove hour
scoreboard objectives remove hour_1
scoreboard objectives remove death
scoreboard objectives remove info
scoreboard objectives remove deathF
scoreboard objectives remove HP
scoreboard objectives remove clock
# The game rules a run changes, as the world had them, for common:uninstall.
execute store result score #sendCommandFeedback QX_pack run gamerule sendCommandFeedback
execute store result score #keepInventory QX_pack run gamerule keepInventory
execute store result score #naturalRegeneration QX_pack run gamerule naturalRegeneration
execute store result score #doDaylightCycle QX_pack run gamerule doDaylightCycle
execute store result score #doWeatherCycle QX_pack run gamerule doWeatherCycle
