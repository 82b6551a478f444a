# The run's timer, one digit per score of #clock: sec and sec_1 are the units
# and tens of the seconds, min/min_1 of the minutes, hour/hour_1 of the hours;
# clock counts the game ticks of the current second. Digits keep the display a
# plain row of scores, without division or leading-zero tricks.
# It stands still once the dragon is dead or nobody is left in the run.
execute unless score #over clock matches 1 if entity @a[tag=!gameover] run scoreboard players add #clock clock 1
execute if score #clock clock matches 20.. run scoreboard players add #clock sec 1
execute if score #clock clock matches 20.. run scoreboard players set #clock clock 0
execute if score #clock sec matches 10.. run scoreboard players add #clock sec_1 1
execute if score #clock sec matches 10.. run scoreboard players set #clock sec 0
execute if score #clock sec_1 matches 6.. run scoreboard players add #clock min 1
execute if score #clock sec_1 matches 6.. run scoreboard players set #clock sec_1 0
execute if score #clock min matches 10.. run scoreboard players add #clock min_1 1
execute if score #clock min matches 10.. run scoreboard players set #clock min 0
execute if score #clock min_1 matches 6.. run scoreboard players add #clock hour 1
execute if score #clock min_1 matches 6.. run scoreboard players set #clock min_1 0
execute if score #clock hour matches 10.. run scoreboard players add #clock hour_1 1
execute if score #clock hour matches 10.. run scoreboard players set #clock hour 0
