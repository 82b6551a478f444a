#include "nbtwriter.h"
#include "output/archive.h"
#include "output/files.h"
#include "output/generation.h"
#include "testsupport.h"
#include "worlds/install.h"
#include "worlds/packs.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::Snapshot;

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A 1.16.5 level.dat with the world's pack lists.
QByteArray levelDat(const QStringList &enabled, const QStringList &disabled)
{
    nbtwriter::Level level;
    level.name = QStringLiteral("Fixture");
    level.versionName = QStringLiteral("1.16.5");
    level.dataVersion = 2586;
    level.enabled = enabled;
    level.disabled = disabled;
    return nbtwriter::levelDat(level);
}

// --- Fixtures ----------------------------------------------------------------

// What stands in a world's datapacks folder before the install.
enum class Entry {
    Earlier,          // an earlier generation's archive
    Earlier110,       // an archive of release 1.1.0: pack_format 6, no overlays
    EarlierFolder,    // an earlier generation unpacked
    Damaged,          // bytes that are no zip
    UnrelatedFolder,  // another pack with a load function common:load
    UnrelatedZip,     // the same as an archive
};

struct Placed {
    Entry entry;
    QString name;
};

}  // namespace

Q_DECLARE_METATYPE(Placed)
Q_DECLARE_METATYPE(QVector<Placed>)

class tst_WorldInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void recognisesPacksByContent_data();
    void recognisesPacksByContent();
    void installs_data();
    void installs();
    void refusesChangingNothing_data();
    void refusesChangingNothing();
    void refusesAWorldChangedSincePlan();
    void removesWhatACutShortInstallLeft();
    void followsALinkInsideTheWorld();
    void refusesAnEarlierPackItCannotKeep();
    void namesTheDisabledEarlierPack_data();
    void namesTheDisabledEarlierPack();
    void refusesInAMountOfItsOwn_data();
    void refusesInAMountOfItsOwn();

private:
    QString source(const QString &name) const { return m_sources.filePath(name); }
    QString archive() const { return source(QStringLiteral("Oskenda13by_Velmaro.zip")); }
    // The bytes or the tree a placed entry has.
    QString sourceOf(Entry entry) const;
    bool place(const QString &datapacks, const Placed &placed) const;
    // A world with level.dat and data/scoreboard.dat.
    static bool makeWorld(const QString &world, const QByteArray &level = QByteArrayLiteral("level"));

    QTemporaryDir m_sources;
};

namespace {

const QString kUnrelatedLoad = QStringLiteral("say another pack\n");

bool makeUnrelatedPack(const QString &folder)
{
    return writeBytes(folder + QStringLiteral("/pack.mcmeta"),
                      R"({"pack": {"pack_format": 6, "description": "another pack"}})")
        && writeBytes(folder + QStringLiteral("/data/minecraft/tags/functions/load.json"),
                      R"({"values": ["common:load"]})")
        && writeBytes(folder + QStringLiteral("/data/common/functions/load.mcfunction"), kUnrelatedLoad.toUtf8())
        && writeBytes(folder + QStringLiteral("/data/common/functions/tick.mcfunction"), "say tick\n");
}

}  // namespace

void tst_WorldInstall::initTestCase()
{
    QVERIFY(m_sources.isValid());
    const QString delivered = QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack");
    // The archive to install, as a generation packs it.
    QVERIFY(testsupport::copyTree(delivered, source(QStringLiteral("current"))));
    const Status packed = generate::packTemplatePack(source(QStringLiteral("current")), archive());
    QVERIFY2(packed, qPrintable(packed.error().message));
    // An earlier generation: other contracts, so other bytes; also unpacked.
    const QString earlier = source(QStringLiteral("earlier"));
    QVERIFY(testsupport::copyTree(delivered, earlier));
    QVERIFY(writeBytes(earlier + QStringLiteral("/data/common/functions/qx.mcfunction"), "say an earlier run\n"));
    const Status packedEarlier = generate::packTemplatePack(earlier, source(QStringLiteral("earlier.zip")));
    QVERIFY2(packedEarlier, qPrintable(packedEarlier.error().message));
    // 1.1.0's archive: its pack.mcmeta, and no overlays; the description edited by a player.
    const QString old = source(QStringLiteral("1.1.0"));
    QVERIFY(testsupport::copyTree(delivered, old));
    QVERIFY(writeBytes(old + QStringLiteral("/pack.mcmeta"),
                       "\xEF\xBB\xBF{\"pack\": {\"pack_format\": 6, \"description\": \"my own words\"}}"));
    const Status packedOld = generate::packArchive(old, source(QStringLiteral("1.1.0.zip")));
    QVERIFY2(packedOld, qPrintable(packedOld.error().message));
    QVERIFY(makeUnrelatedPack(source(QStringLiteral("unrelated"))));
    const Status packedUnrelated =
        generate::packArchive(source(QStringLiteral("unrelated")), source(QStringLiteral("unrelated.zip")));
    QVERIFY2(packedUnrelated, qPrintable(packedUnrelated.error().message));
    QVERIFY(writeBytes(source(QStringLiteral("damaged.zip")), "PK\x03\x04 cut short"));
}

