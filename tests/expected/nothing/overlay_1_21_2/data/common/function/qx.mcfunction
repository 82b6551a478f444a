tellraw @s {"text":"当前选择的合约有:","color":"aqua"}
tellraw @s [""]