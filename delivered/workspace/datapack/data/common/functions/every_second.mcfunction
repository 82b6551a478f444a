# Work that needs no tick's precision, once a second: load starts it, and it
# schedules itself again. It acts only in a run this archive began, as the tick.
schedule function common:every_second 20t replace
execute if score #loaded QX_pack matches 1 if score #run_id QX_pack = #id QX_pack run function common:each_second
