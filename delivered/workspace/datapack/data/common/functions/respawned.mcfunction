# Back from spectator (common:back_to_spawn) and alive again: its own player now.
tag @s remove QX_respawn
gamemode survival @s
