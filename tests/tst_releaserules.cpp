#include "functions/functions.h"
#include "functions/tick.h"
#include "functionsupport.h"
#include "releases/overlays.h"
#include "releases/releaserules.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

using generate::FunctionText;
using generate::releases::ModifierIds;
using generate::releases::PackFile;

namespace {

const QString kTemplatePack = QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack");

// Data pack formats of the ranges, by their first release.
constexpr int k1_16 = 6;
constexpr int k1_17 = 7;
constexpr int k1_20_5 = 41;
constexpr int k1_21 = 48;
constexpr int k1_21_2 = 57;
constexpr int k1_21_4 = 61;
constexpr int k1_21_5 = 71;
constexpr int k1_21_11 = 94;

FunctionText generated(const QString &file, const QList<int> &cvqx)
{
    const Selection selection{cvqx, {}};
    if (file == QLatin1String("qx"))
        return TELLRAW(selection);
    if (file == QLatin1String("dragon"))
        return DRAGON(selection);
    if (file == QLatin1String("firstload"))
        return FIRSTLOAD(selection, Number::integer(0));
    return TICK(selection);
}

// The ids that the generated files and the template pack give their modifiers.
ModifierIds packModifierIds()
{
    ModifierIds ids;
    const auto base = generate::releases::readBaseFiles(kTemplatePack);
    for (const PackFile &file : base.value()) {
        if (file.path.endsWith(QLatin1String(".mcfunction")))
            ids.read(QString::fromUtf8(file.bytes), file.path).value();
    }
    return ids;
}

QByteArray templateFile(const QString &path)
{
    QFile file(kTemplatePack + QLatin1Char('/') + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_ReleaseRules : public QObject {
    Q_OBJECT

private slots:
    void convertsGeneratedLines_data();
    void convertsGeneratedLines();
    void convertsOtherForms_data();
    void convertsOtherForms();
    void refusesWhatHasNoLaterForm_data();
    void refusesWhatHasNoLaterForm();
    void oneUuidNamesOneModifierPerAttribute();
    void namesReadFromTheirLinesAlone_data();
    void namesReadFromTheirLinesAlone();
    void addedLinesTakeTheFilesLineBreak_data();
    void addedLinesTakeTheFilesLineBreak();
    void twinGivesLastingWorkOnce_data();
    void twinGivesLastingWorkOnce();
    void generationDerivesTwinAndOverlayCopies();
    void refusalNamesItsReleases_data();
    void refusalNamesItsReleases();
    void rangeByRangeEqualsAllAtOnce();
    void derivesPacksPastTheCopyCache_data();
    void keepsEveryByteNoRuleRewrites_data();
    void keepsEveryByteNoRuleRewrites();
    void refusesBaseFilesItCannotRead_data();
    void refusesBaseFilesItCannotRead();
    void derivesPacksPastTheCopyCache();
    void convertsPackFiles_data();
    void convertsPackFiles();
    void mobDefaultsByRelease_data();
    void mobDefaultsByRelease();
    void packMetaDeclaresEveryOverlay();
    void packMetaWrittenAnewAsTheTemplateHasIt_data();
    void packMetaWrittenAnewAsTheTemplateHasIt();
    void rulesAreInReleaseOrder();
    void fileRulesInOrderOnPackFiles_data();
    void fileRulesInOrderOnPackFiles();
};

void tst_ReleaseRules::convertsGeneratedLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    const QString skeletons = QStringLiteral("@e[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon");
    QTest::newRow("1.16 reads its own text")
        << "tick" << QList<int>{23, 75} << 18 << k1_16
        << "replaceitem entity " + skeletons + R"( bow{Enchantments:[{id:"power",lvl:12}]})";
    QTest::newRow("twin: replaceitem becomes item replace, the NBT stays")
        << "tick" << QList<int>{23, 75} << 18 << k1_17
        << "item replace entity " + skeletons + R"( with bow{Enchantments:[{id:"power",lvl:12}]})";
    QTest::newRow("twin: power 0 is a plain bow, without glint or raw level key")
        << "tick" << QList<int>{} << 18 << k1_17 << "item replace entity " + skeletons + " with bow";
    QTest::newRow("1.20.5: power as the enchantments component")
        << "tick" << QList<int>{23, 75} << 18 << k1_20_5
        << "item replace entity " + skeletons + R"( with bow[enchantments={levels:{"minecraft:power":12}}])";
    QTest::newRow("1.20.5: power 0 is a plain bow, as the component refuses level 0")
        << "tick" << QList<int>{} << 18 << k1_20_5 << "item replace entity " + skeletons + " with bow";
    QTest::newRow("1.21.4 keeps the levels form")
        << "tick" << QList<int>{23, 75} << 18 << k1_21_4
        << "item replace entity " + skeletons + R"( with bow[enchantments={levels:{"minecraft:power":12}}])";
    QTest::newRow("1.21.5: flat enchantments")
        << "tick" << QList<int>{23, 75} << 18 << k1_21_5
        << "item replace entity " + skeletons + R"( with bow[enchantments={"minecraft:power":12}])";

    const QString dragonHealth = QStringLiteral("execute as @e[type=minecraft:ender_dragon] at @s run attribute @s ");
    QTest::newRow("1.20.5: multiply becomes add_multiplied_total") << "dragon" << QList<int>{101} << 1 << k1_20_5
                                                                   << dragonHealth
            + "generic.max_health modifier add 100af772-b04b-49cb-948d-abb3cb0bc455 QX_dragon_health 0.5 add_multiplied_total";
    QTest::newRow("1.21: UUID and name become one id in the pack's namespace")
        << "dragon" << QList<int>{101} << 1 << k1_21
        << dragonHealth + "generic.max_health modifier add common:qx_dragon_health 0.5 add_multiplied_total";
    QTest::newRow("1.21.2: generic. goes from a bare attribute id")
        << "dragon" << QList<int>{103} << 1 << k1_21_2
        << dragonHealth + "max_health modifier add common:qx_dragon_health 1.5 add_multiplied_total";
    QTest::newRow("1.21.2: generic. goes from a namespaced attribute id")
        << "tick" << QList<int>{152} << 22 << k1_21_2
        << "execute as @a run attribute @s minecraft:attack_speed base set 3.4";
    QTest::newRow("one UUID on movement speed is the players' speed modifier")
        << "tick" << QList<int>{203} << 79 << k1_21
        << "execute as @a run attribute @s minecraft:generic.movement_speed modifier add common:player_speed -0.4 add_multiplied_total";
    QTest::newRow("the same UUID on attack damage is the mobs' attack modifier")
        << "tick" << QList<int>{23} << 30 << k1_21
        << "execute as @e[type=#mob] run attribute @s minecraft:generic.attack_damage modifier add common:qx_mob_attack 0.9 add_multiplied_total";
    QTest::newRow("every rule up to 1.21.5 on one line")
        << "tick" << QList<int>{13} << 8 << k1_21_5
        << "execute as @e[type=#zombie] at @s run attribute @s max_health modifier add common:qx_died_health 1.6 add_multiplied_total";

    const QString entry11 = QStringLiteral(R"(tellraw @s ["",{"text":"环境：耐力I ","color":"green",)");
    QTest::newRow("hover text stays hoverEvent up to 1.21.4")
        << "qx" << QList<int>{11} << 2 << k1_21_4
        << entry11 + R"("hoverEvent":{"action":"show_text","contents":{"text":"所有敌对生物生命值提高60%"}}}])";
    QTest::newRow("1.21.5: hover text is hover_event with value")
        << "qx" << QList<int>{11} << 2 << k1_21_5
        << entry11 + R"("hover_event":{"action":"show_text","value":{"text":"所有敌对生物生命值提高60%"}}}])";
    QTest::newRow("a comment stays as it is")
        << "tick" << QList<int>{} << 6 << k1_21_5 << QStringLiteral("#亡灵类生物属性");
    QTest::newRow("a line no rule concerns stays as it is")
        << "firstload" << QList<int>{} << 19 << k1_21_5 << "gamerule sendCommandFeedback false";
}

void tst_ReleaseRules::convertsGeneratedLines()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, cvqx);
    QFETCH(int, line);
    QFETCH(int, format);
    QFETCH(QString, expected);

