// Faults in the file system during a generation, through the real
// oskenda-cli: one for each part of the core the window hands a step to (the
// function-file writer, the walk of the pack, the archive's writing, the
// lock); the writer's and the archive's own tables in tst_archive hold every
// fault. The same selection was generated once before the fault; the failed
// run must say which path failed and why, and leave the base folder (the
// earlier archive included) and the selection exactly as they were. Then what
// a hostile user may leave in the base folder: stale locks, folder links,
// dictionaries and arguments the programs must refuse before they write.
#include <QtTest>

#include "testsupport.h"

#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

using testsupport::copyTree;
using testsupport::readAll;

const QString kPack = QStringLiteral("workspace/datapack");
const QString kFunctionFolder = QStringLiteral("workspace/datapack/data/common/functions");
// Without the hardcore contract, whose forced difficulty would change the selection.
const QStringList kTokens = {"13", "23", "1000", "1020"};
const QString kArchive = QStringLiteral("Oskenda6by_Velmaro.zip");  // (3 + 3) * 1.5 * 0.7 = 6.3

struct Run {
    testsupport::ProcessRun process;
    QJsonObject report;
};

Run generate(const QString &base, const QString &reportPath)
{
    Run run;
    run.process = testsupport::runProgram(QStringLiteral(OSKENDA_CLI), base,
                                          QStringList{"--report", reportPath} + kTokens + QStringList{"generate"});
    run.report = QJsonDocument::fromJson(readAll(reportPath)).object();
    return run;
}

enum class Fault {
    FunctionFileIsFolder,
    UnconvertibleEdit,
    PackMetaWithoutDescription,
    FunctionFileIsPipe,
    DanglingLink,
    ArchiveNameIsFolder,
    LockIsFolder,
};

enum class Links {
    DataFromOutside,
    BackToPackRoot,
    IntoThePack,
    TwiceToOneFolder,
    CommonFromOutside,
    FunctionsFromOutside,
};

// What the tool itself leaves in the base folder.
enum class OwnFile {
    EarlierArchive,
    Lock,
    Temporary,
};

enum class Refusal {
    LevelBeyondScores,
    ReportNameNotUtf8,
    DictionaryIsPipe,
    ConflictRefused,
    GenerationFailed,
};

const QString kLock = QStringLiteral(".oskenda-generation.lock");
// The lock file and the temporary files it is written in beside its name.
const QStringList lockAndTemporaries = {kLock + QLatin1Char('*'),
                                        QLatin1Char('.') + kLock + QLatin1String(".oskenda-*.tmp")};

// The archive's entries by name, each with its bytes.
QMap<QString, QByteArray> entries(const testsupport::Archive &archive)
{
    QMap<QString, QByteArray> byName;
    for (const testsupport::ArchiveEntry &entry : archive.entries)
        byName.insert(entry.name, entry.data);
    return byName;
}

// A shell runs the CLI, so that an argument can hold bytes no QString holds.
testsupport::ProcessRun runShell(const QString &base, const QString &command, int timeoutMs = 60000)
{
    return testsupport::runProgram(QStandardPaths::findExecutable(QStringLiteral("bash")), base,
                                   {"-c", command, QStringLiteral(OSKENDA_CLI)},
                                   QProcessEnvironment::systemEnvironment(), timeoutMs);
}

// The environment that preloads the shim standing for another file system.
QProcessEnvironment shimmed(const QMap<QString, QString> &settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OSKENDA_FS_SHIM));
    // Preloaded before the sanitizers' runtime, which would otherwise refuse to start.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    for (auto it = settings.begin(); it != settings.end(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// The base folder, the template pack aside: the function files within it
// are rewritten by every run.
testsupport::Snapshot baseFolderContent(const QString &base)
{
    return testsupport::snapshot(base, {QStringLiteral("workspace")});
}

}  // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Links)
Q_DECLARE_METATYPE(OwnFile)
Q_DECLARE_METATYPE(Refusal)

class tst_Faults : public QObject {
    Q_OBJECT
private slots:
    void failedGenerationLeavesEverything_data();
    void failedGenerationLeavesEverything();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void folderLinksPackEachFileOnce_data();
    void folderLinksPackEachFileOnce();
    void ownFilesNeverPacked_data();
    void ownFilesNeverPacked();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void fileSystemWithoutModes_data();
    void fileSystemWithoutModes();
    void lockWithoutHardLinks_data();
    void lockWithoutHardLinks();
};

