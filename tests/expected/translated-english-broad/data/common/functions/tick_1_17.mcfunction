execute if entity @s[type=minecraft:player] run function common:clock
execute if entity @s[type=minecraft:player] run function common:info_show
execute if entity @s[type=minecraft:player] run function common:playercheck
execute if entity @s[type=minecraft:player] as @a if score @s info matches 1.. run function common:setting
execute if entity @s[type=minecraft:player] run scoreboard players enable @a info
#Undead attributes
#HP
execute if entity @s[type=#zombie] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health 25.0 multiply
execute if entity @s[type=#skeleton] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health 0.56 multiply
execute if entity @s[tag=!QX_died_health,type=#died] run data modify entity @s Health set value 20000
tag @s[type=#died] add QX_died_health
#ATK
execute if entity @s[type=#zombie] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack 0.52 multiply
execute if entity @s[type=#skeleton] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack 12.3 multiply

#Zombie and skeleton defaults
#ATK
item replace entity @s[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon with bow{Enchantments:[{id:"power",lvl:49}]}
tag @s[type=minecraft:skeleton] add QX_Skeleton_attack

#Slower player attacks 
execute if entity @s[type=minecraft:player] as @a run attribute @s minecraft:generic.attack_speed base set 3.4

#Hostile health up
execute if entity @s[type=#mob] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc455 QX_mob_health 1.6 multiply
execute if entity @s[type=#mob,tag=!QX_mob_health] at @s run data modify entity @s Health set value 20000
tag @s[type=#mob] add QX_mob_health

#Hostile attack up
execute if entity @s[type=#mob] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 QX_mob_attack 0.9 multiply

#Hostile speed up
execute if entity @s[type=#mob] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.75 multiply
execute if entity @s[type=#zombie] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.53 multiply
execute if entity @s[type=#skeleton] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.53 multiply
execute if entity @s[type=creeper] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.75 multiply

#Lower player maximum health
execute if entity @s[type=minecraft:player] as @a run attribute @s minecraft:generic.max_health base set 4

#Creepers invisible, silent
execute if entity @s[type=creeper] run data merge entity @s {Silent:1b}
execute if entity @s[type=minecraft:player] run effect give @e[type=minecraft:creeper] minecraft:invisibility 999 0 true
execute if entity @s[type=minecraft:player] as @e[type=minecraft:creeper] at @s if entity @a[distance=..3] run effect clear

#Mobs follow from farther
execute if entity @s[type=#died] run attribute @s minecraft:generic.follow_range base set 112
execute if entity @s[type=#mob] run attribute @s minecraft:generic.follow_range base set 112
execute if entity @s[type=creeper] run attribute @s minecraft:generic.follow_range base set 112

#Stronger Ender Dragon
execute if entity @s[type=minecraft:player] if entity @e[type=ender_dragon] run function common:dragon

#Stronger Wither
execute if entity @s[type=minecraft:player] if entity @e[type=wither] run function common:wither

#Damage down to 0.7/Mining Fatigue
execute if entity @s[type=minecraft:player] as @a run attribute @s minecraft:generic.attack_damage base set 0.7
execute if entity @s[type=minecraft:player] run effect give @a minecraft:mining_fatigue 999999 0 true

#Player deaths
execute if entity @s[type=minecraft:player] as @a if score @s death > @s deathF run tag @s add died
execute if entity @s[type=minecraft:player] run scoreboard players add @a[tag=died] deathF 1

execute if entity @s[type=minecraft:player] run tag @a remove died

#No sleeping
execute if entity @s[type=minecraft:player] as @a at @s if block ~ ~-0.5625 ~ #minecraft:beds run tp @s ~ ~0.00001 ~

#Blind at low health
execute if entity @s[type=minecraft:player] as @a if score @s HP matches ..23 run effect give @s minecraft:blindness 2 0 true

#Life limit
execute if entity @s[type=minecraft:player] as @a if score @s death matches 1.. run tag @s add gameover
execute if entity @s[type=minecraft:player] run gamemode spectator @a[tag=gameover]
execute if entity @s[type=minecraft:player] as @a if score @s death matches 1.. run function common:finish

#Stronger spiders
execute if entity @s[type=minecraft:player] run effect give @e[type=#spider] minecraft:speed 20 1 true
execute if entity @s[type=minecraft:player] run effect give @e[type=#spider] minecraft:invisibility 20 0 true

#Poison water
execute if entity @s[type=minecraft:player] as @a at @s if block ~ ~ ~ water run effect give @s minecraft:wither 6 0 false
#Slower players
execute if entity @s[type=minecraft:player] as @a run attribute @s minecraft:generic.movement_speed modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 player_speed -0.4 multiply

execute if entity @s[type=minecraft:player] if entity @s[advancements={minecraft:end/kill_dragon=true}] run tag @a add win
execute if entity @s[type=minecraft:player] if entity @s[advancements={minecraft:end/kill_dragon=true}] run function common:finish
# Each mob not handled yet in this run runs this once, and of it only the lines on its own type.
tag @s[type=!minecraft:player] add QX_tick
execute if entity @s[type=minecraft:player] as @e[type=#common:tick_mobs,tag=!QX_tick,limit=100] run function #common:tick