    const FunctionText function = generated(file, cvqx);
    ModifierIds ids;
    QVERIFY(ids.read(function.text, function.fileName));
    const QString original = function.text.split(QLatin1Char('\n')).value(line - 1);
    const auto converted = generate::releases::convertLine(original, format, ids);
    QVERIFY2(converted, qPrintable(converted.error().message));
    QCOMPARE(converted.value(), expected);
}

void tst_ReleaseRules::convertsOtherForms_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow(
        "a removal finds its id through UUID and attribute, and takes the data fixer's id too: players' speed")
        << "attribute @s minecraft:generic.movement_speed modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45" << k1_21
        << "attribute @s minecraft:generic.movement_speed modifier remove common:player_speed\n"
           "attribute @s minecraft:generic.movement_speed modifier remove minecraft:100af762-b04b-49cb-958d-abb3cb0bcd45";
    QTest::newRow("a removal finds its id through UUID and attribute, and takes the data fixer's id too: mobs' attack")
        << "execute as @e[type=#minecraft:mob] run attribute @s minecraft:generic.attack_damage modifier remove "
           "100af762-b04b-49cb-958d-abb3cb0bcd45"
        << k1_21_2
        << "execute as @e[type=#minecraft:mob] run attribute @s minecraft:attack_damage modifier remove common:qx_mob_attack\n"
           "execute as @e[type=#minecraft:mob] run attribute @s minecraft:attack_damage modifier remove "
           "minecraft:100af762-b04b-49cb-958d-abb3cb0bcd45";
    QTest::newRow("the data fixer's id is the UUID in lower case, each later rule applied to both lines")
        << "  attribute @s generic.movement_speed modifier remove 100AF762-B04B-49CB-958D-ABB3CB0BCD45" << k1_21_2
        << "  attribute @s movement_speed modifier remove common:player_speed\n"
           "  attribute @s movement_speed modifier remove minecraft:100af762-b04b-49cb-958d-abb3cb0bcd45";
    QTest::newRow("before 1.21 a removal stays one line")
        << "attribute @s minecraft:generic.movement_speed modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45"
        << k1_20_5
        << "attribute @s minecraft:generic.movement_speed modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45";
    QTest::newRow("a modifier's value by its id")
        << "attribute @s generic.max_health modifier value get 100af772-b04b-49cb-958d-abb3cb0bc455 10" << k1_21
        << "attribute @s generic.max_health modifier value get common:qx_mob_health 10";
    QTest::newRow("replaceitem into a block, with a count")
        << "replaceitem block 1 64 -3 container.0 minecraft:stone 2" << k1_17
        << "item replace block 1 64 -3 container.0 with minecraft:stone 2";
    QTest::newRow("twin: a level-0 enchantment goes, the others and other NBT stay")
        << R"(give @s bow{Enchantments:[{id:"minecraft:power",lvl:3s},{id:"punch",lvl:0s}],Unbreakable:1b})" << k1_17
        << R"(give @s bow{Enchantments:[{id:"minecraft:power",lvl:3s}],Unbreakable:1b})";
    QTest::newRow("twin: an item with no level above 0 is the plain item")
        << R"(give @s bow{Enchantments:[{id:"power",lvl:0}]} 2)" << k1_17 << "give @s bow 2";
    QTest::newRow("give with two enchantments, one at level 0")
        << R"(give @s bow{Enchantments:[{id:"minecraft:power",lvl:3s},{id:"punch",lvl:0s}]})" << k1_20_5
        << R"(give @s bow[enchantments={levels:{"minecraft:power":3}}])";
    QTest::newRow("hand drop chances stay a list up to 1.21.4")
        << "execute as @e[type=minecraft:skeleton] run data merge entity @s {HandDropChances:[0.0f,0.085f]}" << k1_21_4
        << "execute as @e[type=minecraft:skeleton] run data merge entity @s {HandDropChances:[0.0f,0.085f]}";
    QTest::newRow("1.21.5: hand drop chances by slot")
        << "execute as @e[type=minecraft:skeleton] run data merge entity @s {HandDropChances:[0.0f,0.085f]}" << k1_21_5
        << "execute as @e[type=minecraft:skeleton] run data merge entity @s {drop_chances:{mainhand:0.0f,offhand:0.085f}}";
    QTest::newRow("1.21.5: armour and hand chances in one compound, other members kept")
        << "summon zombie ~ ~ ~ {ArmorDropChances:[0.1f,0.2f,0.3f,0.4f],Silent:1b,HandDropChances:[0.5f]}" << k1_21_5
        << "summon zombie ~ ~ ~ {drop_chances:{feet:0.1f,legs:0.2f,chest:0.3f,head:0.4f,mainhand:0.5f},Silent:1b}";
    QTest::newRow("1.21.5: one drop chance by its path")
        << "data modify entity @s HandDropChances[0] set value 0.0f" << k1_21_5
        << "data modify entity @s drop_chances.mainhand set value 0.0f";
    QTest::newRow("1.21.5: click event runs a command")
        << R"(tellraw @s {"text":"x","clickEvent":{"action":"run_command","value":"/trigger info set 1"}})" << k1_21_5
        << R"(tellraw @s {"text":"x","click_event":{"action":"run_command","command":"/trigger info set 1"}})";
    QTest::newRow("1.21.5: a page is a number")
        << R"(tellraw @s {"text":"x","clickEvent":{"action":"change_page","value":"3"}})" << k1_21_5
        << R"(tellraw @s {"text":"x","click_event":{"action":"change_page","page":3}})";
    QTest::newRow("1.21.5: hover text given as a plain string")
        << R"(title @a actionbar {"text":"x","hoverEvent":{"contents":"y","action":"show_text"}})" << k1_21_5
        << R"(title @a actionbar {"text":"x","hover_event":{"value":"y","action":"show_text"}})";
    QTest::newRow("an apostrophe in a message is no string")
        << "say don't replaceitem entity @s weapon stone" << k1_21_5 << "say don't replaceitem entity @s weapon stone";
    QTest::newRow("indentation is kept") << "    replaceitem entity @s weapon stone" << k1_17
                                         << "    item replace entity @s weapon with stone";
    QTest::newRow("time set on the Overworld from the first copy on")
        << "time set day" << k1_17 << "execute in minecraft:overworld run time set day";
    QTest::newRow("time set at the end of a chain")
        << "execute if score #x QX_pack matches 1 run time set 18000" << k1_21_11
        << "execute if score #x QX_pack matches 1 run execute in minecraft:overworld run time set 18000";
    QTest::newRow("a chain that names its dimension keeps it")
        << "execute in minecraft:the_end run time set day" << k1_21_11
        << "execute in minecraft:the_end run time set day";
    QTest::newRow("time query is left alone") << "time query daytime" << k1_21_11 << "time query daytime";
    // Rules that 1.21.x added, by the ids GameRuleRegistryFix gives them.
    const QList<QPair<const char *, const char *>> addedIn1_21 = {
        {"pvp", "pvp"},
        {"tntExplodes", "tnt_explodes"},
        {"locatorBar", "locator_bar"},
        {"spawnMonsters", "spawn_monsters"},
        {"allowEnteringNetherUsingPortals", "allow_entering_nether_using_portals"},
        {"commandBlocksEnabled", "command_blocks_work"},
        {"spawnerBlocksEnabled", "spawner_blocks_work"},
        {"minecartMaxSpeed", "max_minecart_speed"},
    };
    for (const auto &rule : addedIn1_21)
        QTest::addRow("1.21.11: %s", rule.first)
            << QStringLiteral("gamerule %1").arg(QLatin1String(rule.first)) << k1_21_11
            << QStringLiteral("gamerule %1").arg(QLatin1String(rule.second));
}

