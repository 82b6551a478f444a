// One press of the generate button through the real window, in a copy of the
// delivered folder: the order of the steps, the forced hard difficulty, the
// archive name, the status view, the files' format, and a refused run
// leaving every file alone.
#include "contracts/selection.h"
#include "layout/packlayout.h"
#include "windowsupport.h"

#include <QtTest>

#include <QLCDNumber>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>

#include <algorithm>

namespace {

using testsupport::readAll;
using windowsupport::WindowFixture;

const QString kFunctions =
    QLatin1String(layout::kPackFolder) + QLatin1Char('/') + QLatin1String(layout::kFunctionFolder);
const QStringList kFunctionFiles = {layout::kChatFile, layout::kDragonFile, layout::kFirstloadFile, layout::kTickFile};

// A copy of the delivered folder and a window on it, shown so the generate
// button has its geometry.
struct Fixture : WindowFixture {
    Fixture() : WindowFixture(QStringLiteral(OSKENDA_DELIVERED_DIR), Base::Copied) { w.show(); }

    QByteArray functionFile(const QString &name) const { return readAll(path(kFunctions + name)); }

    QStringList archives() const
    {
        return QDir(baseFolder()).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    }
};

QStringList fileLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

const QString kPack = QStringLiteral("workspace/datapack/");

// The overlays, each with the function folder of its releases.
const QList<QPair<QString, QString>> kOverlays = {{QStringLiteral("overlay_1_20_5"), QStringLiteral("functions")},
                                                  {QStringLiteral("overlay_1_21"), QStringLiteral("function")},
                                                  {QStringLiteral("overlay_1_21_2"), QStringLiteral("function")},
                                                  {QStringLiteral("overlay_1_21_5"), QStringLiteral("function")},
                                                  {QStringLiteral("overlay_1_21_11"), QStringLiteral("function")}};

bool inOverlay(const QString &path)
{
    return std::any_of(kOverlays.cbegin(), kOverlays.cend(),
                       [&](const auto &overlay) { return path.startsWith(overlay.first + QLatin1Char('/')); });
}

// Below the template pack: the twin tick, which every generation writes
// beside the tick, and each overlay's copy of the four files and the twin,
// which it derives into the archive.
QStringList derivedFiles()
{
    QStringList files{QStringLiteral("data/common/functions/tick_1_17.mcfunction")};
    for (const auto &overlay : kOverlays) {
        for (const QString &name : kFunctionFiles + QStringList{QStringLiteral("tick_1_17.mcfunction")})
            files << QStringLiteral("%1/data/common/%2/%3").arg(overlay.first, overlay.second, name);
    }
    return files;
}

// A function file's text as the window traces it.
QString traced(const QByteArray &file)
{
    return QString::fromUtf8(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

class tst_Generation : public QObject {
    Q_OBJECT
private slots:
    void generation_data();
    void generation();
    void fileFormat_data();
    void fileFormat();
    void derivedCopiesFollowTheSelection_data();
    void derivedCopiesFollowTheSelection();
    void templateEditReachesEveryRelease();
    void earlierOverlayTreesAreNotPacked();
    void conflictLeavesEverythingUntouched();
    void stepsInOrder();
    void onePressOneGeneration();
    void repeatedGenerationIsIdentical();
};

void tst_Generation::generation_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("levelText");
    QTest::addColumn<int>("display");
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QString>("difScore");
    QTest::addColumn<QString>("difficulty");
    QTest::addColumn<bool>("hardChecked");

    using L = QList<int>;
    QTest::newRow("nothing selected") << L{} << "Oskenda0by_Velmaro.zip"
                                      << "0" << 0 << L{} << L{} << "0"
                                      << "easy" << false;
    QTest::newRow("eternal night alone is a double") << L{1000} << "Oskenda0by_Velmaro.zip"
                                                     << "0.0" << 0 << L{} << L{1000} << "0"
                                                     << "easy" << false;
    QTest::newRow("half a level truncated") << L{13, 23, 33, 1000} << "Oskenda13by_Velmaro.zip"
                                            << "13.5" << 13 << L{13, 23, 33} << L{1000} << "13"
                                            << "easy" << false;
    QTest::newRow("level just below 2.1") << L{33, 1020} << "Oskenda2by_Velmaro.zip"
                                          << "2.0999999999999996" << 2 << L{33} << L{1020} << "2"
                                          << "easy" << false;
    QTest::newRow("hardcore forces hard difficulty") << L{33, 1010} << "Oskenda9by_Velmaro.zip"
                                                     << "9.0" << 9 << L{33, 142} << L{1010} << "5"
                                                     << "hard" << true;
    QTest::newRow("hardcore replaces normal difficulty") << L{13, 23, 141, 1010} << "Oskenda14by_Velmaro.zip"
                                                         << "14.4" << 14 << L{13, 23, 142} << L{1010} << "12"
                                                         << "hard" << true;
    QTest::newRow("hardcore replaces easy difficulty") << L{140, 33, 1010} << "Oskenda9by_Velmaro.zip"
                                                       << "9.0" << 9 << L{33, 142} << L{1010} << "5"
                                                       << "hard" << true;
    // The click on the option already held must not move 142 behind 13.
    QTest::newRow("hardcore with hard difficulty held") << L{142, 13, 1010} << "Oskenda9by_Velmaro.zip"
                                                        << "9.0" << 9 << L{142, 13} << L{1010} << "9"
                                                        << "hard" << true;
    QTest::newRow("eternal night before hardcore") << L{13, 23, 1000, 1010} << "Oskenda21by_Velmaro.zip"
                                                   << "21.6" << 21 << L{13, 23, 142} << L{1000, 1010} << "16"
                                                   << "hard" << true;
    // 16.200000000000003 at the first-load step, still 16.
    QTest::newRow("hardcore before eternal night") << L{13, 23, 1010, 1000} << "Oskenda21by_Velmaro.zip"
                                                   << "21.6" << 21 << L{13, 23, 142} << L{1010, 1000} << "16"
                                                   << "hard" << true;
}

void tst_Generation::generation()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, archive);
    QFETCH(QString, levelText);
    QFETCH(int, display);
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QString, difScore);
    QFETCH(QString, difficulty);
    QFETCH(bool, hardChecked);

    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.archives().isEmpty());
    QVERIFY(f.clickCodes(clicks));
    f.generate();

    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为") + levelText);
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(f.w.lcdNumber->intValue(), display);
    QCOMPARE(f.w.selection().cvqx, cvqx);
    QCOMPARE(f.w.selection().mpqx, mpqx);
    QCOMPARE(f.w.radio_allspeed_27->isChecked(), hardChecked);
    // The selection view was rebuilt from the forced lists (it starts empty).
    const Selection expected{cvqx, mpqx};
    if (!clicks.isEmpty())
        QCOMPARE(f.w.textBrowser->toPlainText(), contracts::summaryText(expected, f.state.dictionaries).value());

    const QStringList firstload = fileLines(f.functionFile(QStringLiteral("firstload.mcfunction")));
    QCOMPARE(firstload.size(), 37);
    QCOMPARE(firstload.at(2), QStringLiteral("scoreboard players set #dif dif ") + difScore);
    QCOMPARE(firstload.at(31), QStringLiteral("difficulty ") + difficulty);

    // Packed after the last writer: the archive holds the files as they now are.
    const testsupport::Archive packed = testsupport::readArchive(f.path(archive));
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    for (const QString &name : kFunctionFiles)
        QCOMPARE(packed.data(QStringLiteral("data/common/functions/") + name), f.functionFile(name));
}