QString tst_WorldInstall::sourceOf(Entry entry) const
{
    switch (entry) {
    case Entry::Earlier:
        return source(QStringLiteral("earlier.zip"));
    case Entry::Earlier110:
        return source(QStringLiteral("1.1.0.zip"));
    case Entry::EarlierFolder:
        return source(QStringLiteral("earlier"));
    case Entry::Damaged:
        return source(QStringLiteral("damaged.zip"));
    case Entry::UnrelatedFolder:
        return source(QStringLiteral("unrelated"));
    case Entry::UnrelatedZip:
        return source(QStringLiteral("unrelated.zip"));
    }
    return {};
}

bool tst_WorldInstall::place(const QString &datapacks, const Placed &placed) const
{
    const QString from = sourceOf(placed.entry);
    const QString to = datapacks + QLatin1Char('/') + placed.name;
    if (QFileInfo(from).isDir())
        return testsupport::copyTree(from, to);
    return QDir().mkpath(datapacks) && QFile::copy(from, to);
}

bool tst_WorldInstall::makeWorld(const QString &world, const QByteArray &level)
{
    return writeBytes(world + QStringLiteral("/level.dat"), level)
        && writeBytes(world + QStringLiteral("/data/scoreboard.dat"), "scores")
        && writeBytes(world + QStringLiteral("/region/r.0.0.mca"), "chunks");
}

namespace {

// The snapshot with the entries below `prefix` taken out.
Snapshot without(Snapshot entries, const QString &prefix)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.key() == prefix || it.key().startsWith(prefix + QLatin1Char('/')))
            it = entries.erase(it);
        else
            ++it;
    }
    return entries;
}

// The entries below `prefix`, named relative to it.
Snapshot below(const Snapshot &entries, const QString &prefix)
{
    Snapshot found;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.key().startsWith(prefix + QLatin1Char('/')))
            found.insert(it.key().mid(prefix.size() + 1), it.value());
    }
    return found;
}

// The backup folder's time stamp, which the test cannot know, as "<time>".
Snapshot withoutTime(const Snapshot &entries)
{
    static const QRegularExpression stamp(QStringLiteral("^backups/world-[0-9]{8}-[0-9]{6}/"));
    Snapshot out;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        out.insert(QString(it.key()).replace(stamp, QStringLiteral("backups/world-<time>/")), it.value());
    return out;
}

QString describe(const Snapshot &entries)
{
    QStringList lines;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        lines << it.key() + QStringLiteral(" (") + QString::number(it.value().size()) + QStringLiteral(" bytes)");
    return lines.join(QLatin1Char('\n'));
}

#define COMPARE_TREES(actual, expected)                                                                                \
    QVERIFY2((actual) == (expected),                                                                                   \
             qPrintable(QStringLiteral("\nactual:\n") + describe(actual) + QStringLiteral("\nexpected:\n")             \
                        + describe(expected)))

}  // namespace

void tst_WorldInstall::recognisesPacksByContent_data()
{
    QTest::addColumn<QString>("path");  // a source; empty: the delivered pack, edited
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("ours");
    QTest::newRow("a generation's archive") << QStringLiteral("Oskenda13by_Velmaro.zip") << QString() << true;
    QTest::newRow("a generation unpacked") << QStringLiteral("earlier") << QString() << true;
    QTest::newRow("1.1.0's archive, description edited") << QStringLiteral("1.1.0.zip") << QString() << true;
    QTest::newRow("another pack using common:load") << QStringLiteral("unrelated") << QString() << false;
    QTest::newRow("that pack as an archive") << QStringLiteral("unrelated.zip") << QString() << false;
    QTest::newRow("no zip") << QStringLiteral("damaged.zip") << QString() << false;
    QTest::newRow("function folders in the singular") << QString() << "singular" << true;
    QTest::newRow("no QX_pack objective") << QString() << "no objective" << false;
    QTest::newRow("no chat function") << QString() << "no qx" << false;
    QTest::newRow("load tag without common:load") << QString() << "no load tag" << false;
    QTest::newRow("pack.mcmeta without a pack object") << QString() << "no pack object" << false;
}

