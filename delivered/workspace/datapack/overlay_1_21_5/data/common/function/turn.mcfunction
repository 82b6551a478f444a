tag @s add QX_turn
# Through the tag, which runs the one tick variant this release could load.
function #common:tick
