# Run state of an earlier run goes; a player who was out plays again.
gamemode survival @s[tag=gameover]
tag @s remove gameover
tag @s remove win
tag @s remove QX_finished
scoreboard players set @s death 0
scoreboard players set @s deathF 0
# The tick lines add the speed modifier only once, so an old amount would stay.
attribute @s minecraft:generic.movement_speed modifier remove common:player_speed
# Set by contracts of an earlier run that this one may not have; 1 is the game's default.
attribute @s minecraft:generic.attack_damage base set 1
effect clear @s minecraft:mining_fatigue
# The win test reads this advancement: a dragon killed before this run does not count.
advancement revoke @s only minecraft:end/kill_dragon
scoreboard players operation @s QX_pack = #run QX_pack
tellraw @s ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"本局合约等级 ","color":"gold"},{"score":{"name":"#dif","objective":"dif"},"color":"yellow"},{"text":"。击败末影龙即为胜利。","color":"gold"}]
function common:menu