// The generated files as the game reads them: UTF-8 without a byte-order
// mark, CR LF between lines and no line break after the last.
void tst_Generation::fileFormat_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &name : kFunctionFiles)
        QTest::newRow(qPrintable(name)) << QStringLiteral("data/common/functions/") + name;
    for (const QString &path : derivedFiles())
        QTest::newRow(qPrintable(path)) << path;
}

void tst_Generation::fileFormat()
{
    QFETCH(QString, file);
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    // Block values in the first-load and tick functions, several multipliers.
    QVERIFY(f.clickCodes({13, 23, 33, 46, 54, 65, 82, 103, 132, 141, 172, 192, 1000, 1020}));
    f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());

    const testsupport::Archive packed = testsupport::readArchive(f.path(f.archives().value(0)));
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    const QByteArray bytes = inOverlay(file) ? packed.asRead(file) : readAll(f.path(kPack + file));
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "starts with a byte-order mark");
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
    QVERIFY2(bytes.contains("\r\n"), "one line only");
    QVERIFY2(bytes.count('\n') == bytes.count("\r\n"), "a line break without CR");
    QVERIFY2(bytes.count('\r') == bytes.count("\r\n"), "a CR without a line break");
    QVERIFY2(!bytes.endsWith('\n'), "ends in a line break");
}

