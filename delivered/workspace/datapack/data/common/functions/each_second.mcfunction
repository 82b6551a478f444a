# A 5-second effect given every second never runs out.
effect give @e[type=minecraft:wither] minecraft:resistance 5 0 true
