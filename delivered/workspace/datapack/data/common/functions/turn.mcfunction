tag @s add QX_turn
function common:tick