// The later releases' copies are made from this generation's files, not left
// as the template pack delivered them, and packed as written.
void tst_Generation::derivedCopiesFollowTheSelection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");  // how the line begins

    const QString skeletons =
        QStringLiteral("item replace entity @s[type=minecraft:skeleton,tag=!QX_Skeleton_attack] weapon with ");
    QTest::newRow("twin tick") << "data/common/functions/tick_1_17.mcfunction" << 18
                               << skeletons + R"(bow{Enchantments:[{id:"power",lvl:12}]})";
    QTest::newRow("1.20.5 tick") << "overlay_1_20_5/data/common/functions/tick.mcfunction" << 18
                                 << skeletons + R"(bow[enchantments={levels:{"minecraft:power":12}}])";
    QTest::newRow("1.21.5 tick") << "overlay_1_21_5/data/common/function/tick.mcfunction" << 18
                                 << skeletons + R"(bow[enchantments={"minecraft:power":12}])";
    QTest::newRow("1.21 dragon")
        << "overlay_1_21/data/common/function/dragon.mcfunction" << 1
        << "execute as @e[type=minecraft:ender_dragon] at @s run attribute @s generic.max_health "
           "modifier add common:qx_dragon_health 1 add_multiplied_total";
    QTest::newRow("1.21.5 chat")
        << "overlay_1_21_5/data/common/function/qx.mcfunction" << 2
        << R"(tellraw @s ["",{"text":"环境：耐力I ","color":"green","hover_event":{"action":"show_text",)"
           R"("value":{"text":"所有敌对生物生命值提高60%"}}},{"text":"环境：刺激III ")";
    QTest::newRow("1.21.2 first load") << "overlay_1_21_2/data/common/function/firstload.mcfunction" << 3
                                       << "scoreboard players set #dif dif 11";
    QTest::newRow("1.21.11 first load: game rules by their new ids")
        << "overlay_1_21_11/data/common/function/firstload.mcfunction" << 19 << "gamerule send_command_feedback false";
}

void tst_Generation::derivedCopiesFollowTheSelection()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, expected);

    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.clickCodes({11, 23, 75, 102}));
    f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());

    const testsupport::Archive packed = testsupport::readArchive(f.path(f.archives().value(0)));
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    const QByteArray bytes = packed.asRead(file);
    const QString written = fileLines(bytes).value(line - 1);
    QVERIFY2(written.startsWith(expected), qPrintable(written));
    // The twin stands in the folder too, as packed.
    if (!inOverlay(file))
        QCOMPARE(readAll(f.path(kPack + file)), bytes);
    QVERIFY2(!QFileInfo::exists(f.path(kPack + kOverlays.first().first)), "an overlay written to the folder");
}

// The copies are derived from the working folder's own files at each
// generation, so a player's edit of a template file reaches every release.
void tst_Generation::templateEditReachesEveryRelease()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QFile load(f.path(kPack + QStringLiteral("data/common/functions/load.mcfunction")));
    QVERIFY(load.open(QIODevice::Append));
    load.write("gamerule keepInventory true\n");
    load.close();
    f.generate();
    QVERIFY2(f.w.lastGenerationSucceeded(), qPrintable(f.w.textBrowser_2->toPlainText()));

    const testsupport::Archive packed = testsupport::readArchive(f.path(f.archives().value(0)));
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    QVERIFY(
        packed.data(QStringLiteral("data/common/functions/load.mcfunction")).endsWith("gamerule keepInventory true\n"));
    for (const auto &overlay : kOverlays) {
        const QString copy = QStringLiteral("%1/data/common/%2/load.mcfunction").arg(overlay.first, overlay.second);
        const QByteArray expected = overlay.first == QLatin1String("overlay_1_21_11") ? "gamerule keep_inventory true\n"
                                                                                      : "gamerule keepInventory true\n";
        QVERIFY2(packed.asRead(copy).endsWith(expected), qPrintable(copy));
    }
}

