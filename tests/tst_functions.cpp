#include "contracts/catalogue.h"
#include "functions/chattable.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "functions/tickvalues.h"
#include "functionsupport.h"
#include "layout/packlayout.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using generate::FunctionText;

namespace {

const QString kExpectedDir = QStringLiteral(OSKENDA_TESTS_DIR "/expected");

Selection selectionOf(const QList<int> &cvqx, const QList<int> &mpqx = {})
{
    return Selection{cvqx, mpqx};
}

// "9" is an integer level, "9.0" a double one, as the level text writes them.
Number parseLevel(const QString &text)
{
    return text.contains(QLatin1Char('.')) ? Number::real(text.toDouble()) : Number::integer(text.toLongLong());
}

QList<FunctionText> allFunctions(const Selection &selection, const Number &level)
{
    return {TELLRAW(selection), DRAGON(selection), FIRSTLOAD(selection, level), TICK(selection)};
}

// What the file writer puts on disk.
QByteArray fileBytes(const QString &text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8();
}

// Splits at LF only, so a missing or stray CR shows up as "\r" in the message.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    const auto shown = [](const QByteArray &line) {
        return QString::fromUtf8(line).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    };
    for (int i = 0; i < qMax(a.size(), e.size()); ++i) {
        const QByteArray al = a.value(i, "<no line>");
        const QByteArray el = e.value(i, "<no line>");
        if (al != el) {
            return QStringLiteral("line %1 differs\n  actual:   %2\n  expected: %3")
                .arg(QString::number(i + 1), shown(al), shown(el));
        }
    }
    return QStringLiteral("identical");
}

QStringList linesOf(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

// The amount of an attribute line: the word before "multiply".
QString amountOf(const QString &line)
{
    return line.section(QLatin1Char(' '), -2, -2);
}

const char *const kEntry11 =
    R"({"text":"环境：耐力I ","color":"green","hoverEvent":{"action":"show_text","contents":{"text":"所有敌对生物生命值提高60%"}}})";
const char *const kEntry12 =
    R"({"text":"环境：耐力II ","color":"green","hoverEvent":{"action":"show_text","contents":{"text":"所有敌对生物生命值提高110%"}}})";
const char *const kEntry21 =
    R"({"text":"环境：刺激I ","color":"green","hoverEvent":{"action":"show_text","contents":{"text":"所有敌对生物攻击力提升30%"}}})";
const char *const kEntry140 =
    R"({"text":"难度:简单 ","color":"green","hoverEvent":{"action":"show_text","contents":{"text":"难度设为简单"}}})";
const char *const kEntry1000 = R"({"text":"永夜x1.5 ","color":"light_purple"})";
const char *const kEntry1010 = R"({"text":"极限x1.8 ","color":"light_purple"})";
const char *const kEntry1020 = R"({"text":"死亡不掉落x0.7 ","color":"light_purple"})";

// The families the tick leaves to another file: the first load writes
// 殊死搏斗, the difficulty, the storm and eternal night, the dragon file 龙吟.
const QList<int> kFamiliesNotInTick = {
    contracts::familyKey(contracts::option::kLastStand5),     contracts::familyKey(contracts::option::kDragonRoar1),
    contracts::familyKey(contracts::option::kHardDifficulty), contracts::familyKey(contracts::option::kStorm2),
    contracts::familyKey(contracts::kEternalNight),
};

QString chatListLine(std::initializer_list<const char *> entries)
{
    QStringList parts{QStringLiteral("\"\"")};
    for (const char *e : entries)
        parts << QString::fromUtf8(e);
    return QStringLiteral("tellraw @s [") + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

class tst_Functions : public QObject {
    Q_OBJECT
private slots:
    void expectedFiles_data();
    void expectedFiles();

    void chatLine_data();
    void chatLine();
    void chatTrace();
    void everySelectableCodeHasAChatEntry_data();
    void everySelectableCodeHasAChatEntry();

    void dragonAmount_data();
    void dragonAmount();
    void dragonIgnoresOtherContracts();

    void firstload_data();
    void firstload();

    void tickPlaceholders_data();
    void tickPlaceholders();
    void tickLineCount_data();
    void tickLineCount();
    void tickClearOnDeath_data();
    void tickClearOnDeath();
    void tickTrace();
    void everyTickOptionHasAValueRow_data();
    void everyTickOptionHasAValueRow();
    void everyTickValueRowIsATickOption();

    void templateFaults_data();
    void templateFaults();
};

// Each folder under expected/ holds a selection and the pack it must give;
// here the four files, from the generators alone (expected_trees checks the rest).
void tst_Functions::expectedFiles_data()
{
    QTest::addColumn<QString>("caseDir");
    QTest::addColumn<QString>("fileName");
    const QDir root(kExpectedDir);
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!cases.isEmpty());
    for (const QString &c : cases) {
        for (const char *file : {layout::kChatFile, layout::kDragonFile, layout::kFirstloadFile, layout::kTickFile}) {
            const QString name = QString::fromLatin1(file);
            QTest::newRow(qPrintable(c + QLatin1Char('/') + name)) << root.filePath(c) << name;
        }
    }
}

void tst_Functions::expectedFiles()
{
    QFETCH(QString, caseDir);
    QFETCH(QString, fileName);

    QFile selectionFile(caseDir + QStringLiteral("/selection.txt"));
    QVERIFY2(selectionFile.open(QIODevice::ReadOnly), qPrintable(selectionFile.fileName()));
    Selection selection;
    Number level;
    for (const QString &line : QString::fromUtf8(selectionFile.readAll()).split(QLatin1Char('\n'))) {
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString key = words.takeFirst();
        if (key == QLatin1String("level")) {
            level = parseLevel(words.value(0));
            continue;
        }
        // Its texts come from the translation files, which expected_trees reads through the program.
        if (key == QLatin1String("language"))
            QSKIP("a pack in another language");
        QList<int> &list = key == QLatin1String("cvqx") ? selection.cvqx : selection.mpqx;
        for (const QString &w : words)
            list << w.toInt();
    }

    QFile expectedFile(caseDir + QLatin1Char('/') + QLatin1String(layout::kFunctionFolder) + fileName);
    QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(expectedFile.fileName()));
    const QByteArray expected = expectedFile.readAll();

    const QList<FunctionText> first = allFunctions(selection, level);
    const auto it =
        std::find_if(first.begin(), first.end(), [&](const FunctionText &f) { return f.fileName == fileName; });
    QVERIFY2(it != first.end(), qPrintable(fileName));
    const QByteArray actual = fileBytes(it->text);
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));

    // A second generation from the same selection writes the same bytes.
    const QList<FunctionText> second = allFunctions(selection, level);
    QCOMPARE(second.at(int(it - first.begin())).text, it->text);
}