void tst_ReleaseRules::convertsOtherForms()
{
    QFETCH(QString, line);
    QFETCH(int, format);
    QFETCH(QString, expected);

    const auto converted = generate::releases::convertLine(line, format, packModifierIds());
    QVERIFY2(converted, qPrintable(converted.error().message));
    QCOMPARE(converted.value(), expected);
}

void tst_ReleaseRules::refusesWhatHasNoLaterForm_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("reason");

    QTest::newRow("removal of a modifier the pack never adds")
        << "attribute @s minecraft:generic.armor modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45" << k1_21
        << "100af762-b04b-49cb-958d-abb3cb0bcd45";
    QTest::newRow("item NBT beyond enchantments") << "give @s bow{Unbreakable:1b}" << k1_20_5 << "Unbreakable";
    QTest::newRow("an enchantment level the component cannot hold")
        << R"(give @s bow{Enchantments:[{id:"power",lvl:300}]})" << k1_20_5 << "300";
    QTest::newRow("an unknown modifier operation")
        << "attribute @s generic.armor modifier add 1-2-3-4-5 x 1 times" << k1_20_5 << "times";
    QTest::newRow("a hover that shows an item")
        << R"(tellraw @s {"text":"x","hoverEvent":{"action":"show_item","contents":{"id":"stone"}}})" << k1_21_5
        << "show_item";
    QTest::newRow("a removal by a UUID that does not read")
        << "attribute @s generic.movement_speed modifier remove 100af762-b04b" << k1_21 << "100af762-b04b";
    QTest::newRow("a whole drop-chance list by its path")
        << "data get entity @s HandDropChances" << k1_21_5 << "HandDropChances";
}

