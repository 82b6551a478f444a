# Runs on every world load and /reload. The first-load function resets the clock,
# the time of day and the difficulty, so it runs only while #loaded is unset:
# once per world, and again only after function common:reapply (or a reset of
# #loaded QX_pack followed by /reload). After common:uninstall #loaded is 2,
# so no reload or restart begins a new run on its own.
scoreboard objectives add QX_pack dummy
scoreboard objectives add QX_left minecraft.custom:minecraft.leave_game
# A run begun by another archive (or by a release of this tool that recorded
# none) ends here, and this archive begins its own, as common:reapply would:
# a swapped pack must not judge the last run's death counts by its own limits.
# The same archive loaded again has the same identity and goes on.
function common:identity
execute if score #loaded QX_pack matches 1 unless score #run_id QX_pack = #id QX_pack run scoreboard players reset #loaded QX_pack
execute unless score #loaded QX_pack matches 1.. run function common:init
# The archive whose run this is, for the next load and for the tick's guard.
execute if score #loaded QX_pack matches 1 run scoreboard players operation #run_id QX_pack = #id QX_pack
# The once-a-second work; replace keeps one schedule however often the pack loads.
schedule function common:every_second 20t replace
