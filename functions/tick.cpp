#include "functions/tick.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "layout/packlayout.h"

namespace generate {

namespace {

const char kClearOnDeath[] = "clear @a[tag=died]";

}  // namespace

Result<FunctionText> tickFunction(const Selection &selection)
{
    using namespace contracts::option;
    const QList<int> &cv = selection.cvqx;
    const QList<int> &mp = selection.mpqx;

    // Value names: zb zombies, kl skeletons, al all hostile mobs, pl the player; At attack, Hp health, Sp speed.
    double zbAt = 1, zbHp = 1, zbSp = 1, klAt = 1, klHp = 1, klSp = 1;

    // The undead factors accumulate. Every step is one rounded double
    // operation, in this order: the written digits depend on it.
    const auto awaken = [&](double attack, double health) {
        zbAt *= attack;
        zbHp *= health;
        klAt *= attack;
        klHp *= health;
    };
    if (cv.contains(kUndeadAwakening1))
        awaken(1.5, 1.6);
    if (cv.contains(kUndeadAwakening3))
        awaken(1.8, 2);
    if (cv.contains(kUndeadAwakening5))
        awaken(2.2, 2.5);

    const double hostileHp = lastSelected(cv, {{kEndurance1, 1.6}, {kEndurance2, 2.1}, {kEndurance3, 2.6}}, 1.0);
    const double hostileAtk = lastSelected(cv, {{kStimulus1, 1.3}, {kStimulus2, 1.6}, {kStimulus3, 1.9}}, 1.0);
    const QString plAtkCd = lastSelected<QString>(
        cv, {{kHeavyWeapons1, QStringLiteral("3.7")}, {kHeavyWeapons2, QStringLiteral("3.4")}}, QStringLiteral("4"));
    const double hostileSpeed = lastSelected(cv, {{kBurst1, 1.25}, {kBurst2, 1.5}, {kBurst3, 1.75}}, 1.0);
    const QString plHpUpEnd = lastSelected<QString>(
        cv, {{kErosion1, QStringLiteral("16")}, {kErosion3, QStringLiteral("12")}, {kErosion6, QStringLiteral("4")}},
        QStringLiteral("20"));

    QString cpBoom;
    if (cv.contains(kStealthCreepers2)) {
        cpBoom = blockValue({
            "execute as @e[type=creeper] run data merge entity @s {Silent:1b}",
            "effect give @e[type=minecraft:creeper] minecraft:invisibility 999 0 true",
            "execute as @e[type=minecraft:creeper] at @s if entity @a[distance=..3] run effect clear",
        });
    }

    const QString mobFindD = cv.contains(kKeenSense1) ? QStringLiteral("112") : QStringLiteral("64");

    const QString weak = lastSelected<QString>(
        cv,
        {
            {kWeakness1, blockValue({"execute as @a run attribute @s minecraft:generic.attack_damage base set 0.85"})},
            {kWeakness2, blockValue({"execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7"})},
            {kWeakness4,
             blockValue({
                 "execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7",
                 "effect give @a minecraft:mining_fatigue 999999 0 true",
             })},
        },
        QString());

    const QString cantSleep = cv.contains(kInsomnia1)
        ? blockValue({"execute as @a at @s if block ~ ~-0.5625 ~ #minecraft:beds run tp @s ~ ~0.00001 ~"})
        : QString();

    const QString blind = lastSelected<QString>(cv,
                                                {{kBlindness1, QStringLiteral("5")},
                                                 {kBlindness2, QStringLiteral("11")},
                                                 {kBlindness3, QStringLiteral("15")},
                                                 {kBlindness5, QStringLiteral("23")}},
                                                QStringLiteral("0"));

    const auto lifeLimit = [](const char *deaths) {
        const QString range = QLatin1String(deaths) + QLatin1String("..");
        return QStringLiteral("execute as @a if score @s death matches %1 run tag @s add gameover\n"
                              "gamemode spectator @a[tag=gameover]\n"
                              "execute as @a if score @s death matches %1 run function common:finish")
            .arg(range);
    };
    // Hardcore's one life first: a chosen life limit overrides it.
    const QString life = lastSelected<QString>(
        cv, {{kLifeLimit1, lifeLimit("25")}, {kLifeLimit2, lifeLimit("20")}, {kLifeLimit3, lifeLimit("15")}},
        mp.contains(contracts::kHardcore) ? lifeLimit("1") : QString());

    const QString spiderUp = lastSelected<QString>(
        cv,
        {
            {kArthropods1, blockValue({"effect give @e[type=#spider] minecraft:speed 20 1 true"})},
            {kArthropods2,
             blockValue({
                 "effect give @e[type=#spider] minecraft:speed 20 1 true",
                 "effect give @e[type=#spider] minecraft:invisibility 20 0 true",
             })},
        },
        QString());

    const QString wMYDied = cv.contains(kWitheringWater1)
        ? blockValue({"execute as @a at @s if block ~ ~ ~ water run effect give @s minecraft:wither 6 0 false"})
        : QString();

    // The specialisation sets the speed factors from S, which the combination
    // below multiplies in once more.
    if (cv.contains(kUndeadSpecialised2)) {
        zbAt *= 0.8;
        zbHp *= 10;
        zbSp = hostileSpeed * 0.5;
        klAt *= 7;
        klHp *= 0.6;
        klSp = hostileSpeed * 0.5;
    }
    if (cv.contains(kUndeadSpecialised3)) {
        zbAt *= 0.9;
        zbHp *= 10;
        zbSp = hostileSpeed * 0.7;
        klAt *= 7;
        klHp *= 0.8;
        klSp = hostileSpeed * 0.8;
        klSp = klSp + 0.3;
    }

    const QString plSp = lastSelected<QString>(cv,
                                               {{kHeaviness1, QStringLiteral("-0.15")},
                                                {kHeaviness2, QStringLiteral("-0.25")},
                                                {kHeaviness3, QStringLiteral("-0.4")}},
                                               QStringLiteral("0"));

    // Product first, then the subtraction, each rounded on its own.
    const auto amount = [](double factor, double hostile) {
        const double product = factor * hostile;
        return numberforms::twoDecimal(product - 1);
    };
    const QString zbAtText = amount(zbAt, hostileAtk);
    const QString zbHpText = amount(zbHp, hostileHp);
    const QString klAtText = amount(klAt, hostileAtk);
    const QString klHpText = amount(klHp, hostileHp);
    const QString zbSpText = amount(zbSp, hostileSpeed);
    const QString klSpText = amount(klSp, hostileSpeed);
    const QString alAtkText = numberforms::twoDecimal(hostileAtk - 1);
    const QString alSpeedText = numberforms::twoDecimal(hostileSpeed - 1);
    const QString alHpText = numberforms::twoDecimal(hostileHp - 1);

    // The bow's power follows the amount as written, not the unrounded one.
    const double klAtWritten = klAtText.toDouble();
    const double power = klAtWritten * 4;
    const QString powerText = numberforms::truncatedInteger(power);

    FunctionText out;
    out.fileName = QLatin1String(layout::kTickFile);
    auto text = fillTemplate(
        out.fileName,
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
            {QStringLiteral("zombie_health"), zbHpText},
            {QStringLiteral("skeleton_health"), klHpText},
            {QStringLiteral("zombie_attack"), zbAtText},
            {QStringLiteral("skeleton_attack"), klAtText},
            {QStringLiteral("bow_power"), powerText},
            {QStringLiteral("player_attack_speed"), plAtkCd},
            {QStringLiteral("mob_health"), alHpText},
            {QStringLiteral("mob_attack"), alAtkText},
            {QStringLiteral("mob_speed"), alSpeedText},
            {QStringLiteral("zombie_speed"), zbSpText},
            {QStringLiteral("skeleton_speed"), klSpText},
            {QStringLiteral("creeper_speed"), alSpeedText},
            {QStringLiteral("player_max_health"), plHpUpEnd},
            {QStringLiteral("stealth_creepers"), cpBoom},
            {QStringLiteral("undead_follow_range"), mobFindD},
            {QStringLiteral("mob_follow_range"), mobFindD},
            {QStringLiteral("creeper_follow_range"), mobFindD},
            {QStringLiteral("player_weakness"), weak},
            {QStringLiteral("no_sleep"), cantSleep},
            {QStringLiteral("blindness_health"), blind},
            {QStringLiteral("life_limit"), life},
            {QStringLiteral("spiders"), spiderUp},
            {QStringLiteral("withering_water"), wMYDied},
            {QStringLiteral("player_speed"), plSp},
        });
    if (!text)
        return text.error();
    out.text = std::move(text).value();
    // With 1020 alone the clear on death would wipe the very inventory the
    // no-item-loss contract keeps; only family 13 is meant to destroy items.
    if (mp.contains(contracts::kNoItemLoss) && !cv.contains(kFragileItems2)) {
        auto emptied = withLineEmptied(out.fileName, out.text, utf8(kClearOnDeath));
        if (!emptied)
            return emptied.error();
        out.text = std::move(emptied).value();
    }
    out.trace << zbAtText << alSpeedText << out.text;
    return out;
}

}  // namespace generate