void tst_Faults::failedGenerationLeavesEverything_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("named");   // the path the status message must name, below the base folder
    QTest::addColumn<QString>("reason");  // and what it must say about it

    QTest::newRow("function file replaced by a folder")
        << Fault::FunctionFileIsFolder << kFunctionFolder + QStringLiteral("/tick.mcfunction") << "Is a directory";
    // The copies for later releases are derived from the pack's files at every generation.
    QTest::newRow("a template line no later release can read")
        << Fault::UnconvertibleEdit << kPack + QStringLiteral("/data/common/functions/load.mcfunction")
        << "第 19 行：游戏规则“disableRaids”";
    // The game refuses such a pack; an archive of it would load nowhere.
    QTest::newRow("pack.mcmeta without a description")
        << Fault::PackMetaWithoutDescription << kPack + QStringLiteral("/pack.mcmeta") << "缺少 pack.description";
    // Opened for writing, it would wait for a reader for ever, holding the lock.
    QTest::newRow("a pipe where a function file goes")
        << Fault::FunctionFileIsPipe << kFunctionFolder + QStringLiteral("/qx.mcfunction") << "它不是普通文件";
    QTest::newRow("dangling link in the pack")
        << Fault::DanglingLink << kPack + QStringLiteral("/data/gone.json") << "No such file or directory";
    QTest::newRow("archive name taken by a folder") << Fault::ArchiveNameIsFolder << kArchive << "它是一个文件夹";
    // No generation left it: not taken for one that is running, not removed.
    QTest::newRow("a folder where the lock file goes") << Fault::LockIsFolder << kLock << "它是一个文件夹";
}

void tst_Faults::failedGenerationLeavesEverything()
{
    QFETCH(Fault, fault);
    QFETCH(QString, named);
    QFETCH(QString, reason);

    QTemporaryDir base;
    QTemporaryDir reports;  // outside the base folder, which must not change
    QVERIFY(base.isValid() && reports.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));

    const Run first = generate(base.path(), reports.filePath(QStringLiteral("first.json")));
    QVERIFY2(first.process.exitCode == 0, qPrintable(first.process.standardError));
    QVERIFY(QFile::exists(base.filePath(kArchive)));

    const auto path = [&](const QString &relative) { return base.filePath(relative); };
    switch (fault) {
    case Fault::FunctionFileIsFolder:
        QVERIFY(QFile::remove(path(named)));
        QVERIFY(QDir().mkdir(path(named)));
        break;
    case Fault::FunctionFileIsPipe:
        QVERIFY(QFile::remove(path(named)));
        QVERIFY(::mkfifo(QFile::encodeName(path(named)).constData(), 0644) == 0);
        break;
    case Fault::LockIsFolder:
        QVERIFY(QDir().mkdir(path(named)));
        break;
    case Fault::UnconvertibleEdit: {
        // A rule that turned around in 1.21.11 has no safe new name.
        QFile file(path(named));
        QVERIFY(file.open(QIODevice::Append));
        file.write("gamerule disableRaids true\n");
        break;
    }
    case Fault::PackMetaWithoutDescription: {
        QFile file(path(named));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"pack": {"pack_format": 6, "supported_formats": [6, 81]}})");
        break;
    }
    case Fault::DanglingLink:
        QVERIFY(QFile::link(base.filePath(QStringLiteral("no such file")), path(named)));
        break;
    case Fault::ArchiveNameIsFolder:
        QVERIFY(QFile::remove(path(named)));
        QVERIFY(QDir().mkdir(path(named)));
        {
            QFile inside(path(named + QStringLiteral("/keep.txt")));
            QVERIFY(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        }
        break;
    }
    const testsupport::Snapshot before = baseFolderContent(base.path());

    const Run failed = generate(base.path(), reports.filePath(QStringLiteral("failed.json")));
    QVERIFY2(failed.process.exitCode == 1,
             qPrintable(QString::number(failed.process.exitCode) + failed.process.standardError));
    const QString status = failed.report.value("status_view").toString();
    QVERIFY2(status.startsWith(QStringLiteral("生成失败：")), qPrintable(status));
    QVERIFY2(status.contains(QDir::toNativeSeparators(path(named))), qPrintable(status));
    QVERIFY2(status.contains(reason), qPrintable(status));

    // No new archive, no temporary file, the earlier archive byte for byte.
    const testsupport::Snapshot after = baseFolderContent(base.path());
    QCOMPARE(after.keys(), before.keys());
    QVERIFY2(after == before, "a file in the base folder changed");

    QCOMPARE(failed.report.value("cvqx"), first.report.value("cvqx"));
    QCOMPARE(failed.report.value("mpqx"), first.report.value("mpqx"));
    QCOMPARE(failed.report.value("checked"), first.report.value("checked"));
}

