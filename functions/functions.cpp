#include "functions/functions.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "functions/chattable.h"
#include "layout/packlayout.h"

#include <initializer_list>
#include <utility>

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

Result<FunctionText> tellrawFunction(const Selection &selection)
{
    QString list;
    QStringList trace;
    const QList<int> codes = selection.cvqx + selection.mpqx;
    for (int code : codes) {
        const ChatEntry *entry = findChatEntry(code);
        if (!entry)
            return Error{QStringLiteral("选项 %1 没有聊天栏条目").arg(code)};
        list += chatEntry(*entry) + QLatin1Char(',');
        trace << list << QString();
    }
    list.chop(1);

    // The game makes the first element of a text list the parent of the rest:
    // an empty list is rejected outright, and the multiplier entries would
    // inherit the first regular entry's hover text. An empty-string parent
    // avoids both.
    auto out = filledFunction(layout::kChatFile,
                              {
                                  "tellraw @s {\"text\":\"当前选择的合约有:\",\"color\":\"aqua\"}",
                                  "tellraw @s [\"\"%{entries}]",
                              },
                              {{QStringLiteral("entries"), list.isEmpty() ? QString() : QLatin1Char(',') + list}});
    if (out)
        out.value().trace = trace;
    return out;
}

Result<FunctionText> dragonFunction(const Selection &selection)
{
    using namespace contracts::option;
    // Fixed strings, not formatted numbers: 102 gives "1", without a point.
    const QString amount = lastSelected<QString>(selection.cvqx,
                                                 {{kDragonRoar1, QStringLiteral("0.5")},
                                                  {kDragonRoar2, QStringLiteral("1")},
                                                  {kDragonRoar3, QStringLiteral("1.5")}},
                                                 QStringLiteral("0"));

    auto out = filledFunction(
        layout::kDragonFile,
        {
            "execute as @e[type=minecraft:ender_dragon] at @s run attribute @s generic.max_health modifier add 100af772-b04b-49cb-948d-abb3cb0bc455 QX_dragon_health %{dragon_health} multiply",
            "execute as @e[type=minecraft:ender_dragon,tag=!QX_dragon_health] at @s run data modify entity @s Health set value 40000",
            "tag @e[type=minecraft:ender_dragon] add QX_dragon_health",
            "execute as @e[type=minecraft:ender_dragon] run attribute @s minecraft:generic.attack_damage modifier add 100af762-b04b-49cb-958d-abb3cb0bca45 QX_dragon_attack %{dragon_attack} multiply",
        },
        {{QStringLiteral("dragon_health"), amount}, {QStringLiteral("dragon_attack"), amount}});
    if (out)
        out.value().trace << out.value().text;
    return out;
}

Result<FunctionText> firstloadFunction(const Selection &selection, const Number &level)
{
    using namespace contracts::option;
    const QList<int> &cv = selection.cvqx;
    const QList<int> &mp = selection.mpqx;

    const bool night = mp.contains(contracts::kEternalNight);
    QString difficulty = lastSelected<QString>(
        cv, {{kNormalDifficulty, QStringLiteral("normal")}, {kHardDifficulty, QStringLiteral("hard")}},
        QStringLiteral("easy"));
    // The window also forces the hard-difficulty option; the text only needs the word.
    if (mp.contains(contracts::kHardcore))
        difficulty = QStringLiteral("hard");
    const bool keepInventory = mp.contains(contracts::kNoItemLoss) || cv.contains(kFragileItems2);
    const auto boolean = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    auto out = filledFunction(
        layout::kFirstloadFile,
        {
            "scoreboard objectives add players dummy \"历史登录玩家\"",
            "scoreboard objectives add dif dummy \"难度\"",
            "scoreboard players set #dif dif %{level}",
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
            "time set %{time_of_day}",
            "gamerule doDaylightCycle %{daylight_cycle}",
            "",
            "#若不选择雷阵雨则删除这句和clock.mcfunction",
            "%{weather}",
            "",
            "#难度选择（极限模式请调为hard）",
            "difficulty %{difficulty}",
            "",
            "#不回血",
            "gamerule naturalRegeneration %{natural_regeneration}",
            "#死亡不掉落",
            "gamerule keepInventory %{keep_inventory}",
        },
        {
            {QStringLiteral("level"), numberforms::truncatedInteger(level)},
            {QStringLiteral("time_of_day"), night ? QStringLiteral("18000") : QStringLiteral("day")},
            {QStringLiteral("daylight_cycle"), boolean(!night)},
            {QStringLiteral("weather"),
             cv.contains(kStorm2) ? blockValue({"weather thunder", "gamerule doWeatherCycle false"}) : QString()},
            {QStringLiteral("difficulty"), difficulty},
            {QStringLiteral("natural_regeneration"), boolean(!cv.contains(kLastStand5))},
            {QStringLiteral("keep_inventory"), boolean(keepInventory)},
        });
    if (out)
        out.value().trace << out.value().text;
    return out;
}

}  // namespace generate