void tst_ReleaseRules::refusesWhatHasNoLaterForm()
{
    QFETCH(QString, line);
    QFETCH(int, format);
    QFETCH(QString, reason);

    const auto converted = generate::releases::convertLine(line, format, packModifierIds());
    QVERIFY2(!converted, qPrintable(converted.ok() ? converted.value() : QString()));
    QVERIFY2(converted.error().message.contains(reason), qPrintable(converted.error().message));
    // Where the rule is not yet due, the line passes as it is.
    QVERIFY(generate::releases::convertLine(line, k1_16, packModifierIds()));
}

void tst_ReleaseRules::oneUuidNamesOneModifierPerAttribute()
{
    ModifierIds ids;
    QVERIFY(ids.read(QStringLiteral("attribute @s generic.armor modifier add 1-2-3-4-5 A 1 add\n"
                                    "attribute @s minecraft:generic.max_health modifier add 1-2-3-4-5 B 1 add"),
                     QStringLiteral("one.mcfunction")));
    QCOMPARE(ids.idFor(QStringLiteral("1-2-3-4-5"), QStringLiteral("minecraft:generic.armor")),
             QStringLiteral("common:a"));
    QCOMPARE(ids.idFor(QStringLiteral("1-2-3-4-5"), QStringLiteral("max_health")), QStringLiteral("common:b"));
    QCOMPARE(ids.idFor(QStringLiteral("1-2-3-4-5"), QStringLiteral("generic.attack_damage")), QString());

    const Status clash = ids.read(QStringLiteral("attribute @s generic.armor modifier add 1-2-3-4-5 C 1 add"),
                                  QStringLiteral("two.mcfunction"));
    QVERIFY(!clash);
    QVERIFY2(clash.error().message.contains(QLatin1String("two.mcfunction"))
                 && clash.error().message.contains(QLatin1String("one.mcfunction")),
             qPrintable(clash.error().message));
}

// The names are read from the lines that add a modifier alone, as the whole
// text gives them: the clash names the line as the game counts it.
void tst_ReleaseRules::namesReadFromTheirLinesAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    const QByteArray a = "attribute @s generic.armor modifier add 1-2-3-4-5 A 1 add";
    const QByteArray b = "attribute @s generic.armor modifier add 1-2-3-4-5 B 1 add";
    QTest::newRow("LF") << a + "\nsay x\n" + b << QStringLiteral("第 3 行");
    QTest::newRow("CR LF, an empty line") << a + "\r\n\r\nsay x\r\n" + b + "\r\n" << QStringLiteral("第 4 行");
    QTest::newRow("lone CR") << "say x\r" + a + "\rsay y\r\r" + b << QStringLiteral("第 5 行");
    QTest::newRow("invalid UTF-8 before") << "say \xff\xfe\n" + a + "\n\xc3\n" + b << QStringLiteral("第 4 行");
}

void tst_ReleaseRules::namesReadFromTheirLinesAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    generate::releases::OverlayCopies copies;
    const Status read = copies.readNames(PackFile{QStringLiteral("data/x/functions/a.mcfunction"), bytes});
    QVERIFY(!read);
    QVERIFY2(read.error().message.contains(QStringLiteral("a.mcfunction ") + line), qPrintable(read.error().message));
    QVERIFY(copies.readNames(PackFile{QStringLiteral("data/x/functions/b.mcfunction"), "say x\r\nsay y"}));
    QVERIFY(copies.readNames(PackFile{QStringLiteral("data/x/functions/c.json"), bytes}));
}

void tst_ReleaseRules::addedLinesTakeTheFilesLineBreak_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("\n");
    // The game's reader ends a line at a lone CR too.
    QTest::newRow("lone CR") << QStringLiteral("\r");
}

void tst_ReleaseRules::addedLinesTakeTheFilesLineBreak()
{
    QFETCH(QString, lineBreak);
    const QString removal = QStringLiteral("attribute @s minecraft:generic.movement_speed modifier remove ");
    const QString text = QStringList{QStringLiteral("# first"), removal + "100af762-b04b-49cb-958d-abb3cb0bcd45",
                                     QStringLiteral("say last")}
                             .join(lineBreak);
    const auto converted = generate::releases::convertFunction(text, k1_21, packModifierIds());
    QVERIFY2(converted, qPrintable(converted.error().message));
    QCOMPARE(converted.value(),
             QStringList({QStringLiteral("# first"), removal + "common:player_speed",
                          removal + "minecraft:100af762-b04b-49cb-958d-abb3cb0bcd45", QStringLiteral("say last")})
                 .join(lineBreak));
}

