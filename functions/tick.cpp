#include "functions/tick.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"

namespace generate {

namespace {

const char kClearOnDeath[] = "clear @a[tag=died]";

}  // namespace

FunctionText tickFunction(const Selection &selection)
{
    const QList<int> &cv = selection.cvqx;
    const QList<int> &mp = selection.mpqx;

    // Value names: zb zombies, kl skeletons, al all hostile mobs, pl the player; At attack, Hp health, Sp speed.
    QString plAtkCd = QStringLiteral("4");
    QString plHpUpEnd = QStringLiteral("20");
    QString mobFindD = QStringLiteral("64");
    QString blind = QStringLiteral("0");
    QString plSp = QStringLiteral("0");
    QString cpBoom, weak, cantSleep, life, spiderUp, wMYDied;
    double hostileHp = 1, hostileAtk = 1, hostileSpeed = 1;
    double zbAt = 1, zbHp = 1, zbSp = 1, klAt = 1, klHp = 1, klSp = 1;

    // Later tests override earlier ones; the undead factors accumulate.
    // Every step is one rounded double operation, in this order: the written
    // digits depend on it.
    const auto awaken = [&](double attack, double health) {
        zbAt *= attack;
        zbHp *= health;
        klAt *= attack;
        klHp *= health;
    };
    if (cv.contains(71))
        awaken(1.5, 1.6);
    if (cv.contains(73))
        awaken(1.8, 2);
    if (cv.contains(75))
        awaken(2.2, 2.5);

    if (cv.contains(11))
        hostileHp = 1.6;
    if (cv.contains(12))
        hostileHp = 2.1;
    if (cv.contains(13))
        hostileHp = 2.6;

    if (cv.contains(21))
        hostileAtk = 1.3;
    if (cv.contains(22))
        hostileAtk = 1.6;
    if (cv.contains(23))
        hostileAtk = 1.9;

    if (cv.contains(151))
        plAtkCd = QStringLiteral("3.7");
    if (cv.contains(152))
        plAtkCd = QStringLiteral("3.4");

    if (cv.contains(31))
        hostileSpeed = 1.25;
    if (cv.contains(32))
        hostileSpeed = 1.5;
    if (cv.contains(33))
        hostileSpeed = 1.75;

    if (cv.contains(41))
        plHpUpEnd = QStringLiteral("16");
    if (cv.contains(43))
        plHpUpEnd = QStringLiteral("12");
    if (cv.contains(46))
        plHpUpEnd = QStringLiteral("4");

    if (cv.contains(82)) {
        cpBoom = blockValue({
            "execute as @e[type=creeper] run data merge entity @s {Silent:1b}",
            "effect give @e[type=minecraft:creeper] minecraft:invisibility 999 0 true",
            "execute as @e[type=minecraft:creeper] at @s if entity @a[distance=..3] run effect clear",
        });
    }

    if (cv.contains(91))
        mobFindD = QStringLiteral("112");

    if (cv.contains(51))
        weak = blockValue({"execute as @a run attribute @s minecraft:generic.attack_damage base set 0.85"});
    if (cv.contains(52))
        weak = blockValue({"execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7"});
    if (cv.contains(54)) {
        weak = blockValue({
            "execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7",
            "effect give @a minecraft:mining_fatigue 999999 0 true",
        });
    }

    if (cv.contains(121))
        cantSleep = blockValue({"execute as @a at @s if block ~ ~-0.5625 ~ #minecraft:beds run tp @s ~ ~0.00001 ~"});

    if (cv.contains(161))
        blind = QStringLiteral("5");
    if (cv.contains(162))
        blind = QStringLiteral("11");
    if (cv.contains(163))
        blind = QStringLiteral("15");
    if (cv.contains(165))
        blind = QStringLiteral("23");

    const auto lifeLimit = [](const char *deaths) {
        const QString range = QLatin1String(deaths) + QLatin1String("..");
        return QStringLiteral("execute as @a if score @s death matches %1 run tag @s add gameover\n"
                              "gamemode spectator @a[tag=gameover]\n"
                              "execute as @a if score @s death matches %1 run function common:finish")
            .arg(range);
    };
    if (mp.contains(contracts::kHardcore))
        life = lifeLimit("1");
    if (cv.contains(181))
        life = lifeLimit("25");
    if (cv.contains(182))
        life = lifeLimit("20");
    if (cv.contains(183))
        life = lifeLimit("15");

    if (cv.contains(191))
        spiderUp = blockValue({"effect give @e[type=#spider] minecraft:speed 20 1 true"});
    if (cv.contains(192)) {
        spiderUp = blockValue({
            "effect give @e[type=#spider] minecraft:speed 20 1 true",
            "effect give @e[type=#spider] minecraft:invisibility 20 0 true",
        });
    }

    if (cv.contains(211))
        wMYDied =
            blockValue({"execute as @a at @s if block ~ ~ ~ water run effect give @s minecraft:wither 6 0 false"});

    // The specialisation sets the speed factors from S, which the combination
    // below multiplies in once more.
    if (cv.contains(232)) {
        zbAt *= 0.8;
        zbHp *= 10;
        zbSp = hostileSpeed * 0.5;
        klAt *= 7;
        klHp *= 0.6;
        klSp = hostileSpeed * 0.5;
    }
    if (cv.contains(233)) {
        zbAt *= 0.9;
        zbHp *= 10;
        zbSp = hostileSpeed * 0.7;
        klAt *= 7;
        klHp *= 0.8;
        klSp = hostileSpeed * 0.8;
        klSp = klSp + 0.3;
    }

    if (cv.contains(201))
        plSp = QStringLiteral("-0.15");
    if (cv.contains(202))
        plSp = QStringLiteral("-0.25");
    if (cv.contains(203))
        plSp = QStringLiteral("-0.4");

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
    out.fileName = QStringLiteral("tick.mcfunction");
    out.text = fillTemplate(
        {
            "function common:clock",
            "function common:info_show",
            "function common:playercheck",
            "execute as @a if score @s info matches 1.. run function common:setting",
            "scoreboard players enable @a info",
            "#亡灵类生物属性",
            "#HP",
            "execute as @e[type=#zombie] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health %s multiply",
            "execute as @e[type=#skeleton] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc415 QX_died_health %s multiply",
            "execute as @e[tag=!QX_died_health,type=#died] run data modify entity @s Health set value 20000",
            "tag @e[type=#died] add QX_died_health",
            "#ATK",
            "execute as @e[type=#zombie] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack %s multiply",
            "execute as @e[type=#skeleton] run attribute @s minecraft:generic.attack_damage modifier add 100af772-b04b-49cb-958d-abb3cb0bcd45 QX_died_attack %s multiply",
            "",
            "#小白属性",
            "#ATK",
            "replaceitem entity @e[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon bow{Enchantments:[{id:\"power\",lvl:%s}]}",
            "tag @e[type=minecraft:skeleton] add QX_Skeleton_attack",
            "",
            "#玩家攻击间隔加长 ",
            "execute as @a run attribute @s minecraft:generic.attack_speed base set %s",
            "",
            "#敌对生命加强",
            "execute as @e[type=#mob] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-958d-abb3cb0bc455 QX_mob_health %s multiply",
            "execute as @e[type=#mob,tag=!QX_mob_health] at @s run data modify entity @s Health set value 20000",
            "tag @e[type=#mob] add QX_mob_health",
            "",
            "#敌对攻击加强",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 QX_mob_attack %s multiply",
            "",
            "#敌对速度加强",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %s multiply",
            "execute as @e[type=#zombie] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %s multiply",
            "execute as @e[type=#skeleton] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %s multiply",
            "execute as @e[type=creeper] run attribute @s minecraft:generic.movement_speed modifier add 100af772-b04b-49cb-958d-abb3cb0bdd54 QX_mob_speed %s multiply",
            "",
            "#玩家生命上限降低",
            "execute as @a run attribute @s minecraft:generic.max_health base set %s",
            "",
            "#苦力怕隐形，无声",
            "%s",
            "",
            "#增加怪物侦查",
            "execute as @e[type=#died] run attribute @s minecraft:generic.follow_range base set %s",
            "execute as @e[type=#mob] run attribute @s minecraft:generic.follow_range base set %s",
            "execute as @e[type=creeper] run attribute @s minecraft:generic.follow_range base set %s",
            "",
            "#末影龙增强",
            "execute as @a at @s if entity @e[type=ender_dragon] run function common:dragon",
            "",
            "#凋零加强",
            "execute as @a at @s if entity @e[type=wither] run function common:wither",
            "",
            "#伤害降低to 0.7/挖掘疲劳",
            "%s",
            "",
            "#检测玩家死亡",
            "execute as @a if score @s death > @s deathF run tag @s add died",
            "scoreboard players add @a[tag=died] deathF 1",
            kClearOnDeath,
            "tag @a remove died",
            "",
            "#无法入睡",
            "%s",
            "",
            "#掉血失明",
            "execute as @a if score @s HP matches ..%s run effect give @s minecraft:blindness 2 0 true",
            "",
            "#生命限制",
            "%s",
            "",
            "#蜘蛛强化",
            "%s",
            "",
            "#毒水",
            "%s",
            "#玩家减速",
            "execute as @a run attribute @s minecraft:generic.movement_speed modifier add 100af762-b04b-49cb-958d-abb3cb0bcd45 player_speed %s multiply",
            "",
            "execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run tag @a add win",
            "execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run function common:finish",
        },
        {zbHpText,    klHpText, zbAtText,  klAtText,    powerText, plAtkCd,  alHpText, alAtkText,
         alSpeedText, zbSpText, klSpText,  alSpeedText, plHpUpEnd, cpBoom,   mobFindD, mobFindD,
         mobFindD,    weak,     cantSleep, blind,       life,      spiderUp, wMYDied,  plSp});
    // With 1020 alone the clear on death would wipe the very inventory the
    // no-item-loss contract keeps; only family 13 is meant to destroy items.
    if (mp.contains(contracts::kNoItemLoss) && !cv.contains(132))
        out.text = withLineEmptied(out.text, utf8(kClearOnDeath));
    out.trace << zbAtText << alSpeedText << out.text;
    return out;
}

}  // namespace generate