void tst_WorldInstall::recognisesPacksByContent()
{
    QFETCH(QString, path);
    QFETCH(QString, edit);
    QFETCH(bool, ours);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString pack = source(path);
    if (path.isEmpty()) {
        pack = dir.filePath(QStringLiteral("pack"));
        QVERIFY(testsupport::copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack"), pack));
        const QString functions = pack + QStringLiteral("/data/common/functions");
        if (edit == QLatin1String("singular")) {
            QVERIFY(QDir().rename(functions, pack + QStringLiteral("/data/common/function")));
            QVERIFY(QDir().rename(pack + QStringLiteral("/data/minecraft/tags/functions"),
                                  pack + QStringLiteral("/data/minecraft/tags/function")));
        }
        if (edit == QLatin1String("no objective")) {
            QByteArray load = testsupport::readAll(functions + QStringLiteral("/load.mcfunction"));
            QVERIFY(load.contains("QX_pack"));
            QVERIFY(writeBytes(functions + QStringLiteral("/load.mcfunction"), load.replace("QX_pack", "QX_other")));
        }
        if (edit == QLatin1String("no qx"))
            QVERIFY(QFile::remove(functions + QStringLiteral("/qx.mcfunction")));
        if (edit == QLatin1String("no load tag"))
            QVERIFY(writeBytes(pack + QStringLiteral("/data/minecraft/tags/functions/load.json"),
                               R"({"values": ["other:load"]})"));
        if (edit == QLatin1String("no pack object"))
            QVERIFY(writeBytes(pack + QStringLiteral("/pack.mcmeta"), R"({"pack_format": 6})"));
    }
    const Result<bool> found = worlds::isPackOfThisTool(pack);
    QVERIFY2(found, qPrintable(found.error().message));
    QCOMPARE(found.value(), ours);
}

void tst_WorldInstall::installs_data()
{
    QTest::addColumn<bool>("datapacksFolder");  // the world has one before
    QTest::addColumn<bool>("scoreboard");       // data/scoreboard.dat is there
    QTest::addColumn<QVector<Placed>>("placed");
    QTest::addColumn<QStringList>("earlier");   // what the plan takes out, in order
    QTest::addColumn<bool>("first");            // a first install: no pack of ours that reads
    QTest::addColumn<QVector<Placed>>("kept");  // what replaced/world/ holds before
    // Each earlier pack's copy in replaced/world/ after: "<its name there>=<its name in datapacks>".
    QTest::addColumn<QStringList>("keptAfter");

    using Entries = QVector<Placed>;
    const QString earlierName = QStringLiteral("Oskenda7by_Velmaro.zip");
    const QString same = QStringLiteral("Oskenda13by_Velmaro.zip");
    const QString unpacked = QStringLiteral("Oskenda7by_Velmaro");
    const auto keptAs = [](const QString &kept, const QString &from) { return kept + QLatin1Char('=') + from; };
    QTest::newRow("fresh world, no datapacks folder")
        << false << true << Entries{} << QStringList{} << true << Entries{} << QStringList{};
    QTest::newRow("fresh world, no scoreboard")
        << true << false << Entries{} << QStringList{} << true << Entries{} << QStringList{};
    QTest::newRow("earlier archive") << true << true << Entries{{Entry::Earlier, earlierName}}
                                     << QStringList{earlierName} << false << Entries{}
                                     << QStringList{keptAs(earlierName, earlierName)};
    QTest::newRow("earlier archive of the same level")
        << true << true << Entries{{Entry::Earlier, same}} << QStringList{same} << false << Entries{}
        << QStringList{keptAs(same, same)};
    QTest::newRow("renamed copy") << true << true << Entries{{Entry::Earlier, QStringLiteral("my run.zip")}}
                                  << QStringList{QStringLiteral("my run.zip")} << false << Entries{}
                                  << QStringList{keptAs(QStringLiteral("my run.zip"), QStringLiteral("my run.zip"))};
    QTest::newRow("1.1.0's archive") << true << true << Entries{{Entry::Earlier110, earlierName}}
                                     << QStringList{earlierName} << false << Entries{}
                                     << QStringList{keptAs(earlierName, earlierName)};
    QTest::newRow("unpacked earlier pack")
        << true << true << Entries{{Entry::EarlierFolder, unpacked}} << QStringList{unpacked} << false << Entries{}
        << QStringList{keptAs(unpacked, unpacked)};
    // No pack of ours that reads: the world may never have run one.
    QTest::newRow("damaged archive of our name")
        << true << true << Entries{{Entry::Damaged, QStringLiteral("Oskenda5by_Velmaro.zip")}}
        << QStringList{QStringLiteral("Oskenda5by_Velmaro.zip")} << true << Entries{}
        << QStringList{keptAs(QStringLiteral("Oskenda5by_Velmaro.zip"), QStringLiteral("Oskenda5by_Velmaro.zip"))};
    QTest::newRow("unrelated packs left alone")
        << true << true
        << Entries{{Entry::UnrelatedFolder, QStringLiteral("common tools")},
                   {Entry::UnrelatedZip, QStringLiteral("Oskenda9by_Velmaro.zip")},
                   {Entry::Damaged, QStringLiteral("broken.zip")}}
        << QStringList{} << true << Entries{} << QStringList{};
    QTest::newRow("two earlier packs beside an unrelated one")
        << true << true
        << Entries{{Entry::Earlier, earlierName},
                   {Entry::EarlierFolder, QStringLiteral("unpacked")},
                   {Entry::UnrelatedFolder, QStringLiteral("common tools")}}
        << QStringList{earlierName, QStringLiteral("unpacked")} << false << Entries{}
        << QStringList{keptAs(earlierName, earlierName),
                       keptAs(QStringLiteral("unpacked"), QStringLiteral("unpacked"))};
    QTest::newRow("same bytes kept already")
        << true << true << Entries{{Entry::Earlier, QStringLiteral("copy.zip")}}
        << QStringList{QStringLiteral("copy.zip")} << false << Entries{{Entry::Earlier, earlierName}}
        << QStringList{keptAs(earlierName, QStringLiteral("copy.zip"))};
    QTest::newRow("other bytes kept under the name")
        << true << true << Entries{{Entry::Earlier110, earlierName}} << QStringList{earlierName} << false
        << Entries{{Entry::Earlier, earlierName}}
        << QStringList{keptAs(QStringLiteral("Oskenda7by_Velmaro (2).zip"), earlierName)};
    QTest::newRow("same folder kept already")
        << true << true << Entries{{Entry::EarlierFolder, QStringLiteral("unpacked")}}
        << QStringList{QStringLiteral("unpacked")} << false << Entries{{Entry::EarlierFolder, QStringLiteral("old")}}
        << QStringList{keptAs(QStringLiteral("old"), QStringLiteral("unpacked"))};
}

void tst_WorldInstall::installs()
{
    QFETCH(bool, datapacksFolder);
    QFETCH(bool, scoreboard);
    QFETCH(QVector<Placed>, placed);
    QFETCH(QStringList, earlier);
    QFETCH(bool, first);
    QFETCH(QVector<Placed>, kept);
    QFETCH(QStringList, keptAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("saves/world"));
    const QString working = dir.filePath(QStringLiteral("working"));
    const QString datapacks = world + QStringLiteral("/datapacks");
    const QString keptFolder = working + QStringLiteral("/replaced/world");
    QVERIFY(makeWorld(world));
    if (!scoreboard)
        QVERIFY(QFile::remove(world + QStringLiteral("/data/scoreboard.dat")));
    if (datapacksFolder)
        QVERIFY(QDir().mkpath(datapacks));
    for (const Placed &entry : placed)
        QVERIFY(place(datapacks, entry));
    QVERIFY(QDir().mkpath(working));
    for (const Placed &entry : kept)
        QVERIFY(place(keptFolder, entry));
    const Snapshot worldBefore = testsupport::snapshot(world);
    const Snapshot workingBefore = testsupport::snapshot(working);

    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QStringList planned;
    for (const worlds::PackOfThisTool &pack : plan.value().earlier)
        planned << pack.name;
    QCOMPARE(planned, earlier);
    QCOMPARE(plan.value().firstInstall, first);
    QVERIFY(plan.value().disabledEarlier.isEmpty());

    const auto report = worlds::install(plan.value());
    QVERIFY2(report, qPrintable(report.error().message));

    // The world: the earlier packs gone, the archive's bytes in, nothing else changed.
    Snapshot expectedWorld = worldBefore;
    for (const QString &name : earlier)
        expectedWorld = without(expectedWorld, QStringLiteral("datapacks/") + name);
    expectedWorld.insert(QStringLiteral("datapacks/"), QByteArray());
    expectedWorld.insert(QStringLiteral("datapacks/Oskenda13by_Velmaro.zip"), testsupport::readAll(archive()));
    const Snapshot worldAfter = testsupport::snapshot(world);
    COMPARE_TREES(worldAfter, expectedWorld);
    QCOMPARE(report.value().installed, datapacks + QStringLiteral("/Oskenda13by_Velmaro.zip"));

    // The working folder: what was there, each earlier pack kept, and on a
    // first install the backups.
    Snapshot expectedWorking = workingBefore;
    QStringList keptPaths;
    for (const QString &line : keptAfter) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const QString from = line.section(QLatin1Char('='), 1);
        keptPaths << keptFolder + QLatin1Char('/') + name;
        expectedWorking.insert(QStringLiteral("replaced/"), QByteArray());
        expectedWorking.insert(QStringLiteral("replaced/world/"), QByteArray());
        const Snapshot original = below(worldBefore, QStringLiteral("datapacks/") + from);
        if (original.isEmpty()) {
            expectedWorking.insert(QStringLiteral("replaced/world/") + name,
                                   worldBefore.value(QStringLiteral("datapacks/") + from));
        } else {
            expectedWorking.insert(QStringLiteral("replaced/world/") + name + QLatin1Char('/'), QByteArray());
            for (auto it = original.begin(); it != original.end(); ++it)
                expectedWorking.insert(QStringLiteral("replaced/world/") + name + QLatin1Char('/') + it.key(),
                                       it.value());
        }
    }
    if (first) {
        expectedWorking.insert(QStringLiteral("backups/"), QByteArray());
        expectedWorking.insert(QStringLiteral("backups/world-<time>/"), QByteArray());
        expectedWorking.insert(QStringLiteral("backups/world-<time>/level.dat"), QByteArrayLiteral("level"));
        if (scoreboard) {
            expectedWorking.insert(QStringLiteral("backups/world-<time>/data/"), QByteArray());
            expectedWorking.insert(QStringLiteral("backups/world-<time>/data/scoreboard.dat"),
                                   QByteArrayLiteral("scores"));
        }
        QCOMPARE(report.value().backups.size(), scoreboard ? 2 : 1);
        QVERIFY(report.value().backups.at(0).endsWith(QLatin1String("/level.dat")));
        QVERIFY2(report.value().restore.contains(QFileInfo(report.value().backups.at(0)).path()),
                 qPrintable(report.value().restore));
    } else {
        QVERIFY(report.value().backups.isEmpty());
        QVERIFY(report.value().restore.isEmpty());
    }
    const Snapshot workingAfter = withoutTime(testsupport::snapshot(working));
    COMPARE_TREES(workingAfter, withoutTime(expectedWorking));
    QStringList reported = report.value().keptEarlier;
    reported.sort();
    keptPaths.sort();
    QCOMPARE(reported, keptPaths);

    // What to do next follows whether the game has the world open.
    const QString next = report.value().nextStep;
    QCOMPARE(next.contains(QLatin1String("/reload")), plan.value().open != worlds::OpenState::Closed);
    QCOMPARE(next.contains(QStringLiteral("进入存档")), plan.value().open != worlds::OpenState::Open);

    // Once more: the same archive over itself takes it out, kept once.
    const auto again = worlds::planInstall(archive(), world, working);
    QVERIFY2(again, qPrintable(again.error().message));
    QCOMPARE(again.value().earlier.size(), 1);
    QCOMPARE(again.value().earlier.at(0).name, QStringLiteral("Oskenda13by_Velmaro.zip"));
    QVERIFY(!again.value().firstInstall);
}