void tst_Functions::chatLine_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QString>("line2");

    // The game rejects an empty text list and would let the later entries
    // inherit the first one's hover text: the list opens with "" as parent.
    QTest::newRow("nothing selected") << QList<int>{} << QList<int>{} << QStringLiteral(R"(tellraw @s [""])");
    QTest::newRow("only 11") << QList<int>{11} << QList<int>{} << chatListLine({kEntry11});
    QTest::newRow("1010 chosen before 1000")
        << QList<int>{} << QList<int>{1010, 1000} << chatListLine({kEntry1010, kEntry1000});
    QTest::newRow("regular entries before multiplier entries")
        << QList<int>{140, 11} << QList<int>{1020} << chatListLine({kEntry140, kEntry11, kEntry1020});
    QTest::newRow("family changed to another level stands at the end")
        << QList<int>{21, 12} << QList<int>{} << chatListLine({kEntry21, kEntry12});
}

void tst_Functions::chatLine()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QString, line2);

    const FunctionText f = TELLRAW(selectionOf(cvqx, mpqx));
    QCOMPARE(f.fileName, QStringLiteral("qx.mcfunction"));
    const QStringList lines = linesOf(f.text);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral(R"(tellraw @s {"text":"当前选择的合约有:","color":"aqua"})"));
    QCOMPARE(lines.at(1), line2);
}

void tst_Functions::chatTrace()
{
    const FunctionText f = TELLRAW(selectionOf({11}, {1000}));
    const QString one = QString::fromUtf8(kEntry11) + QLatin1Char(',');
    const QString two = one + QString::fromUtf8(kEntry1000) + QLatin1Char(',');
    QCOMPARE(f.trace, (QStringList{one, QString(), two, QString()}));
}