// A working folder seeded by an earlier release holds that release's overlay
// trees; the archive holds only the copies derived now.
void tst_Generation::earlierOverlayTreesAreNotPacked()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    const QString stale = kPack + QStringLiteral("overlay_1_21_5/data/common/function/");
    QVERIFY(QDir().mkpath(f.path(stale)));
    for (const char *name : {"load.mcfunction", "removed_since.mcfunction"}) {
        QFile file(f.path(stale + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("say stale\n");
    }
    f.generate();
    QVERIFY2(f.w.lastGenerationSucceeded(), qPrintable(f.w.textBrowser_2->toPlainText()));

    const testsupport::Archive packed = testsupport::readArchive(f.path(f.archives().value(0)));
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    QVERIFY(packed.asRead(QStringLiteral("overlay_1_21_5/data/common/function/load.mcfunction")).startsWith("#"));
    for (const testsupport::ArchiveEntry &entry : packed.entries) {
        QVERIFY2(!entry.name.endsWith(QLatin1String("removed_since.mcfunction")), qPrintable(entry.name));
        QVERIFY2(!entry.data.contains("say stale"), qPrintable(entry.name));
    }
}

void tst_Generation::conflictLeavesEverythingUntouched()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.clickCodes({121}));
    f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives(), QStringList{QStringLiteral("Oskenda1by_Velmaro.zip")});
    const testsupport::Snapshot before = testsupport::snapshot(f.baseFolder());

    // 1.5 would name the same archive, with other function files inside.
    QVERIFY(f.clickCodes({1000}));
    const QString view = f.w.textBrowser->toPlainText();
    f.generate();

    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成出错!：<永夜>与<削弱:失眠>不能同时选择！"));
    QVERIFY(!f.w.lastGenerationSucceeded());
    const testsupport::Snapshot after = testsupport::snapshot(f.baseFolder());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    QCOMPARE(f.w.selection().cvqx, QList<int>{121});
    QCOMPARE(f.w.selection().mpqx, QList<int>{1000});
    QCOMPARE(f.w.lcdNumber->intValue(), 1);
    QCOMPARE(f.w.textBrowser->toPlainText(), view);
}

// Trace lines are the one place where the steps show their order: the chat
// and dragon functions before the forced click, the tick function after it,
// then the level twice.
void tst_Generation::stepsInOrder()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.clickCodes({33, 1010}));
    const QString out = f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());

    const QByteArray qx = f.functionFile(QStringLiteral("qx.mcfunction"));
    QVERIFY(qx.contains("极限x1.8"));
    QVERIFY2(!qx.contains("难度:困难"), "the chat function was written after the forced click");

    const int dragon = out.indexOf(traced(f.functionFile(QStringLiteral("dragon.mcfunction"))) + '\n');
    const int firstLevel = out.indexOf(QStringLiteral("\n5.4\n"));
    const int forced = out.indexOf(QStringLiteral("\n[33, 142] [1010]\n"));
    const int firstload = out.indexOf(traced(f.functionFile(QStringLiteral("firstload.mcfunction"))) + '\n');
    const int tick = out.indexOf(traced(f.functionFile(QStringLiteral("tick.mcfunction"))) + '\n');
    QVERIFY(dragon >= 0);
    QVERIFY(firstLevel > dragon);
    QVERIFY(forced > firstLevel);
    QVERIFY(firstload > forced);
    QVERIFY(tick > firstload);
    QVERIFY2(out.endsWith(QStringLiteral("\n9.0\n9.0\n")), qPrintable(out.right(40)));
}

void tst_Generation::onePressOneGeneration()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.clickCodes({33, 1010}));
    const QString out = f.output.during([&] { QTest::mouseClick(f.w.pushButton, Qt::LeftButton); });
    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为9.0"));
    QCOMPARE(out.count(traced(f.functionFile(QStringLiteral("dragon.mcfunction")))), 1);
    // A second run would start from the forced 142 and write 9.
    QCOMPARE(fileLines(f.functionFile(QStringLiteral("firstload.mcfunction"))).at(2),
             QStringLiteral("scoreboard players set #dif dif 5"));
}

void tst_Generation::repeatedGenerationIsIdentical()
{
    Fixture f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    QVERIFY(f.clickCodes({13, 23, 33, 46, 54, 65, 82, 103, 132, 141, 172, 192, 1000, 1020}));
    f.generate();
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives().size(), 1);
    QVERIFY(f.functionFile(QStringLiteral("firstload.mcfunction"))
                .contains("weather thunder\r\ngamerule doWeatherCycle false"));
    // The archive stores the files' times, which the second run moves on.
    const QStringList archives = f.archives();
    const testsupport::Snapshot first = testsupport::snapshot(f.baseFolder(), archives);
    const QString status = f.w.textBrowser_2->toPlainText();

    f.generate();
    QCOMPARE(f.w.textBrowser_2->toPlainText(), status);
    QCOMPARE(f.archives(), archives);
    const testsupport::Snapshot second = testsupport::snapshot(f.baseFolder(), archives);
    QCOMPARE(second.keys(), first.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        QVERIFY2(second.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" differs")));
}

QTEST_MAIN(tst_Generation)
#include "tst_generation.moc"
