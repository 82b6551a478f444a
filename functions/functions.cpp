#include "functions/functions.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "functions/chattable.h"

#include <QtGlobal>

#include <initializer_list>

namespace generate {

namespace {

QString chatEntry(const ChatEntry &entry)
{
    QString json = QStringLiteral("{\"text\":\"") + utf8(entry.text) + QStringLiteral("\",\"color\":\"")
        + utf8(entry.color) + QLatin1Char('"');
    if (entry.hover) {
        json += QStringLiteral(",\"hoverEvent\":{\"action\":\"show_text\",\"contents\":{\"text\":\"")
            + utf8(entry.hover) + QStringLiteral("\"}}");
    }
    return json + QLatin1Char('}');
}

}  // namespace

FunctionText tellrawFunction(const Selection &selection)
{
    FunctionText out;
    out.fileName = QStringLiteral("qx.mcfunction");

    QString list;
    const QList<int> codes = selection.cvqx + selection.mpqx;
    for (int code : codes) {
        const ChatEntry *entry = findChatEntry(code);
        Q_ASSERT(entry);  // the lists never hold a cancel code
        if (!entry)
            continue;
        list += chatEntry(*entry) + QLatin1Char(',');
        out.trace << list << QString();
    }
    list.chop(1);

    // The game makes the first element of a text list the parent of the rest:
    // an empty list is rejected outright, and the multiplier entries would
    // inherit the first regular entry's hover text. An empty-string parent
    // avoids both.
    out.text = utf8("tellraw @s {\"text\":\"当前选择的合约有:\",\"color\":\"aqua\"}\n")
        + QStringLiteral("tellraw @s [\"\"") + (list.isEmpty() ? QString() : QLatin1Char(',') + list)
        + QLatin1Char(']');
    return out;
}

FunctionText dragonFunction(const Selection &selection)
{
    // Fixed strings, not formatted numbers: 102 gives "1", without a point.
    QString amount = QStringLiteral("0");
    if (selection.cvqx.contains(101))
        amount = QStringLiteral("0.5");
    else if (selection.cvqx.contains(102))
        amount = QStringLiteral("1");
    else if (selection.cvqx.contains(103))
        amount = QStringLiteral("1.5");

    FunctionText out;
    out.fileName = QStringLiteral("dragon.mcfunction");
    out.text = fillTemplate(
        {
            "execute as @e[type=minecraft:ender_dragon] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-948d-abb3cb0bc455 QX_dragon_health %s multiply",
            "execute as @e[type=minecraft:ender_dragon,tag=!QX_dragon_health] at @s run data modify entity @s Health set value 40000",
            "tag @e[type=minecraft:ender_dragon] add QX_dragon_health",
            "execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bca45 QX_dragon_attack %s multiply",
        },
        {amount, amount});
    out.trace << out.text;
    return out;
}

FunctionText firstloadFunction(const Selection &selection, const Number &level)
{
    const QList<int> &cv = selection.cvqx;
    const QList<int> &mp = selection.mpqx;

    QString timeOfDay = QStringLiteral("day");
    QString daylightCycle = QStringLiteral("true");
    QString weather;
    QString difficulty = QStringLiteral("easy");
    QString regeneration = QStringLiteral("true");
    QString keepInventory = QStringLiteral("false");

    if (mp.contains(contracts::kEternalNight)) {
        timeOfDay = QStringLiteral("18000");
        daylightCycle = QStringLiteral("false");
    }
    if (cv.contains(172))
        weather = blockValue({"weather thunder", "gamerule doWeatherCycle false"});
    if (cv.contains(141))
        difficulty = QStringLiteral("normal");
    if (cv.contains(contracts::kHardDifficulty))
        difficulty = QStringLiteral("hard");
    // The window also forces the hard-difficulty option; the text only needs the word.
    if (mp.contains(contracts::kHardcore))
        difficulty = QStringLiteral("hard");
    if (cv.contains(65))
        regeneration = QStringLiteral("false");
    if (mp.contains(contracts::kNoItemLoss) || cv.contains(132))
        keepInventory = QStringLiteral("true");

    FunctionText out;
    out.fileName = QStringLiteral("firstload.mcfunction");
    out.text = fillTemplate(
        {
            "scoreboard objectives add players dummy \"历史登录玩家\"",
            "scoreboard objectives add dif dummy \"难度\"",
            "scoreboard players set #dif dif %s",
            "scoreboard objectives add sec dummy",
            "scoreboard objectives add sec_1 dummy",
            "scoreboard objectives add min dummy",
            "scoreboard objectives add min_1 dummy",
            "scoreboard objectives add hour dummy",
            "scoreboard objectives add hour_1 dummy",
            "scoreboard objectives add death deathCount",
            "scoreboard objectives add info trigger",
            "scoreboard objectives add deathF dummy",
            "scoreboard objectives add HP health",
            "scoreboard players set #clock sec_1 0",
            "scoreboard players set #clock min 0",
            "scoreboard players set #clock min_1 0",
            "scoreboard players set #clock hour 0",
            "scoreboard players set #clock hour_1 0",
            "gamerule sendCommandFeedback false",
            "scoreboard objectives add clock dummy",
            "#若选择永夜则删除此句",
            "time set day",
            "",
            "#永夜",
            "time set %s",
            "gamerule doDaylightCycle %s",
            "",
            "#若不选择雷阵雨则删除这句和clock.mcfunction",
            "%s",
            "",
            "#难度选择（极限模式请调为hard）",
            "difficulty %s",
            "",
            "#不回血",
            "gamerule naturalRegeneration %s",
            "#死亡不掉落",
            "gamerule keepInventory %s",
        },
        {numberforms::truncatedInteger(level), timeOfDay, daylightCycle, weather, difficulty, regeneration,
         keepInventory});
    out.trace << out.text;
    return out;
}

}  // namespace generate
