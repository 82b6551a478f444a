# Instant health sets the health through that clamp, which brings it down to
# the cap; but it heals 4 as well, so the exact health decides, not the score.
# From 1.20.2 on the game itself brings the health down to a lowered maximum,
# in the player's own tick, after the functions: on the tick that lowers it (a
# run's first) one instant health is given all the same, and that clamp holds
# it to the cap; after that no health is above the cap, and nothing is given.
execute store result score #cap QX_pack run attribute @s minecraft:generic.max_health get 100
execute store result score #health QX_pack run data get entity @s Health 100
execute if score #health QX_pack > #cap QX_pack run effect give @s minecraft:instant_health 1 0 true
