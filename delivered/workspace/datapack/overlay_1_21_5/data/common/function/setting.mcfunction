# /trigger info (or the links of the menu): 1 the chosen contracts, 2 the state
# of the run, 3 hide the action bar, 4 show it; any other value the menu.
execute if score @s info matches 1 run function common:qx
execute if score @s info matches 2 run function common:status
execute if score @s info matches 3 run tag @s add QX_hide
execute if score @s info matches 3 run tellraw @s {"text":"计时已隐藏，/trigger info set 4 重新显示。","color":"gray"}
execute if score @s info matches 4 run tag @s remove QX_hide
execute if score @s info matches 4 run tellraw @s {"text":"计时已显示。","color":"gray"}
execute unless score @s info matches 2..4 run function common:menu
# Back to 0 so the next /trigger info means 1 again; the tick function enables it anew.
scoreboard players set @s info 0