// A code without an entry would drop out of the chat list without a word.
void tst_Functions::everySelectableCodeHasAChatEntry_data()
{
    QTest::addColumn<int>("code");
    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        if (!contracts::isCancel(option.code))
            QTest::newRow(option.objectName) << option.code;
    }
}

void tst_Functions::everySelectableCodeHasAChatEntry()
{
    QFETCH(int, code);
    const generate::ChatEntry *entry = generate::findChatEntry(code);
    QVERIFY(entry);
    const Selection selection = contracts::isMultiplier(code) ? selectionOf({}, {code}) : selectionOf({code});
    QVERIFY(linesOf(TELLRAW(selection).text).at(1).contains(QString::fromUtf8(entry->text)));
}

void tst_Functions::dragonAmount_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QString>("amount");
    QTest::newRow("no dragon contract") << QList<int>{} << "0";
    QTest::newRow("101") << QList<int>{101} << "0.5";
    QTest::newRow("102 has no point") << QList<int>{102} << "1";
    QTest::newRow("103") << QList<int>{103} << "1.5";
}

void tst_Functions::dragonAmount()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QString, amount);

    const FunctionText f = DRAGON(selectionOf(cvqx));
    QCOMPARE(f.fileName, QStringLiteral("dragon.mcfunction"));
    const QStringList lines = linesOf(f.text);
    const QStringList plain = linesOf(DRAGON(Selection{}).text);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).endsWith(QStringLiteral(" QX_dragon_health %1 multiply").arg(amount)),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(3).endsWith(QStringLiteral(" QX_dragon_attack %1 multiply").arg(amount)),
             qPrintable(lines.at(3)));
    QCOMPARE(lines.at(1), plain.at(1));
    QCOMPARE(lines.at(2), plain.at(2));
    QCOMPARE(f.trace, QStringList{f.text});
}

void tst_Functions::dragonIgnoresOtherContracts()
{
    QCOMPARE(DRAGON(selectionOf({13, 141, 232}, {1000, 1010, 1020})).text, DRAGON(Selection{}).text);
    QCOMPARE(DRAGON(selectionOf({33, 102, 211}, {1020})).text, DRAGON(selectionOf({102})).text);
}

void tst_Functions::firstload_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("dif");
    QTest::addColumn<QString>("timeOfDay");
    QTest::addColumn<QString>("daylightCycle");
    QTest::addColumn<QStringList>("weather");
    QTest::addColumn<QString>("difficulty");
    QTest::addColumn<QString>("regeneration");
    QTest::addColumn<QString>("keepInventory");

    const QStringList noWeather{QString()};
    const QStringList thunder{QStringLiteral("weather thunder"), QStringLiteral("gamerule doWeatherCycle false")};

    // The rows keep their columns.
    // clang-format off
    QTest::newRow("nothing selected") << QList<int>{} << QList<int>{} << "0"
                                      << "0" << "day" << "true" << noWeather << "easy" << "true" << "false";
    QTest::newRow("thunderstorm, no regeneration, fragile items")
        << QList<int>{172, 65, 132} << QList<int>{} << "9"
        << "9" << "day" << "true" << thunder << "easy" << "false" << "true";
    QTest::newRow("no item loss alone") << QList<int>{} << QList<int>{1020} << "0.0"
                                        << "0" << "day" << "true" << noWeather << "easy" << "true" << "true";
    QTest::newRow("normal difficulty") << QList<int>{141} << QList<int>{} << "1"
                                       << "1" << "day" << "true" << noWeather << "normal" << "true" << "false";
    QTest::newRow("hard difficulty") << QList<int>{142} << QList<int>{} << "2"
                                     << "2" << "day" << "true" << noWeather << "hard" << "true" << "false";
    QTest::newRow("hardcore over normal, level truncated")
        << QList<int>{13, 23, 141} << QList<int>{1010} << "12.6"
        << "12" << "day" << "true" << noWeather << "hard" << "true" << "false";
    QTest::newRow("eternal night before hardcore")
        << QList<int>{13, 23} << QList<int>{1000, 1010} << "16.2"
        << "16" << "18000" << "false" << noWeather << "hard" << "true" << "false";
    QTest::newRow("eternal night after hardcore")
        << QList<int>{13, 23} << QList<int>{1010, 1000} << "16.200000000000003"
        << "16" << "18000" << "false" << noWeather << "hard" << "true" << "false";
    // clang-format on
}