void tst_WorldInstall::refusesChangingNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("archive missing") << "archive missing" << int(ErrorKind::Input)
                                     << QStringLiteral("找不到要安装的压缩包");
    QTest::newRow("archive unreadable") << "archive unreadable" << int(ErrorKind::Io) << QStringLiteral("无法读取");
    QTest::newRow("archive of another pack")
        << "unrelated archive" << int(ErrorKind::Input) << QStringLiteral("不是本工具生成的数据包");
    QTest::newRow("no level.dat") << "no level.dat" << int(ErrorKind::Input) << QStringLiteral("里面没有 level.dat");
    QTest::newRow("datapacks is a file") << "datapacks file" << int(ErrorKind::Input)
                                         << QStringLiteral("是一个文件，不是文件夹");
    QTest::newRow("datapacks links out of the world")
        << "datapacks link out" << int(ErrorKind::Input) << QStringLiteral("指向存档之外");
    QTest::newRow("datapacks links to nothing")
        << "datapacks link dangling" << int(ErrorKind::Input) << QStringLiteral("指向的位置不存在");
    QTest::newRow("another pack under the archive's name")
        << "name taken" << int(ErrorKind::Input) << QStringLiteral("但它不是本工具生成的数据包");
    QTest::newRow("datapacks unwritable")
        << "datapacks unwritable" << int(ErrorKind::Io) << QStringLiteral("没有写入权限");
    QTest::newRow("world unwritable, no datapacks")
        << "world unwritable" << int(ErrorKind::Io) << QStringLiteral("没有写入权限");
}

