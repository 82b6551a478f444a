# In 1.16 the first tick after a world load or /reload runs the tick functions
# before the load functions. A run's work therefore waits for its start (#loaded
# 1) by this very archive: a newly installed or swapped pack would otherwise
# judge death counts the start has not reset yet. #id is set here too, since
# the load function that sets it has not run yet on that tick. At a first
# install QX_pack does not exist yet, and the test fails as well.
function common:identity
execute if score #loaded QX_pack matches 1 if score #run_id QX_pack = #id QX_pack run function common:running
# Players to be brought back whom the game could not kill yet (common:back_to_spawn):
# @a selects the dead too, and the function sees whether the death came.
execute as @a[tag=QX_back] run function common:back_to_spawn
# Players brought back from spectator, once they have respawned: @e selects
# living entities only, so a player still on the death screen waits.
execute as @e[type=minecraft:player,tag=QX_respawn] run function common:respawned
# After common:uninstall: players who were offline then are set back as they join.
execute if score #loaded QX_pack matches 2 as @a unless score @s QX_pack matches 0 run function common:leave_player