void tst_Functions::firstload()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QString, level);
    QFETCH(QString, dif);
    QFETCH(QString, timeOfDay);
    QFETCH(QString, daylightCycle);
    QFETCH(QStringList, weather);
    QFETCH(QString, difficulty);
    QFETCH(QString, regeneration);
    QFETCH(QString, keepInventory);

    const FunctionText f = FIRSTLOAD(selectionOf(cvqx, mpqx), parseLevel(level));
    QCOMPARE(f.fileName, QStringLiteral("firstload.mcfunction"));
    QCOMPARE(f.trace, QStringList{f.text});
    const QStringList lines = linesOf(f.text);
    // The weather block fills line 29 and pushes the rest down.
    const int shift = weather.size() - 1;
    QCOMPARE(lines.size(), 37 + shift);
    QCOMPARE(lines.at(2), QStringLiteral("scoreboard players set #dif dif ") + dif);
    QCOMPARE(lines.at(21), QStringLiteral("time set day"));
    QCOMPARE(lines.at(24), QStringLiteral("time set ") + timeOfDay);
    QCOMPARE(lines.at(25), QStringLiteral("gamerule doDaylightCycle ") + daylightCycle);
    QCOMPARE(lines.mid(28, weather.size()), weather);
    QCOMPARE(lines.at(31 + shift), QStringLiteral("difficulty ") + difficulty);
    QCOMPARE(lines.at(34 + shift), QStringLiteral("gamerule naturalRegeneration ") + regeneration);
    QCOMPARE(lines.at(36 + shift), QStringLiteral("gamerule keepInventory ") + keepInventory);
}

void tst_Functions::tickPlaceholders_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QString>("zbHp");
    QTest::addColumn<QString>("klHp");
    QTest::addColumn<QString>("zbAt");
    QTest::addColumn<QString>("klAt");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("alHp");
    QTest::addColumn<QString>("alAtk");
    QTest::addColumn<QString>("alSpeed");
    QTest::addColumn<QString>("zbSp");
    QTest::addColumn<QString>("klSp");

    using L = QList<int>;
    // The rows keep their columns.
    // clang-format off
    QTest::newRow("nothing") << L{} << "0.0" << "0.0" << "0.0" << "0.0" << "0" << "0.0" << "0.0" << "0.0" << "0.0" << "0.0";
    QTest::newRow("13 23 33") << L{13, 23, 33} << "1.6" << "1.6" << "0.9" << "0.9" << "3" << "1.6" << "0.9" << "0.75" << "0.75" << "0.75";
    QTest::newRow("75") << L{75} << "1.5" << "1.5" << "1.2" << "1.2" << "4" << "0.0" << "0.0" << "0.0" << "0.0" << "0.0";
    // Power from the written 3.18: 12.72, truncated.
    QTest::newRow("23 75") << L{23, 75} << "1.5" << "1.5" << "3.18" << "3.18" << "12" << "0.0" << "0.9" << "0.0" << "0.0" << "0.0";
    QTest::newRow("13 71") << L{13, 71} << "3.16" << "3.16" << "0.5" << "0.5" << "2" << "1.6" << "0.0" << "0.0" << "0.0" << "0.0";
    QTest::newRow("11 73") << L{11, 73} << "2.2" << "2.2" << "0.8" << "0.8" << "3" << "0.6" << "0.0" << "0.0" << "0.0" << "0.0";
    QTest::newRow("232") << L{232} << "9.0" << "-0.4" << "-0.2" << "6.0" << "24" << "0.0" << "0.0" << "0.0" << "-0.5" << "-0.5";
    // Both speed amounts are exactly 0.125: the tie goes to the even digit.
    QTest::newRow("32 232") << L{32, 232} << "9.0" << "-0.4" << "-0.2" << "6.0" << "24" << "0.0" << "0.0" << "0.5" << "0.12" << "0.12";
    // Skeleton speed exactly 0.625.
    QTest::newRow("31 233") << L{31, 233} << "9.0" << "-0.2" << "-0.1" << "6.0" << "24" << "0.0" << "0.0" << "0.25" << "0.09" << "0.62";
    // Zombie speed 1.5 * 0.7 * 1.5 - 1 lies just below 0.575 in doubles.
    QTest::newRow("32 233") << L{32, 233} << "9.0" << "-0.2" << "-0.1" << "6.0" << "24" << "0.0" << "0.0" << "0.5" << "0.57" << "1.25";
    QTest::newRow("33 233") << L{33, 233} << "9.0" << "-0.2" << "-0.1" << "6.0" << "24" << "0.0" << "0.0" << "0.75" << "1.14" << "1.98";
    QTest::newRow("23 232") << L{23, 232} << "9.0" << "-0.4" << "0.52" << "12.3" << "49" << "0.0" << "0.9" << "0.0" << "-0.5" << "-0.5";
    QTest::newRow("13 23 33 232") << L{13, 23, 33, 232} << "25.0" << "0.56" << "0.52" << "12.3" << "49" << "1.6" << "0.9" << "0.75" << "0.53" << "0.53";
    // clang-format on
}