void tst_ReleaseRules::twinGivesLastingWorkOnce_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::newRow("nothing chosen") << QList<int>{};
    QTest::newRow("broad selection") << QList<int>{13,  23,  33,  46,  54,  65,  75,  82,  91, 103,
                                                   132, 142, 152, 165, 172, 183, 192, 203, 211};
    QTest::newRow("undead specialisation") << QList<int>{11, 232, 121, 161};
}

void tst_ReleaseRules::twinGivesLastingWorkOnce()
{
    QFETCH(QList<int>, cvqx);
    const FunctionText tick = TICK(Selection{cvqx, {}});
    const auto derived =
        generate::releases::derivedFiles({PackFile{"data/common/functions/tick.mcfunction", tick.text.toUtf8()}});
    QVERIFY2(derived, qPrintable(derived.error().message));
    const PackFile &twin = derived.value().first();
    QCOMPARE(twin.path, QStringLiteral("data/common/functions/tick_1_17.mcfunction"));

    const QStringList tickLines = tick.text.split(QLatin1Char('\n'));
    const QStringList twinLines = QString::fromUtf8(twin.bytes).split(QLatin1Char('\n'));
    // Line for line, then the mark and the pass over the new mobs.
    QCOMPARE(twinLines.size(), tickLines.size() + 3);
    QVERIFY(twinLines.last().endsWith(
        QLatin1String("as @e[type=#common:tick_mobs,tag=!QX_tick,limit=100] run function #common:tick")));
    const QString guard = QStringLiteral("execute if entity @s[type=minecraft:player] ");
    for (int i = 0; i < tickLines.size(); ++i) {
        QString tickLine = tickLines.at(i);
        const QString twinLine = twinLines.at(i);
        tickLine.remove(QLatin1Char('\r'));
        if (tickLine.isEmpty() || tickLine.startsWith(QLatin1Char('#'))) {
            QCOMPARE(twinLine, tickLines.at(i));
        } else if (twinLine.startsWith(guard)) {
            // Every tick as the player whose turn it is, the dragon and wither asked once.
            QString rest = QString(twinLine).remove(QLatin1Char('\r')).mid(guard.size());
            if (rest.startsWith(QLatin1String("run ")))
                rest = rest.mid(4);
            QVERIFY2(tickLine.endsWith(rest), qPrintable(twinLine));
        } else {
            // Once for each mob, as itself; the bow at power 0 is the plain bow.
            QString asTick = QString(twinLine)
                                 .replace(QLatin1String("execute if entity @s["), QLatin1String("execute as @e["))
                                 .replace(QLatin1String("tag @s["), QLatin1String("tag @e["))
                                 .replace(QLatin1String("entity @s["), QLatin1String("entity @e["));
            if (tickLine.startsWith(QLatin1String("replaceitem entity ")))
                tickLine =
                    tickLine.replace(QLatin1String(" weapon "), QLatin1String(" weapon with "))
                        .replace(QLatin1String("replaceitem"), QLatin1String("item replace"))
                        .replace(QLatin1String(R"(bow{Enchantments:[{id:"power",lvl:0}]})"), QLatin1String("bow"));
            QCOMPARE(asTick.remove(QLatin1Char('\r')), tickLine);
        }
    }
}

void tst_ReleaseRules::generationDerivesTwinAndOverlayCopies()
{
    QVector<PackFile> base;
    for (const char *name : {"qx.mcfunction", "dragon.mcfunction", "firstload.mcfunction", "tick.mcfunction"})
        base << PackFile{QStringLiteral("data/common/functions/") + QLatin1String(name), QByteArray()};
    const auto derived = generate::releases::derivedFiles(base);
    QVERIFY2(derived, qPrintable(derived.error().message));
    QStringList paths;
    for (const PackFile &file : derived.value())
        paths << file.path;

    QStringList expected{QStringLiteral("data/common/functions/tick_1_17.mcfunction")};
    const QList<QPair<QString, QString>> overlays = {
        {QStringLiteral("overlay_1_20_5"), QStringLiteral("functions")},
        {QStringLiteral("overlay_1_21"), QStringLiteral("function")},
        {QStringLiteral("overlay_1_21_2"), QStringLiteral("function")},
        {QStringLiteral("overlay_1_21_5"), QStringLiteral("function")},
        {QStringLiteral("overlay_1_21_11"), QStringLiteral("function")},
    };
    for (const auto &overlay : overlays) {
        for (const char *name : {"qx", "dragon", "firstload", "tick", "tick_1_17"})
            expected << QStringLiteral("%1/data/common/%2/%3.mcfunction")
                            .arg(overlay.first, overlay.second, QLatin1String(name));
    }
    QCOMPARE(paths, expected);
}

void tst_ReleaseRules::refusalNamesItsReleases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("releases");  // the first range that cannot read it, as the message shows it

    QTest::newRow("item NBT beyond enchantments, from 1.20.5") << "give @s bow{Unbreakable:1b}"
                                                               << "Unbreakable" << QStringLiteral("1.20.5–1.20.6");
    QTest::newRow("removal of a modifier the pack never adds, from 1.21")
        << "attribute @s minecraft:generic.armor modifier remove 100af762-b04b-49cb-958d-abb3cb0bcd45"
        << "100af762-b04b-49cb-958d-abb3cb0bcd45" << QStringLiteral("1.21–1.21.1");
    QTest::newRow("a hover that shows an item, from 1.21.5")
        << R"(tellraw @s {"text":"x","hoverEvent":{"action":"show_item","contents":{"id":"stone"}}})"
        << "show_item" << QStringLiteral("1.21.5–1.21.10");
    QTest::newRow("a game rule that turned around, from 1.21.11") << "gamerule disableRaids true"
                                                                  << "disableRaids" << QStringLiteral("1.21.11–26.3");
}