void tst_WorldInstall::refusesChangingNothing()
{
    QFETCH(QString, fixture);
    QFETCH(int, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("saves/world"));
    const QString datapacks = world + QStringLiteral("/datapacks");
    const QString working = dir.filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    QVERIFY(makeWorld(world));
    QString installed = archive();
    if (fixture == QLatin1String("archive missing"))
        installed = dir.filePath(QStringLiteral("Oskenda1by_Velmaro.zip"));
    if (fixture == QLatin1String("unrelated archive"))
        installed = source(QStringLiteral("unrelated.zip"));
    if (fixture == QLatin1String("no level.dat"))
        QVERIFY(QFile::remove(world + QStringLiteral("/level.dat")));
    if (fixture == QLatin1String("datapacks file"))
        QVERIFY(writeBytes(datapacks, "not a folder"));
    if (fixture == QLatin1String("datapacks link out")) {
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("saves/other/datapacks"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("saves/other/datapacks")), datapacks));
    }
    if (fixture == QLatin1String("datapacks link dangling"))
        QVERIFY(QFile::link(world + QStringLiteral("/gone"), datapacks));
    if (fixture == QLatin1String("name taken"))
        QVERIFY(place(datapacks, {Entry::UnrelatedZip, QStringLiteral("Oskenda13by_Velmaro.zip")}));
    const bool unwritable = fixture.endsWith(QLatin1String("unwritable"));
    const bool unreadable = fixture == QLatin1String("archive unreadable");
    if ((unwritable || unreadable) && ::geteuid() == 0)
        QSKIP("root reads and writes any file; refusesInAMountOfItsOwn has a read-only world");
    if (unreadable) {
        installed = dir.filePath(QStringLiteral("Oskenda13by_Velmaro.zip"));
        QVERIFY(QFile::copy(archive(), installed));
        QVERIFY(::chmod(QFile::encodeName(installed).constData(), 0) == 0);
    }
    const QString lockedFolder = fixture.startsWith(QLatin1String("world")) ? world : datapacks;
    if (unwritable) {
        QVERIFY(QDir().mkpath(lockedFolder));
        if (fixture.startsWith(QLatin1String("world")))
            QVERIFY(QDir(datapacks).removeRecursively());
        QVERIFY(::chmod(QFile::encodeName(lockedFolder).constData(), 0555) == 0);
    }
    const Snapshot before = testsupport::snapshot(dir.path());

    const auto plan = worlds::planInstall(installed, world, working);
    if (unwritable)
        ::chmod(QFile::encodeName(lockedFolder).constData(), 0755);
    QVERIFY(!plan);
    QCOMPARE(int(plan.error().kind), kind);
    QVERIFY2(plan.error().message.contains(reason), qPrintable(plan.error().message));
    QCOMPARE(testsupport::snapshot(dir.path()), before);
}