void tst_Functions::tickPlaceholders()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QString, zbHp);
    QFETCH(QString, klHp);
    QFETCH(QString, zbAt);
    QFETCH(QString, klAt);
    QFETCH(QString, power);
    QFETCH(QString, alHp);
    QFETCH(QString, alAtk);
    QFETCH(QString, alSpeed);
    QFETCH(QString, zbSp);
    QFETCH(QString, klSp);

    const QStringList lines = linesOf(TICK(selectionOf(cvqx)).text);
    QCOMPARE(lines.size(), 82);
    QCOMPARE(amountOf(lines.at(7)), zbHp);
    QCOMPARE(amountOf(lines.at(8)), klHp);
    QCOMPARE(amountOf(lines.at(12)), zbAt);
    QCOMPARE(amountOf(lines.at(13)), klAt);
    QCOMPARE(lines.at(17).section(QLatin1String("lvl:"), 1).section(QLatin1Char('}'), 0, 0), power);
    QCOMPARE(lines.at(21).section(QLatin1Char(' '), -1), QStringLiteral("4"));
    QCOMPARE(amountOf(lines.at(24)), alHp);
    QCOMPARE(amountOf(lines.at(29)), alAtk);
    QCOMPARE(amountOf(lines.at(32)), alSpeed);
    QCOMPARE(amountOf(lines.at(33)), zbSp);
    QCOMPARE(amountOf(lines.at(34)), klSp);
    QCOMPARE(amountOf(lines.at(35)), alSpeed);
}

void tst_Functions::tickLineCount_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("line42");

    QTest::newRow("nothing") << QList<int>{} << QList<int>{} << 82 << QString();
    QTest::newRow("hardcore") << QList<int>{} << QList<int>{1010} << 84 << QString();
    QTest::newRow("creepers, weakness, spiders and hardcore")
        << QList<int>{82, 54, 192} << QList<int>{1010} << 88
        << QStringLiteral("execute as @e[type=creeper] run data merge entity @s {Silent:1b}");
}

void tst_Functions::tickLineCount()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(int, lineCount);
    QFETCH(QString, line42);

    const QStringList lines = linesOf(TICK(selectionOf(cvqx, mpqx)).text);
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.at(41), line42);
    QCOMPARE(lines.last(),
             QStringLiteral(
                 "execute if entity @s[advancements={minecraft:end/kill_dragon=true}] run function common:finish"));
}

void tst_Functions::tickClearOnDeath_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<bool>("cleared");

    // Regression: with 1020 alone the clear wiped the inventory that the
    // no-item-loss contract promises to keep.
    QTest::newRow("no item loss alone keeps the items") << QList<int>{} << QList<int>{1020} << false;
    QTest::newRow("no item loss with fragile items") << QList<int>{132} << QList<int>{1020} << true;
    QTest::newRow("fragile items alone") << QList<int>{132} << QList<int>{} << true;
    QTest::newRow("nothing selected") << QList<int>{} << QList<int>{} << true;
}

