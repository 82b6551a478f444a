tellraw @s {"text":"The contracts chosen:","color":"aqua"}
tellraw @s [""]