void tst_WorldInstall::refusesAWorldChangedSincePlan()
{
    // Planned as a first install; meanwhile the player put an earlier pack in.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("world"));
    const QString working = dir.filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    QVERIFY(makeWorld(world));
    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QVERIFY(plan.value().firstInstall);
    QVERIFY(place(world + QStringLiteral("/datapacks"), {Entry::Earlier, QStringLiteral("Oskenda7by_Velmaro.zip")}));
    const Snapshot before = testsupport::snapshot(dir.path());
    const auto report = worlds::install(plan.value());
    QVERIFY(!report);
    QVERIFY2(report.error().message.contains(QStringLiteral("在检查之后有了变化")), qPrintable(report.error().message));
    QCOMPARE(testsupport::snapshot(dir.path()), before);
}

void tst_WorldInstall::removesWhatACutShortInstallLeft()
{
    // Killed after the earlier packs were set aside: an archive and a folder
    // under temporary names, and the new archive's temporary file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("world"));
    const QString datapacks = world + QStringLiteral("/datapacks");
    const QString working = dir.filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    QVERIFY(makeWorld(world));
    const QString random = QStringLiteral(".oskenda-0123456789abcdef.tmp");
    QVERIFY(place(datapacks, {Entry::Earlier, QStringLiteral(".Oskenda7by_Velmaro.zip") + random}));
    QVERIFY(place(datapacks, {Entry::EarlierFolder, QStringLiteral(".unpacked") + random}));
    QVERIFY(
        QDir().rename(datapacks + QStringLiteral("/.unpacked") + random + QStringLiteral("/pack.mcmeta"),
                      datapacks + QStringLiteral("/.unpacked") + random + QStringLiteral("/.pack.mcmeta") + random));
    QVERIFY(writeBytes(datapacks + QStringLiteral("/.Oskenda13by_Velmaro.zip") + random, "cut short"));
    QVERIFY(place(datapacks, {Entry::UnrelatedFolder, QStringLiteral("common tools")}));
    const Snapshot before = testsupport::snapshot(world);

    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QVERIFY(plan.value().earlier.isEmpty());
    const auto report = worlds::install(plan.value());
    QVERIFY2(report, qPrintable(report.error().message));
    Snapshot expected = without(before, QStringLiteral("datapacks/.Oskenda7by_Velmaro.zip") + random);
    expected = without(expected, QStringLiteral("datapacks/.unpacked") + random);
    expected = without(expected, QStringLiteral("datapacks/.Oskenda13by_Velmaro.zip") + random);
    expected.insert(QStringLiteral("datapacks/Oskenda13by_Velmaro.zip"), testsupport::readAll(archive()));
    COMPARE_TREES(testsupport::snapshot(world), expected);
}

