function common:skeleton_drops
# The tick function is run as one player per game tick, taking the players in
# turn. As a player, because its last two lines test @s, which is nobody when a
# function runs as the server; as one player only, because it starts with
# function common:clock, which must count each game tick exactly once (run as
# every player it would count N ticks per tick). Taking turns rather than always
# the first player lets those @s tests reach every player within N ticks. With
# nobody online nothing runs: the timer pauses, and no mobs are near a player.
execute unless entity @a[tag=!QX_turn] run tag @a remove QX_turn
execute as @a[tag=!QX_turn,limit=1] run function common:turn
