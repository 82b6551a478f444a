# One player leaving the challenge (common:uninstall, or on joining later).
function common:player_reset
tag @s remove QX_turn
tag @s remove QX_hide
# 0 is no run: set back, and a re-application later starts this player afresh.
scoreboard players set @s QX_pack 0
