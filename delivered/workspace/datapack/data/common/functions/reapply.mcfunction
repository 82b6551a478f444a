# Starts a new run with the pack as it is now installed: the same archive over
# again, or after common:uninstall. A newly generated archive put in place of
# the old one begins its own run at the next load, without this.
scoreboard players reset #loaded QX_pack
function common:load
