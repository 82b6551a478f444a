# Elapsed time, contract level and the viewer's own deaths on the action bar.
# Rewritten when the shown second changes, not on every tick, so the game's own
# action-bar messages (beds, jukeboxes, ...) get their moment; while the timer
# stands still (nobody left in the run, the dragon dead) every 40 ticks: the game
# shows such a text for 60 ticks and fades it over the last 20.
scoreboard players add #bar clock 1
execute unless score #shown sec = #clock sec run scoreboard players set #bar clock 40
execute if score #bar clock matches 40.. run function common:info_bar