void tst_WorldInstall::followsALinkInsideTheWorld()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("world"));
    const QString working = dir.filePath(QStringLiteral("working"));
    const QString real = world + QStringLiteral("/packs");
    QVERIFY(QDir().mkpath(working));
    QVERIFY(makeWorld(world));
    QVERIFY(place(real, {Entry::Earlier, QStringLiteral("Oskenda7by_Velmaro.zip")}));
    QVERIFY(QFile::link(QStringLiteral("packs"), world + QStringLiteral("/datapacks")));
    const Snapshot before = testsupport::snapshot(world);
    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QCOMPARE(plan.value().earlier.size(), 1);
    const auto report = worlds::install(plan.value());
    QVERIFY2(report, qPrintable(report.error().message));
    QCOMPARE(report.value().installed,
             QFileInfo(real).canonicalFilePath() + QStringLiteral("/Oskenda13by_Velmaro.zip"));
    Snapshot expected = without(before, QStringLiteral("packs/Oskenda7by_Velmaro.zip"));
    expected.insert(QStringLiteral("packs/Oskenda13by_Velmaro.zip"), testsupport::readAll(archive()));
    COMPARE_TREES(testsupport::snapshot(world), expected);
    QVERIFY(QFileInfo(world + QStringLiteral("/datapacks")).isSymLink());
}

void tst_WorldInstall::refusesAnEarlierPackItCannotKeep()
{
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("world"));
    const QString working = dir.filePath(QStringLiteral("working"));
    const QString unreadable = world + QStringLiteral("/datapacks/Oskenda5by_Velmaro.zip");
    QVERIFY(QDir().mkpath(working));
    QVERIFY(makeWorld(world));
    QVERIFY(place(world + QStringLiteral("/datapacks"), {Entry::Earlier, QStringLiteral("Oskenda7by_Velmaro.zip")}));
    QVERIFY(place(world + QStringLiteral("/datapacks"), {Entry::Earlier, QStringLiteral("Oskenda5by_Velmaro.zip")}));
    const Snapshot before = testsupport::snapshot(world);
    QVERIFY(::chmod(QFile::encodeName(unreadable).constData(), 0) == 0);
    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QCOMPARE(plan.value().earlier.size(), 2);
    QVERIFY(plan.value().earlier.at(0).damaged);
    const auto report = worlds::install(plan.value());
    ::chmod(QFile::encodeName(unreadable).constData(), 0644);
    QVERIFY(!report);
    QCOMPARE(int(report.error().kind), int(ErrorKind::Io));
    QVERIFY2(report.error().message.contains(QDir::toNativeSeparators(unreadable)), qPrintable(report.error().message));
    COMPARE_TREES(testsupport::snapshot(world), before);
}

void tst_WorldInstall::namesTheDisabledEarlierPack_data()
{
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("disabledEarlier");
    QTest::addColumn<bool>("archiveDisabled");
    QTest::newRow("none disabled") << QStringList{} << QStringList{} << false;
    QTest::newRow("the earlier pack disabled")
        << QStringList{QStringLiteral("file/Oskenda7by_Velmaro.zip"), QStringLiteral("file/other.zip")}
        << QStringList{QStringLiteral("Oskenda7by_Velmaro.zip")} << false;
    QTest::newRow("the archive's own name disabled")
        << QStringList{QStringLiteral("file/Oskenda13by_Velmaro.zip")} << QStringList{} << true;
}

