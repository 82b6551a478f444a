scoreboard objectives add players dummy "Players so far"
scoreboard objectives add dif dummy "Level"
scoreboard players set #dif dif 0
scoreboard objectives add sec dummy
scoreboard objectives add sec_1 dummy
scoreboard objectives add min dummy
scoreboard objectives add min_1 dummy
scoreboard objectives add hour dummy
scoreboard objectives add hour_1 dummy
scoreboard objectives add death deathCount
scoreboard objectives add info trigger
scoreboard objectives add deathF dummy
scoreboard objectives add HP health
scoreboard players set #clock sec_1 0
scoreboard players set #clock min 0
scoreboard players set #clock min_1 0
scoreboard players set #clock hour 0
scoreboard players set #clock hour_1 0
gamerule sendCommandFeedback false
scoreboard objectives add clock dummy
#Left out under Night
time set day

#Night
time set day
gamerule doDaylightCycle true

#Left out, with clock.mcfunction, without the rainstorm


#Difficulty (hard under Hardcore)
difficulty easy

#No natural regeneration
gamerule naturalRegeneration true
#Keep Inventory
gamerule keepInventory false