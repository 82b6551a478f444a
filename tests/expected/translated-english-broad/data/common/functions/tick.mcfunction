function common:clock
function common:info_show
function common:playercheck
execute as @a if score @s info matches 1.. run function common:setting
scoreboard players enable @a info
#Undead attributes
#HP
execute as @e[type=#zombie] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health 25.0 multiply
execute as @e[type=#skeleton] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health 0.56 multiply
execute as @e[tag=!QX_died_health,type=#died] run data modify entity @s Health set value 20000
tag @e[type=#died] add QX_died_health
#ATK
execute as @e[type=#zombie] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack 0.52 multiply
execute as @e[type=#skeleton] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack 12.3 multiply

#Zombie and skeleton defaults
#ATK
replaceitem entity @e[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon bow{Enchantments:[{id:"power",lvl:49}]}
tag @e[type=minecraft:skeleton] add QX_Skeleton_attack

#Slower player attacks 
execute as @a run attribute @s minecraft:generic.attack_speed base set 3.4

#Hostile health up
execute as @e[type=#mob] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc455 QX_mob_health 1.6 multiply
execute as @e[type=#mob,tag=!QX_mob_health] at @s run data modify entity @s Health set value 20000
tag @e[type=#mob] add QX_mob_health

#Hostile attack up
execute as @e[type=#mob] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 QX_mob_attack 0.9 multiply

#Hostile speed up
execute as @e[type=#mob] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.75 multiply
execute as @e[type=#zombie] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.53 multiply
execute as @e[type=#skeleton] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.53 multiply
execute as @e[type=creeper] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed 0.75 multiply

#Lower player maximum health
execute as @a run attribute @s minecraft:generic.max_health base set 4

#Creepers invisible, silent
execute as @e[type=creeper] run data merge entity @s {Silent:1b}
effect give @e[type=minecraft:creeper] minecraft:invisibility 999 0 true
execute as @e[type=minecraft:creeper] at @s if entity @a[distance=..3] run effect clear

#Mobs follow from farther
execute as @e[type=#died] run attribute @s minecraft:generic.follow_range base set 112
execute as @e[type=#mob] run attribute @s minecraft:generic.follow_range base set 112
execute as @e[type=creeper] run attribute @s minecraft:generic.follow_range base set 112

#Stronger Ender Dragon
execute as @a at @s if entity @e[type=ender_dragon] run function common:dragon

#Stronger Wither
execute as @a at @s if entity @e[type=wither] run function common:wither

#Damage down to 0.7/Mining Fatigue
execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7
effect give @a minecraft:mining_fatigue 999999 0 true

#Player deaths
execute as @a if score @s death > @s deathF run tag @s add died
scoreboard players add @a[tag=died] deathF 1

tag @a remove died

#No sleeping
execute as @a at @s if block ~ ~-0.5625 ~ #minecraft:beds run tp @s ~ ~0.00001 ~

#Blind at low health
execute as @a if score @s HP matches ..23 run effect give @s minecraft:blindness 2 0 true

#Life limit
execute as @a if score @s death matches 1.. run tag @s add gameover
gamemode spectator @a[tag=gameover]
execute as @a if score @s death matches 1.. run function common:finish

#Stronger spiders
effect give @e[type=#spider] minecraft:speed 20 1 true
effect give @e[type=#spider] minecraft:invisibility 20 0 true

#Poison water
execute as @a at @s if block ~ ~ ~ water run effect give @s minecraft:wither 6 0 false
#Slower players
execute as @a run attribute @s minecraft:generic.movement_speed modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 player_speed -0.4 multiply

execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run tag @a add win
execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run function common:finish