// Reads the world's level.dat through the NBT reader.
void tst_WorldInstall::namesTheDisabledEarlierPack()
{
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, disabledEarlier);
    QFETCH(bool, archiveDisabled);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("world"));
    const QString working = dir.filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(working));
    const QByteArray level =
        levelDat({QStringLiteral("vanilla"), QStringLiteral("file/Oskenda7by_Velmaro.zip")}, disabled);
    QVERIFY(!level.isEmpty());
    QVERIFY(makeWorld(world, level));
    QVERIFY(place(world + QStringLiteral("/datapacks"), {Entry::Earlier, QStringLiteral("Oskenda7by_Velmaro.zip")}));
    const auto plan = worlds::planInstall(archive(), world, working);
    QVERIFY2(plan, qPrintable(plan.error().message));
    QCOMPARE(plan.value().disabledEarlier, disabledEarlier);
    QCOMPARE(plan.value().archiveDisabled, archiveDisabled);
    const auto report = worlds::install(plan.value());
    QVERIFY2(report, qPrintable(report.error().message));
    QCOMPARE(report.value().nextStep.contains(QLatin1String("/datapack enable \"file/Oskenda13by_Velmaro.zip\"")),
             archiveDisabled);
}

void tst_WorldInstall::refusesInAMountOfItsOwn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full" << generate::errorReason(ENOSPC);
    QTest::newRow("read-only") << "ro" << QStringLiteral("没有写入权限");
    // The unpacked pack is a mount point, which no rename moves: the archive
    // set aside before it is put back.
    QTest::newRow("a pack that cannot be taken out")
        << "busy" << QStringLiteral("从数据包文件夹里移走：") + generate::errorReason(EBUSY);
}

// The world on a small file system of its own, in a private mount namespace:
// full to the last block, or read-only. The install runs in this program's
// child there, and the world's tree after it is copied out to be compared.
void tst_WorldInstall::refusesInAMountOfItsOwn()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fixture = dir.filePath(QStringLiteral("fixture"));
    const QString mount = dir.filePath(QStringLiteral("world"));
    const QString after = dir.filePath(QStringLiteral("after"));
    const QString working = dir.filePath(QStringLiteral("working"));
    for (const QString &folder : {mount, after, working})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeWorld(fixture));
    QVERIFY(place(fixture + QStringLiteral("/datapacks"), {Entry::Earlier, QStringLiteral("Oskenda7by_Velmaro.zip")}));
    QVERIFY(place(fixture + QStringLiteral("/datapacks"), {Entry::EarlierFolder, QStringLiteral("unpacked")}));

    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=512k oskenda \"$1\" && cp -a \"$2/.\" \"$1/\" || exit 125\n"
        "if [ \"$3\" = full ]; then dd if=/dev/zero of=\"$1/filler\" bs=4096 2>/dev/null; sync; fi\n"
        "if [ \"$3\" = busy ]; then held=\"$1/datapacks/unpacked\"; mv \"$held\" \"$1/.held\" && mkdir \"$held\" &&"
        " mount -t tmpfs -o size=1m inner \"$held\" && cp -a \"$1/.held/.\" \"$held/\" && rm -rf \"$1/.held\" || exit 125; fi\n"
        "if [ \"$3\" = ro ]; then mount -o remount,bind,ro \"$1\" || exit 125; fi\n"
        "echo namespace\n"
        "OSKENDA_WORLDINSTALL_CHILD=1 \"$4\" \"$5\" \"$1\" \"$6\"\n"
        "status=$?\n"
        "rm -f \"$1/filler\"\n"
        "cp -a \"$1/.\" \"$7/\"\n"
        "exit $status\n");
    const testsupport::ProcessRun run =
        testsupport::runProgram(QStringLiteral("unshare"), dir.path(),
                                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                                 QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                                 QStringLiteral("-c"), script, QStringLiteral("sh"), mount, fixture, how,
                                 QCoreApplication::applicationFilePath(), archive(), working, after});
    if (!run.standardOutput.startsWith("namespace\n"))
        QSKIP(qPrintable(QStringLiteral("no private mount namespace here: ") + run.standardError));
    QVERIFY2(run.exitCode == 1, qPrintable(run.standardError + QString::fromUtf8(run.standardOutput)));
    const QString message = QString::fromUtf8(run.standardOutput).section(QLatin1Char('\n'), 1);
    QVERIFY2(message.contains(reason), qPrintable(message));
    COMPARE_TREES(testsupport::snapshot(after), testsupport::snapshot(fixture));
}

// In the child: one install, its outcome on standard output.
static int installOnce(const QStringList &arguments)
{
    const auto plan = worlds::planInstall(arguments.value(1), arguments.value(2), arguments.value(3));
    const auto report = plan ? worlds::install(plan.value()) : Result<worlds::InstallReport>(plan.error());
    std::fputs((report ? QByteArray("installed\n") : report.error().message.toUtf8() + '\n').constData(), stdout);
    return report ? 0 : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("OSKENDA_WORLDINSTALL_CHILD"))
        return installOnce(app.arguments());
    tst_WorldInstall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_worldinstall.moc"
