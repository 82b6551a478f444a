# Run state of an earlier run goes; a player who was out plays again.
function common:player_reset
scoreboard players set @s death 0
scoreboard players set @s deathF 0
# The win test reads this advancement: a dragon killed before this run does not count.
advancement revoke @s only minecraft:end/kill_dragon
scoreboard players operation @s QX_pack = #run QX_pack
# The game writes the health score only when health plus absorption changes,
# and a new objective starts empty: one second of absorption writes it now and
# again when it ends, so the blindness and the health cap see a full-health player.
# A player whose absorption is stronger already, or as strong and at least as
# long, keeps it as it is and gets no score until its health or absorption next
# changes (at the latest when that effect ends): till then the blindness and
# the cap pass it by.
effect give @s minecraft:absorption 1 0 true
tellraw @s ["",{"text":"[Oskenda] ","color":"light_purple"},{"text":"本局合约等级 ","color":"gold"},{"score":{"name":"#dif","objective":"dif"},"color":"yellow"},{"text":"。击败末影龙即为胜利。","color":"gold"}]
function common:menu
