# Up to 1.20.1 the game holds health to the maximum only when health is set
# (LivingEntity.setHealth); a lower maximum leaves a higher health as it is
# (the clamp on an attribute change came in 1.20.2), so a player respawns with
# 20 under any cap and keeps it until hurt or healed. Only a player whose
# health score (health plus absorption) is above the cap can be above it.
execute store result score #cap QX_pack run attribute @s minecraft:generic.max_health get
execute if score @s HP > #cap QX_pack run function common:health_clamp