void tst_Functions::tickClearOnDeath()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(bool, cleared);

    QStringList lines = linesOf(TICK(selectionOf(cvqx, mpqx)).text);
    QCOMPARE(lines.size(), 82);
    QCOMPARE(lines.at(60), cleared ? QStringLiteral("clear @a[tag=died]") : QString());
    // Neither code touches any other line.
    QStringList plain = linesOf(TICK(Selection{}).text);
    lines.removeAt(60);
    plain.removeAt(60);
    QCOMPARE(lines, plain);
}

void tst_Functions::tickTrace()
{
    const FunctionText f = TICK(selectionOf({32, 233}));
    QCOMPARE(f.fileName, QStringLiteral("tick.mcfunction"));
    QCOMPARE(f.trace, (QStringList{QStringLiteral("-0.1"), QStringLiteral("0.5"), f.text}));
}

// An option without its row would leave the tick as if it were not chosen.
void tst_Functions::everyTickOptionHasAValueRow_data()
{
    QTest::addColumn<int>("code");
    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        if (!contracts::isCancel(option.code) && !kFamiliesNotInTick.contains(contracts::familyKey(option.code)))
            QTest::newRow(option.objectName) << option.code;
    }
}

void tst_Functions::everyTickOptionHasAValueRow()
{
    QFETCH(int, code);
    QVERIFY2(generate::tickValueCodes().contains(code),
             qPrintable(QStringLiteral("no tick value row for %1").arg(code)));
}

// A row for a code no widget carries, or for a family another file writes,
// is a typing error that no selection would show.
void tst_Functions::everyTickValueRowIsATickOption()
{
    for (int code : generate::tickValueCodes()) {
        const contracts::OptionWidget *option = contracts::findOption(code);
        QVERIFY2(option, qPrintable(QString::number(code)));
        QVERIFY2(!contracts::isCancel(code), qPrintable(QString::number(code)));
        QVERIFY2(!kFamiliesNotInTick.contains(contracts::familyKey(code)), qPrintable(QString::number(code)));
    }
}

// A template and its values that do not fit fail in every build, naming
// the file, the line and the name, instead of writing a file with a hole.
void tst_Functions::templateFaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");  // the values given, each "x"
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected");  // the text, or what the error must say

    QTest::newRow("every name filled, a value used twice")
        << QStringList{"a %{one} b", "%{two}%{one}"} << QStringList{"one", "two"} << false << "a x b\nxx";
    QTest::newRow("a name without its value") << QStringList{"first", "give %{zombie_health}"} << QStringList{} << true
                                              << "第 2 行的 %{zombie_health} 没有值";
    QTest::newRow("a misspelt name") << QStringList{"set %{zombie_heath}"} << QStringList{"zombie_health"} << true
                                     << "第 1 行的 %{zombie_heath} 没有值";
    QTest::newRow("a value no line names")
        << QStringList{"plain"} << QStringList{"player_speed"} << true << "值 player_speed 没有一行用到";
    QTest::newRow("a placeholder left open")
        << QStringList{"set %{level"} << QStringList{"level"} << true << "第 1 行的“%{”没有结尾";
}

void tst_Functions::templateFaults()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(bool, fails);
    QFETCH(QString, expected);

    std::vector<QByteArray> bytes;
    for (const QString &line : lines)
        bytes.push_back(line.toUtf8());
    generate::TemplateValues values;
    for (const QString &name : names)
        values.insert(name, QStringLiteral("x"));
    // The template is a list of literal lines in the product; built here from the row.
    const auto fill = [&](auto... at) {
        return generate::fillTemplate("t.mcfunction", {bytes.at(at).constData()...}, values);
    };
    const Result<QString> filled = lines.size() == 1 ? fill(0) : fill(0, 1);
    if (!fails) {
        QVERIFY2(filled, qPrintable(filled.error().message));
        QCOMPARE(filled.value(), expected);
        return;
    }
    QVERIFY(!filled);
    QVERIFY2(filled.error().message.startsWith(QStringLiteral("t.mcfunction 的模板有误：")),
             qPrintable(filled.error().message));
    QVERIFY2(filled.error().message.contains(expected), qPrintable(filled.error().message));
}

QTEST_GUILESS_MAIN(tst_Functions)
#include "tst_functions.moc"