void tst_Faults::staleLockIsTakenOver_data()
{
    QTest::addColumn<bool>("killed");         // left by a run killed at its lock's flock
    QTest::addColumn<QByteArray>("content");  // else the lock file written here

    // A kill between creating the lock file and writing it, made certain:
    // the run is killed at the flock it takes on its lock.
    QTest::newRow("a run killed at its lock's flock") << true << QByteArray();
    QTest::newRow("emptied lock file") << false << QByteArray();
    QTest::newRow("garbage in the lock file") << false << QByteArrayLiteral("\x00\xff not a lock\n\n\x01");
    // The holder is whoever holds the file, not whoever it names.
    QTest::newRow("a live process named that holds no lock") << false
                                                             << QByteArray::number(QCoreApplication::applicationPid())
            + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// A lock file that no process holds is a killed or broken run's: the next
// generation takes it over at once instead of waiting and failing for good.
void tst_Faults::staleLockIsTakenOver()
{
    QFETCH(bool, killed);
    QFETCH(QByteArray, content);

    QTemporaryDir base;
    QTemporaryDir reports;
    QVERIFY(base.isValid() && reports.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    if (killed) {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty() || testsupport::runProgram(strace, base.path(), {"-o", "/dev/null", "true"}).exitCode != 0)
            QSKIP("strace cannot trace here");
        (void)testsupport::runProgram(strace, base.path(),
                                      {"-f", "-o", "/dev/null", "-e", "trace=flock", "-e", "inject=flock:signal=KILL",
                                       QStringLiteral(OSKENDA_CLI), "13", "generate"});
        const QStringList left = QDir(base.path()).entryList(lockAndTemporaries, QDir::Files | QDir::Hidden);
        QVERIFY2(!left.isEmpty(), "the killed run left nothing of its lock");
    } else {
        QFile lock(base.filePath(kLock));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QCOMPARE(lock.write(content), qint64(content.size()));
    }

    QElapsedTimer took;
    took.start();
    const Run run = generate(base.path(), reports.filePath(QStringLiteral("run.json")));
    QVERIFY2(run.process.exitCode == 0,
             qPrintable(run.report.value("status_view").toString() + run.process.standardError));
    // Taken over, not waited out.
    QVERIFY2(took.elapsed() < 4000, qPrintable(QString::number(took.elapsed())));
    // Nothing of the stale lock stays either.
    QCOMPARE(QDir(base.path()).entryList(lockAndTemporaries, QDir::AllEntries | QDir::Hidden), QStringList());
    const testsupport::Archive archive = testsupport::readArchive(base.filePath(kArchive));
    QVERIFY2(archive.problem.isEmpty(), qPrintable(archive.problem));
}

void tst_Faults::folderLinksPackEachFileOnce_data()
{
    QTest::addColumn<Links>("links");
    QTest::addColumn<QStringList>("added");  // entries beyond those of the pack without links, any one of each row

    // Written through the link, the function files must be packed through it too.
    QTest::newRow("data linked from outside the base folder") << Links::DataFromOutside << QStringList();
    QTest::newRow("a link back up to the pack's root") << Links::BackToPackRoot << QStringList();
    QTest::newRow("a link to a folder inside the pack") << Links::IntoThePack << QStringList();
    QTest::newRow("two links to one folder outside")
        << Links::TwiceToOneFolder << QStringList{"data/extra-1/note.txt", "data/extra-2/note.txt"};
    // The copies for later releases are derived from the files the archive packs, through the link too.
    QTest::newRow("data/common linked from outside") << Links::CommonFromOutside << QStringList();
    QTest::newRow("the function folder linked from outside") << Links::FunctionsFromOutside << QStringList();
}

// A link to a folder is followed when its folder is not packed otherwise, and
// adds nothing when it is: each file of the pack is packed once, none is left
// out, and a link loop ends.
void tst_Faults::folderLinksPackEachFileOnce()
{
    QFETCH(Links, links);
    QFETCH(QStringList, added);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString plain = work.filePath(QStringLiteral("plain"));
    const QString linked = work.filePath(QStringLiteral("linked"));
    const QString outside = work.filePath(QStringLiteral("outside"));
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), plain));
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), linked));
    QVERIFY(QDir().mkpath(outside));
    const QString data = linked + QLatin1Char('/') + kPack + QStringLiteral("/data");

    switch (links) {
    case Links::DataFromOutside:
        QVERIFY(QDir().rename(data, outside + QStringLiteral("/data")));
        QVERIFY(QFile::link(outside + QStringLiteral("/data"), data));
        break;
    case Links::BackToPackRoot:
        QVERIFY(QFile::link(QStringLiteral("../.."), data + QStringLiteral("/common/loop")));
        break;
    case Links::IntoThePack:
        QVERIFY(QFile::link(QStringLiteral("../minecraft"), data + QStringLiteral("/common/alias")));
        break;
    case Links::TwiceToOneFolder: {
        QFile note(outside + QStringLiteral("/note.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("one file, one entry") > 0);
        note.close();
        QVERIFY(QFile::link(outside, data + QStringLiteral("/extra-1")));
        QVERIFY(QFile::link(outside, data + QStringLiteral("/extra-2")));
        break;
    }
    case Links::CommonFromOutside:
        QVERIFY(QDir().rename(data + QStringLiteral("/common"), outside + QStringLiteral("/common")));
        QVERIFY(QFile::link(outside + QStringLiteral("/common"), data + QStringLiteral("/common")));
        break;
    case Links::FunctionsFromOutside:
        QVERIFY(QDir().rename(data + QStringLiteral("/common/functions"), outside + QStringLiteral("/functions")));
        QVERIFY(QFile::link(outside + QStringLiteral("/functions"), data + QStringLiteral("/common/functions")));
        break;
    }

    const Run reference = generate(plain, work.filePath(QStringLiteral("plain.json")));
    const Run run = generate(linked, work.filePath(QStringLiteral("linked.json")));
    QVERIFY2(reference.process.exitCode == 0 && run.process.exitCode == 0,
             qPrintable(run.report.value("status_view").toString() + run.process.standardError));
    const QMap<QString, testsupport::Archive> read =
        testsupport::readArchives({plain + QLatin1Char('/') + kArchive, linked + QLatin1Char('/') + kArchive});
    const testsupport::Archive &expected = read.value(plain + QLatin1Char('/') + kArchive);
    const testsupport::Archive &archive = read.value(linked + QLatin1Char('/') + kArchive);
    QVERIFY2(expected.problem.isEmpty() && archive.problem.isEmpty(), qPrintable(archive.problem));

    QMap<QString, QByteArray> packed = entries(archive);
    QCOMPARE(archive.entries.size(), packed.size());  // no name twice
    int found = 0;
    for (const QString &name : added)
        found += packed.remove(name);
    QCOMPARE(found, added.isEmpty() ? 0 : 1);
    const QMap<QString, QByteArray> wanted = entries(expected);
    QCOMPARE(packed.keys(), wanted.keys());
    QVERIFY2(packed == wanted, "an entry's bytes differ from the pack without links");
}

void tst_Faults::ownFilesNeverPacked_data()
{
    QTest::addColumn<OwnFile>("kind");
    QTest::addColumn<QString>("name");  // in the base folder

    QTest::newRow("an earlier archive") << OwnFile::EarlierArchive << "Oskenda12by_Velmaro.zip";
    // Held by the generation itself while it walks the pack.
    QTest::newRow("the lock file") << OwnFile::Lock << kLock;
    // A killed run's, for a file no generation cleans up after.
    QTest::newRow("a temporary file") << OwnFile::Temporary << ".report.json.oskenda-0123456789abcdef.tmp";
}

// A link in the pack back to the base folder packs the folder's files, but
// never what the tool keeps there: an archive within the archive, the lock,
// a half-written file.
void tst_Faults::ownFilesNeverPacked()
{
    QFETCH(OwnFile, kind);
    QFETCH(QString, name);

    QTemporaryDir base;
    QTemporaryDir reports;
    QVERIFY(base.isValid() && reports.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    QVERIFY(QFile::link(QStringLiteral("../../.."), base.filePath(kPack + QStringLiteral("/data/base"))));
    switch (kind) {
    case OwnFile::EarlierArchive:
    case OwnFile::Temporary: {
        QFile file(base.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("left by the tool") > 0);
        break;
    }
    case OwnFile::Lock:
        break;
    }

    const Run run = generate(base.path(), reports.filePath(QStringLiteral("run.json")));
    QVERIFY2(run.process.exitCode == 0,
             qPrintable(run.report.value("status_view").toString() + run.process.standardError));
    if (kind != OwnFile::Lock)
        QVERIFY(QFile::exists(base.filePath(name)));
    const testsupport::Archive archive = testsupport::readArchive(base.filePath(kArchive));
    QVERIFY2(archive.problem.isEmpty(), qPrintable(archive.problem));
    const QMap<QString, QByteArray> packed = entries(archive);
    // The link was followed: the base folder's other files are packed through it.
    QVERIFY(packed.contains(QStringLiteral("data/base/cvqxdic.json")));
    for (const QString &entry : packed.keys())
        QVERIFY2(QFileInfo(entry).fileName() != name, qPrintable(entry));
}

void tst_Faults::refusedBeforeWriting_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("arguments");  // for bash, after the CLI
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // what standard error must say

    // The pack keeps the level in a scoreboard, which holds 32 bits.
    QTest::newRow("level beyond the game's scores")
        << Refusal::LevelBeyondScores << "13 1000 generate" << 1
        << R"(oskenda-cli：生成失败：词典文件 "muti_mpqxdic.json" 中键 "1000" 的倍率使合约等级 3000000000 超出)";
    // Decoded and encoded again, the name would be another file's.
    QTest::newRow("report name not valid UTF-8")
        << Refusal::ReportNameNotUtf8 << R"sh(--report "$(printf 'r\377.json')" 13 generate)sh" << 2
        << "不是有效的 UTF-8 文本";
    // Opened for reading, it would wait for a writer before any window exists.
    QTest::newRow("a pipe in a dictionary's place")
        << Refusal::DictionaryIsPipe << "13 generate" << 2 << "cvqxdic.json\"：它不是普通文件";
    QTest::newRow("a refused generation says why")
        << Refusal::ConflictRefused << "121 1000 generate" << 1 << "oskenda-cli：生成出错!：";
    QTest::newRow("a failed generation says why")
        << Refusal::GenerationFailed << "13 generate" << 1 << "oskenda-cli：生成失败：无法写入文件";
}

// Refused before anything is written, with the reason on standard error; the
// base folder stays as it was.
void tst_Faults::refusedBeforeWriting()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    const auto path = [&](const QString &relative) { return base.filePath(relative); };
    switch (refusal) {
    case Refusal::LevelBeyondScores: {
        QFile factors(path(QStringLiteral("muti_mpqxdic.json")));
        QVERIFY(factors.open(QIODevice::WriteOnly | QIODevice::Truncate));
        factors.write(R"({"1000": 1e9, "1010": 1.8, "1020": 0.7})");
        break;
    }
    case Refusal::DictionaryIsPipe:
        QVERIFY(QFile::remove(path(QStringLiteral("cvqxdic.json"))));
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("cvqxdic.json"))).constData(), 0644) == 0);
        break;
    case Refusal::GenerationFailed:
        QVERIFY(QDir(path(kFunctionFolder)).removeRecursively());
        break;
    case Refusal::ReportNameNotUtf8:
    case Refusal::ConflictRefused:
        break;
    }
    // A pipe is never read here either.
    const QStringList unread =
        refusal == Refusal::DictionaryIsPipe ? QStringList{QStringLiteral("cvqxdic.json")} : QStringList();
    const testsupport::Snapshot before = testsupport::snapshot(base.path(), unread);

    const testsupport::ProcessRun run = runShell(base.path(), QStringLiteral("exec \"$0\" ") + arguments, 20000);
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + run.standardError));
    QVERIFY2(run.standardError.contains(message), qPrintable(run.standardError));
    const testsupport::Snapshot after = testsupport::snapshot(base.path(), unread);
    QCOMPARE(after.keys(), before.keys());
    QVERIFY2(after == before, "a file in the base folder changed");
}