// The range in a refusal is text as the layout writes it, dash and all.
void tst_ReleaseRules::refusalNamesItsReleases()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QFETCH(QString, releases);

    const auto derived = generate::releases::derivedFiles(
        {PackFile{QStringLiteral("data/common/functions/qx.mcfunction"), line.toUtf8() + '\n'}});
    QVERIFY(!derived);
    const QString message = derived.error().message;
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("（") + releases + QStringLiteral("）")), qPrintable(message));
}

void tst_ReleaseRules::rangeByRangeEqualsAllAtOnce()
{
    // The overlays are derived each from the one before; every rule from 1.16 on gives the same.
    const auto base = generate::releases::readBaseFiles(kTemplatePack);
    QVERIFY2(base, qPrintable(base.error().message));
    const ModifierIds ids = packModifierIds();
    const auto derived = generate::releases::derivedFiles(base.value());
    QVERIFY2(derived, qPrintable(derived.error().message));
    int compared = 0;
    for (const auto &range : generate::releases::overlayRanges()) {
        for (const PackFile &file : base.value()) {
            const auto direct = generate::releases::convertFile(file, range.format, ids);
            QVERIFY2(direct, qPrintable(direct.error().message));
            const QString path = generate::releases::overlayPath(file.path, range);
            for (const PackFile &copy : derived.value()) {
                if (copy.path == path) {
                    QVERIFY2(copy.bytes == direct.value().bytes, qPrintable(path));
                    ++compared;
                }
            }
        }
    }
    QCOMPARE(compared, base.value().size() * generate::releases::overlayRanges().size());
}

void tst_ReleaseRules::derivesPacksPastTheCopyCache_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("bytesEach");
    // The copies of 8 MiB of sources are kept; each pack here holds more.
    QTest::newRow("one file of 9 MB") << 1 << 9000000;
    QTest::newRow("three files of 3 MB") << 3 << 3000000;
    QTest::newRow("3,000 files of 3 kB") << 3000 << 3000;
}

void tst_ReleaseRules::derivesPacksPastTheCopyCache()
{
    QFETCH(int, files);
    QFETCH(int, bytesEach);
    const QByteArray line = "say no rule reads this line\n";
    QByteArray text;
    while (text.size() + line.size() <= bytesEach)
        text += line;
    QVector<PackFile> base;
    for (int n = 0; n < files; ++n)
        base << PackFile{QStringLiteral("data/big/functions/f%1.mcfunction").arg(n), text};
    const int overlays = generate::releases::overlayRanges().size();
    // Again with the first file changed: its kept copies are of the old bytes.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            base[0].bytes = "say changed\n" + text;
        const auto derived = generate::releases::derivedFiles(base);
        QVERIFY2(derived, qPrintable(derived.error().message));
        QCOMPARE(derived.value().size(), files * overlays);
        for (int n = 0; n < derived.value().size(); ++n)
            QVERIFY2(derived.value().at(n).bytes == base.at(n % files).bytes, qPrintable(derived.value().at(n).path));
    }
}

void tst_ReleaseRules::keepsEveryByteNoRuleRewrites_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("command");  // rewritten in some overlay
    QTest::addColumn<QByteArray>("after");

    const QString health = QStringLiteral("attribute @s minecraft:generic.max_health base set 20");
    const QString modifier = QStringLiteral(
        "attribute @s minecraft:generic.max_health modifier add 11111111-2222-3333-4444-555555555555 cr_named 0.5 "
        "multiply");
    QTest::newRow("NUL byte in a line before") << QByteArray("say a\0b\n", 8) << health << QByteArray("\nsay c\n");
    QTest::newRow("NUL byte in the last line") << QByteArray() << health << QByteArray("\nsay \0\n", 7);
    QTest::newRow("lone CR before the command") << QByteArray("say a\r") << health << QByteArray("\r");
    QTest::newRow("modifier named after a lone CR") << QByteArray("say a\r") << modifier << QByteArray("\r");
    QTest::newRow("byte-order mark before the command") << QByteArray("\xEF\xBB\xBF") << health << QByteArray("\n");
    QTest::newRow("byte-order mark and invalid UTF-8 in other lines")
        << QByteArray("\xEF\xBB\xBFsay \xff\xfe\n") << health << QByteArray("\nsay caf\xc3\n");
    QTest::newRow("CR LF lines") << QByteArray("say a\r\n") << health << QByteArray("\r\nsay b");
}

void tst_ReleaseRules::keepsEveryByteNoRuleRewrites()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, command);
    QFETCH(QByteArray, after);

    const PackFile file{QStringLiteral("data/odd/functions/f.mcfunction"), before + command.toUtf8() + after};
    const auto derived = generate::releases::derivedFiles({file});
    QVERIFY2(derived, qPrintable(derived.error().message));
    ModifierIds ids;
    QVERIFY(ids.read(command, file.path));
    const auto ranges = generate::releases::overlayRanges();
    QCOMPARE(derived.value().size(), ranges.size());
    bool rewritten = false;
    for (int n = 0; n < ranges.size(); ++n) {
        const auto line = generate::releases::convertLine(command, ranges.at(n).format, ids);
        QVERIFY2(line, qPrintable(line.error().message));
        rewritten = rewritten || line.value() != command;
        QCOMPARE(derived.value().at(n).bytes, before + line.value().toUtf8() + after);
    }
    QVERIFY(rewritten);
}

