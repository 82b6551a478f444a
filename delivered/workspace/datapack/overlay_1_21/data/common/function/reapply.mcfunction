# Starts a new run with the pack as it is now installed, e.g. after a newly
# generated archive replaced the old one and /reload, or after common:uninstall.
scoreboard players reset #loaded QX_pack
function common:load