void tst_Faults::fileSystemWithoutModes_data()
{
    QTest::addColumn<int>("error");  // what fchmod fails with there

    QTest::newRow("FUSE FAT mount: fchmod not implemented") << ENOSYS;
    QTest::newRow("fchmod not supported") << EOPNOTSUPP;
}

// A replaced file keeps the earlier one's mode where the file system keeps
// modes; where it keeps none, the generation goes on without.
void tst_Faults::fileSystemWithoutModes()
{
    QFETCH(int, error);

    QTemporaryDir base;
    QTemporaryDir reports;
    QVERIFY(base.isValid() && reports.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    const Run first = generate(base.path(), reports.filePath(QStringLiteral("first.json")));
    QVERIFY2(first.process.exitCode == 0, qPrintable(first.process.standardError));
    const QString firstArchive = reports.filePath(QStringLiteral("first.zip"));
    QVERIFY(QFile::copy(base.filePath(kArchive), firstArchive));

    // Every function file and the archive are replaced this time.
    const QString report = reports.filePath(QStringLiteral("again.json"));
    const testsupport::ProcessRun again = testsupport::runProgram(
        QStringLiteral(OSKENDA_CLI), base.path(), QStringList{"--report", report} + kTokens + QStringList{"generate"},
        shimmed({{QStringLiteral("OSKENDA_SHIM_FCHMOD"), QString::number(error)}}));
    QVERIFY2(again.exitCode == 0,
             qPrintable(QJsonDocument::fromJson(readAll(report)).object().value("status_view").toString()
                        + again.standardError));
    const QMap<QString, testsupport::Archive> read = testsupport::readArchives({firstArchive, base.filePath(kArchive)});
    const testsupport::Archive before = read.value(firstArchive);
    const testsupport::Archive after = read.value(base.filePath(kArchive));
    QVERIFY2(after.problem.isEmpty(), qPrintable(after.problem));
    QCOMPARE(entries(after), entries(before));
    QCOMPARE(QDir(base.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_Faults::lockWithoutHardLinks_data()
{
    QTest::addColumn<int>("error");  // what link fails with there

    QTest::newRow("exFAT: link refused") << EPERM;
    QTest::newRow("link not supported") << EOPNOTSUPP;
}

// Where the lock file cannot be linked into place it stands under its name
// before it is locked. A second generation that comes upon it then and judges
// it stale must not leave the first believing it holds the lock.
void tst_Faults::lockWithoutHardLinks()
{
    QFETCH(int, error);

    QTemporaryDir base;
    QTemporaryDir reports;
    QVERIFY(base.isValid() && reports.isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    const QMap<QString, QString> noLinks{{QStringLiteral("OSKENDA_SHIM_LINK"), QString::number(error)}};
    QMap<QString, QString> pausing = noLinks;
    pausing.insert(QStringLiteral("OSKENDA_SHIM_PAUSE_LOCK"), QStringLiteral("1"));

    // The first generation stops just before it locks its lock file.
    QProcess first;
    first.setWorkingDirectory(base.path());
    first.setProcessEnvironment(shimmed(pausing));
    first.setReadChannel(QProcess::StandardError);
    const QString firstReport = reports.filePath(QStringLiteral("first.json"));
    first.start(QStringLiteral(OSKENDA_CLI), QStringList{"--report", firstReport} + kTokens + QStringList{"generate"});
    QByteArray said;
    while (!said.contains("shim: at the lock\n") && first.waitForReadyRead(60000))
        said += first.readAllStandardError();
    QVERIFY2(said.contains("shim: at the lock\n"), said.constData());

    // A second one runs meanwhile, then this test holds the lock.
    const Run second = [&] {
        Run run;
        const QString report = reports.filePath(QStringLiteral("second.json"));
        run.process = testsupport::runProgram(QStringLiteral(OSKENDA_CLI), base.path(),
                                              QStringList{"--report", report} + kTokens + QStringList{"generate"},
                                              shimmed(noLinks));
        run.report = QJsonDocument::fromJson(readAll(report)).object();
        return run;
    }();
    QVERIFY2(second.process.exitCode == 0,
             qPrintable(second.report.value("status_view").toString() + second.process.standardError));
    QLockFile held(base.filePath(kLock));
    QVERIFY(held.tryLock(0));

    // The first goes on: the lock is this test's, so it waits and gives up.
    first.write("x");
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(60000));
    const QString status = QJsonDocument::fromJson(readAll(firstReport)).object().value("status_view").toString();
    QVERIFY2(first.exitStatus() == QProcess::NormalExit && first.exitCode() == 1,
             qPrintable(QString::number(first.exitCode()) + status));
    QVERIFY2(status.contains(QStringLiteral("另一个生成")), qPrintable(status));
}

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