void tst_ReleaseRules::refusesBaseFilesItCannotRead_data()
{
    QTest::addColumn<QString>("path");  // below the pack
    QTest::addColumn<qint64>("size");   // of a sparse file; -1: a link to /proc/self/mem
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("kind");

    const QString tooLarge = QStringLiteral("超过 1073741824 字节：游戏载入不了这么大的文件");
    const auto input = int(ErrorKind::Input);
    QTest::newRow("function file of 3 GB")
        << "data/big/functions/f.mcfunction" << qint64(3000000000) << tooLarge << input;
    QTest::newRow("function file of 1.5 GB")
        << "data/big/functions/f.mcfunction" << qint64(1500000000) << tooLarge << input;
    QTest::newRow("JSON file just past 1 GiB")
        << "data/big/loot_tables/l.json" << (qint64(1) << 30) + 1 << tooLarge << input;
    // Opens like any file, but reading it fails.
    QTest::newRow("function file that fails while being read")
        << "data/big/functions/f.mcfunction" << qint64(-1) << QString::fromLocal8Bit(std::strerror(EIO))
        << int(ErrorKind::Io);
}

void tst_ReleaseRules::refusesBaseFilesItCannotRead()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    QFETCH(int, kind);

    QTemporaryDir pack;
    QVERIFY(pack.isValid());
    const QString file = pack.filePath(path);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    if (size < 0) {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), file));
    } else {
        QFile sparse(file);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        if (!sparse.resize(size))
            QSKIP("no sparse file of that size here");
    }
    const auto base = generate::releases::readBaseFiles(pack.path());
    QVERIFY2(!base, "read");
    QVERIFY2(base.error().message.contains(file), qPrintable(base.error().message));
    QVERIFY2(base.error().message.endsWith(reason), qPrintable(base.error().message));
    QCOMPARE(int(base.error().kind), kind);
}

void tst_ReleaseRules::convertsPackFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QStringList>("added");     // values the converted tag gains at its end
    QTest::addColumn<QStringList>("values");    // or, when given, all its values
    QTest::addColumn<QStringList>("optional");  // optional entries it gains after `added`

    const QString mob = QStringLiteral("data/minecraft/tags/entity_types/mob.json");
    const QString skeleton = QStringLiteral("data/minecraft/tags/entity_types/skeleton.json");
    QTest::newRow("1.20.5 reads the plural folders and knows no breeze")
        << mob << k1_20_5 << mob << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("1.21: singular folder, the breeze among hostile mobs")
        << mob << k1_21 << "data/minecraft/tags/entity_type/mob.json" << QStringList{"minecraft:breeze"}
        << QStringList{} << QStringList{};
    QTest::newRow("1.21.2: the creaking too, and optionally the creaking a heart makes (1.21.2–1.21.3)")
        << mob << k1_21_2 << "data/minecraft/tags/entity_type/mob.json"
        << QStringList{"minecraft:breeze", "minecraft:creaking"} << QStringList{}
        << QStringList{"minecraft:creaking_transient"};
    QTest::newRow("1.21.2: the piglin brute's default follow range is 12")
        << "data/common/tags/entity_types/follow_range_12.json" << k1_21_2
        << "data/common/tags/entity_type/follow_range_12.json" << QStringList{"minecraft:piglin_brute"} << QStringList{}
        << QStringList{};
    QTest::newRow("1.21: the bogged is a skeleton")
        << skeleton << k1_21 << "data/minecraft/tags/entity_type/skeleton.json" << QStringList{"minecraft:bogged"}
        << QStringList{} << QStringList{};
    QTest::newRow("twin range: the tick tag keeps both optional variants")
        << "data/common/tags/functions/tick.json" << k1_17 << "data/common/tags/functions/tick.json" << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("1.20.5: the overlay's tick tag runs its own tick alone")
        << "data/common/tags/functions/tick.json" << k1_20_5 << "data/common/tags/functions/tick.json" << QStringList{}
        << QStringList{"common:tick"} << QStringList{};
    QTest::newRow("1.21: the game's tick tag in the singular folder")
        << "data/minecraft/tags/functions/tick.json" << k1_21 << "data/minecraft/tags/function/tick.json"
        << QStringList{} << QStringList{} << QStringList{};
}

void tst_ReleaseRules::convertsPackFiles()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    QFETCH(QString, expectedPath);
    QFETCH(QStringList, added);
    QFETCH(QStringList, values);
    QFETCH(QStringList, optional);

    const QByteArray bytes = templateFile(path);
    QVERIFY(!bytes.isEmpty());
    const auto converted = generate::releases::convertFile(PackFile{path, bytes}, format, ModifierIds());
    QVERIFY2(converted, qPrintable(converted.error().message));
    QCOMPARE(converted.value().path, expectedPath);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(converted.value().bytes, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVariantList expected = values.isEmpty()
        ? QJsonDocument::fromJson(bytes).object().value("values").toArray().toVariantList()
        : QVariantList();
    for (const QString &value : values + added)
        expected << value;
    for (const QString &value : optional)
        expected << QVariantMap{{QStringLiteral("id"), value}, {QStringLiteral("required"), false}};
    QCOMPARE(document.object().value("values").toArray().toVariantList(), expected);
}

void tst_ReleaseRules::mobDefaultsByRelease_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("form");  // what every attribute line ends with
    QTest::newRow("1.16 sets each type's default") << k1_16 << "base set ";
    QTest::newRow("1.21.2–1.21.4 share a copy, and 1.21.2 has no base reset") << k1_21_2 << "base set ";
    QTest::newRow("1.21.5 on: the game's own default, whatever the release") << k1_21_5 << "base reset";
}

