# A player never seen in this world: counted and welcomed.
execute as @a unless score @s players matches 1.. run function common:newcomer
# Back after leaving the game.
execute as @a[scores={QX_left=1..}] run function common:welcome_back
# New to this run: the first time here, or the first time since the pack was applied again.
execute as @a unless score @s QX_pack = #run QX_pack run function common:join_run
# A comparison with an unset score fails, so every score the tick lines compare
# gets a value before they run (adding 0 keeps a score that is set). HP is the
# game's to write: common:join_run makes it do so.
scoreboard players add @a death 0
scoreboard players add @a deathF 0
scoreboard players add @a info 0
