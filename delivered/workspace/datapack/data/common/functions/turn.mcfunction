tag @s add QX_turn
# Through the tag, which runs the one tick variant this release could load.
function #common:tick
# The tick has just set the players' maximum health.
execute as @a run function common:health_cap