void tst_ReleaseRules::mobDefaultsByRelease()
{
    QFETCH(int, format);
    QFETCH(QString, form);
    const QString path = QStringLiteral("data/common/functions/mob_defaults.mcfunction");
    const auto converted = generate::releases::convertFile(PackFile{path, templateFile(path)}, format, ModifierIds());
    QVERIFY2(converted, qPrintable(converted.error().message));
    int lines = 0;
    for (const QString &line : QString::fromUtf8(converted.value().bytes).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String(" attribute ")))
            continue;
        ++lines;
        QVERIFY2(line.contains(QLatin1String(" base "))
                     && line.mid(line.indexOf(QLatin1String("base "))).startsWith(form),
                 qPrintable(line));
        QCOMPARE(line.endsWith(QLatin1String("base reset")), form == QLatin1String("base reset"));
    }
    QCOMPARE(lines, 14);
}

void tst_ReleaseRules::packMetaDeclaresEveryOverlay()
{
    QCOMPARE(generate::releases::packMetaProblems(templateFile(QStringLiteral("pack.mcmeta"))), QStringList());
    // The declaration of 1.16.2–1.21.8, which 1.21.9 refuses (pack_format below 15 with a range).
    const QStringList problems = generate::releases::packMetaProblems(
        R"({"pack":{"pack_format":6,"supported_formats":[6,81],"description":""}})");
    QCOMPARE(problems.size(), 4);
    QVERIFY2(problems.at(0).contains(QStringLiteral("max_format 应为 121")), qPrintable(problems.join('\n')));
    QVERIFY(problems.at(1).contains(QStringLiteral("min_format 应为 6")));
    QVERIFY(problems.at(2).contains(QStringLiteral("pack_format 应为 15")));
    QVERIFY(problems.at(3).contains(QLatin1String("overlay_1_21_11")));
}

void tst_ReleaseRules::packMetaWrittenAnewAsTheTemplateHasIt_data()
{
    QTest::addColumn<QByteArray>("stale");
    const QByteArray delivered = templateFile(QStringLiteral("pack.mcmeta"));
    QByteArray noMin = delivered;
    noMin.replace("        \"min_format\": 6,\n", "");
    QTest::newRow("min_format missing") << noMin;
    QByteArray lastOverlayMissing = delivered;
    const int last = lastOverlayMissing.lastIndexOf(",\n            {");
    lastOverlayMissing.remove(last, lastOverlayMissing.indexOf('}', last) - last + 1);
    QTest::newRow("the last overlay missing") << lastOverlayMissing;
    QTest::newRow("an earlier release's declaration, fields in another order")
        << QByteArray(R"({"pack": {"description": "Oskenda生成器-Velmaro 生成的生存挑战合约包（Java版 1.16.2–26.3）",)"
                      R"( "pack_format": 6}})");
}

// A stale declaration is written anew in the template's own layout, so that
// an edited template and the delivered one read alike.
void tst_ReleaseRules::packMetaWrittenAnewAsTheTemplateHasIt()
{
    QFETCH(QByteArray, stale);
    const QByteArray delivered = templateFile(QStringLiteral("pack.mcmeta"));
    QVERIFY(stale != delivered);
    QVERIFY(!generate::releases::packMetaProblems(stale).isEmpty());
    const auto written = generate::releases::packMetaFor(stale, QStringLiteral("pack.mcmeta"));
    QVERIFY2(written.ok(), qPrintable(written.error().message));
    QCOMPARE(written.value(), delivered);
    // The delivered file is kept byte for byte.
    QCOMPARE(generate::releases::packMetaFor(delivered, QStringLiteral("pack.mcmeta")).value(), delivered);
}

void tst_ReleaseRules::rulesAreInReleaseOrder()
{
    // A rule reads the form the earlier ones leave, so the table runs oldest first.
    int previous = 0;
    for (const auto &rule : generate::releases::commandRules()) {
        QVERIFY2(rule.format >= previous, rule.name);
        previous = rule.format;
    }
    const auto &ranges = generate::releases::releaseRanges();
    for (int i = 1; i < ranges.size(); ++i)
        QVERIFY2(ranges.at(i).format > ranges.at(i - 1).lastFormat, ranges.at(i).releases);
}

void tst_ReleaseRules::fileRulesInOrderOnPackFiles_data()
{
    QTest::addColumn<int>("index");
    const auto &rules = generate::releases::fileRules();
    for (int i = 0; i < rules.size(); ++i)
        QTest::newRow(rules.at(i).name) << i;
}

void tst_ReleaseRules::fileRulesInOrderOnPackFiles()
{
    QFETCH(int, index);
    const auto &rules = generate::releases::fileRules();
    const auto &rule = rules.at(index);
    // convertFile stops at the first row past the target's format, so a row
    // after a later one would be passed over.
    if (index > 0)
        QVERIFY2(rules.at(index - 1).format <= rule.format, rules.at(index - 1).name);

    // A row that changes bytes names a file by its 1.16 path; one named as a
    // later release has it (tags/entity_type/…) matches nothing and changes
    // nothing, unseen. Renames cover the game's folders, held or not.
    if (!rule.rewrite)
        return;
    QStringList paths;
    for (const char *name : layout::kGeneratedFiles)
        paths << generate::releases::functionPath(QLatin1String(name));
    const auto base = generate::releases::readBaseFiles(kTemplatePack);
    QVERIFY2(base, qPrintable(base.error().message));
    for (const PackFile &file : base.value())
        paths << file.path;
    QVERIFY2(std::any_of(paths.cbegin(), paths.cend(),
                         [&rule](const QString &path) { return generate::releases::appliesTo(rule, path); }),
             rule.files);
}

QTEST_GUILESS_MAIN(tst_ReleaseRules)
#include "tst_releaserules.moc"
