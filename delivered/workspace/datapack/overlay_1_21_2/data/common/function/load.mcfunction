# Runs on every world load and /reload. The first-load function resets the clock,
# the time of day and the difficulty, so it runs only while #loaded is unset:
# once per world, and again only after function common:reapply (or a reset of
# #loaded QX_pack followed by /reload). After common:uninstall #loaded is 2,
# so no reload or restart begins a new run on its own.
scoreboard objectives add QX_pack dummy
scoreboard objectives add QX_left minecraft.custom:minecraft.leave_game
execute unless score #loaded QX_pack matches 1.. run function common:init
