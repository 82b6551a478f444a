#include "functions/tick.h"

#include "functions/tickvalues.h"
#include "layout/packlayout.h"

namespace generate {

namespace {

const char kClearOnDeath[] = "clear @a[tag=died]";

}  // namespace

Result<FunctionText> tickFunction(const Selection &selection)
{
    const TickValues v = tickValues(selection);
    auto out = filledFunction(
        layout::kTickFile,
        {
            "function common:clock",
            "function common:info_show",
            "function common:playercheck",
            "execute as @a if score @s info matches 1.. run function common:setting",
            "scoreboard players enable @a info",
            "#亡灵类生物属性",
            "#HP",
            "execute as @e[type=#zombie] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health %{zombie_health} multiply",
            "execute as @e[type=#skeleton] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health %{skeleton_health} multiply",
            "execute as @e[tag=!QX_died_health,type=#died] run data modify entity @s Health set value 20000",
            "tag @e[type=#died] add QX_died_health",
            "#ATK",
            "execute as @e[type=#zombie] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack %{zombie_attack} multiply",
            "execute as @e[type=#skeleton] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack %{skeleton_attack} multiply",
            "",
            "#小白属性",
            "#ATK",
            "replaceitem entity @e[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon bow{Enchantments:[{id:\"power\",lvl:%{bow_power}}]}",
            "tag @e[type=minecraft:skeleton] add QX_Skeleton_attack",
            "",
            "#玩家攻击间隔加长 ",
            "execute as @a run attribute @s minecraft:generic.attack_speed base set %{player_attack_speed}",
            "",
            "#敌对生命加强",
            "execute as @e[type=#mob] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc455 QX_mob_health %{mob_health} multiply",
            "execute as @e[type=#mob,tag=!QX_mob_health] at @s run data modify entity @s Health set value 20000",
            "tag @e[type=#mob] add QX_mob_health",
            "",
            "#敌对攻击加强",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 QX_mob_attack %{mob_attack} multiply",
            "",
            "#敌对速度加强",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %{mob_speed} multiply",
            "execute as @e[type=#zombie] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %{zombie_speed} multiply",
            "execute as @e[type=#skeleton] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %{skeleton_speed} multiply",
            "execute as @e[type=creeper] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %{creeper_speed} multiply",
            "",
            "#玩家生命上限降低",
            "execute as @a run attribute @s minecraft:generic.max_health base set %{player_max_health}",
            "",
            "#苦力怕隐形，无声",
            "%{stealth_creepers}",
            "",
            "#增加怪物侦查",
            "execute as @e[type=#died] run attribute @s minecraft:generic.follow_range base set %{undead_follow_range}",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.follow_range base set %{mob_follow_range}",
            "execute as @e[type=creeper] run attribute @s minecraft:generic.follow_range base set %{creeper_follow_range}",
            "",
            "#末影龙增强",
            "execute as @a at @s if entity @e[type=ender_dragon] run function common:dragon",
            "",
            "#凋零加强",
            "execute as @a at @s if entity @e[type=wither] run function common:wither",
            "",
            "#伤害降低to 0.7/挖掘疲劳",
            "%{player_weakness}",
            "",
            "#检测玩家死亡",
            "execute as @a if score @s death > @s deathF run tag @s add died",
            "scoreboard players add @a[tag=died] deathF 1",
            kClearOnDeath,
            "tag @a remove died",
            "",
            "#无法入睡",
            "%{no_sleep}",
            "",
            "#掉血失明",
            "execute as @a if score @s HP matches ..%{blindness_health} run effect give @s minecraft:blindness 2 0 true",
            "",
            "#生命限制",
            "%{life_limit}",
            "",
            "#蜘蛛强化",
            "%{spiders}",
            "",
            "#毒水",
            "%{withering_water}",
            "#玩家减速",
            "execute as @a run attribute @s minecraft:generic.movement_speed modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 player_speed %{player_speed} multiply",
            "",
            "execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run tag @a add win",
            "execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run function common:finish",
        },
        {
            {QStringLiteral("zombie_health"), v.zombieHealth},
            {QStringLiteral("skeleton_health"), v.skeletonHealth},
            {QStringLiteral("zombie_attack"), v.zombieAttack},
            {QStringLiteral("skeleton_attack"), v.skeletonAttack},
            {QStringLiteral("bow_power"), v.bowPower},
            {QStringLiteral("player_attack_speed"), v.playerAttackSpeed},
            {QStringLiteral("mob_health"), v.mobHealth},
            {QStringLiteral("mob_attack"), v.mobAttack},
            {QStringLiteral("mob_speed"), v.mobSpeed},
            {QStringLiteral("zombie_speed"), v.zombieSpeed},
            {QStringLiteral("skeleton_speed"), v.skeletonSpeed},
            {QStringLiteral("creeper_speed"), v.mobSpeed},
            {QStringLiteral("player_max_health"), v.playerMaxHealth},
            {QStringLiteral("stealth_creepers"), v.stealthCreepers},
            {QStringLiteral("undead_follow_range"), v.followRange},
            {QStringLiteral("mob_follow_range"), v.followRange},
            {QStringLiteral("creeper_follow_range"), v.followRange},
            {QStringLiteral("player_weakness"), v.playerWeakness},
            {QStringLiteral("no_sleep"), v.noSleep},
            {QStringLiteral("blindness_health"), v.blindnessHealth},
            {QStringLiteral("life_limit"), v.lifeLimit},
            {QStringLiteral("spiders"), v.spiders},
            {QStringLiteral("withering_water"), v.witheringWater},
            {QStringLiteral("player_speed"), v.playerSpeed},
        });
    if (!out)
        return out;
    FunctionText &f = out.value();
    if (v.keepItemsOnDeath) {
        auto emptied = withLineEmptied(f.fileName, f.text, utf8(kClearOnDeath));
        if (!emptied)
            return emptied.error();
        f.text = std::move(emptied).value();
    }
    f.trace << v.zombieAttack << v.mobSpeed << f.text;
    return out;
}

}  // namespace generate
