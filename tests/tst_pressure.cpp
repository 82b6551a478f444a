// Generation under pressure, through the real programs: two runs at once in
// one base folder, a run killed while it packs, a function file cut short by
// a file-size limit, packs past the plain format's limits, too little memory,
// a base folder whose path the file-name encoding cannot hold, replaced
// files that must keep their mode, a file changed while it is packed and a
// lock file that cannot be written.
#include <QtTest>

#include "testsupport.h"

#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

#if defined(__SANITIZE_ADDRESS__)
#define OSKENDA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSKENDA_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using testsupport::copyTree;
using testsupport::readAll;

const QString kPack = QStringLiteral("workspace/datapack");
const QString kFunctionFolder = QStringLiteral("workspace/datapack/data/common/functions");

// Two selections with archives of their own and different function files.
const QStringList kFirst = {"13"};  // level 3
const QString kFirstArchive = QStringLiteral("Oskenda3by_Velmaro.zip");
const QStringList kSecond = {"46"};  // level 6
const QString kSecondArchive = QStringLiteral("Oskenda6by_Velmaro.zip");

struct Run {
    testsupport::ProcessRun process;
    QString status;  // the status view, from the report
};

QString bash()
{
    return QStandardPaths::findExecutable(QStringLiteral("bash"));
}

// The CLI in the base folder with the tokens and "generate"; shellSetup, when
// given, runs in bash first (limits), then the CLI replaces the shell.
Run generate(const QString &base, const QString &reportPath, const QStringList &tokens,
             const QString &shellSetup = QString())
{
    const QStringList arguments = QStringList{"--report", reportPath} + tokens + QStringList{"generate"};
    Run run;
    if (shellSetup.isEmpty()) {
        run.process = testsupport::runProgram(QStringLiteral(OSKENDA_CLI), base, arguments);
    } else {
        run.process = testsupport::runProgram(
            bash(), base,
            QStringList{"-c", shellSetup + QStringLiteral("; exec \"$0\" \"$@\""), QStringLiteral(OSKENDA_CLI)}
                + arguments);
    }
    run.status = QJsonDocument::fromJson(readAll(reportPath)).object().value("status_view").toString();
    return run;
}

// A fresh base folder with what is delivered, and a folder beside it for the
// reports, so that they never change the base folder.
struct Folder {
    QTemporaryDir base;
    QTemporaryDir reports;
    int runs = 0;

    bool make()
    {
        return base.isValid() && reports.isValid() && copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path());
    }
    Run generate(const QStringList &tokens, const QString &shellSetup = QString())
    {
        return ::generate(base.path(), reports.filePath(QStringLiteral("%1.json").arg(++runs)), tokens, shellSetup);
    }
};

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString functionFile(const QString &base, const QString &name)
{
    return base + QLatin1Char('/') + kFunctionFolder + QLatin1Char('/') + name;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Noise that deflate cannot shrink, so packing it takes a while.
QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(15).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

bool makeEmptyFiles(const QString &folder, int count, const QString &suffix = QStringLiteral(".txt"))
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/e%1").arg(i, 5, 10, QLatin1Char('0')) + suffix);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Same entries in the same order with the same bytes, read cleanly.
bool sameContent(const testsupport::Archive &archive, const testsupport::Archive &expected)
{
    if (!archive.problem.isEmpty() || archive.names() != expected.names())
        return false;
    for (int i = 0; i < archive.entries.size(); ++i) {
        if (archive.entries.at(i).data != expected.entries.at(i).data)
            return false;
    }
    return true;
}

// The least address space (in KiB, for ulimit -v) with which the CLI starts
// and clicks an option, found by bisection.
qint64 startupAddressSpace(const QString &base, const QString &program = QStringLiteral(OSKENDA_CLI),
                           const QString &argument = QStringLiteral("13"))
{
    qint64 low = 16 * 1024;         // fails
    qint64 high = 4 * 1024 * 1024;  // starts
    const auto starts = [&](qint64 kib) {
        return testsupport::runProgram(
                   bash(), base, {"-c", QStringLiteral("ulimit -v %1; exec \"$0\" \"$1\"").arg(kib), program, argument})
                   .exitCode
            == 0;
    };
    if (!starts(high))
        return -1;
    while (high - low > 1024) {
        const qint64 middle = (low + high) / 2;
        (starts(middle) ? high : low) = middle;
    }
    return high;
}

enum class Replaced { Archive, FunctionFile };

enum class Change { CutShort, RewrittenInPlace };

// What a program said on standard error, the toolkit's notes aside.
QStringList errorLines(const QString &standardError)
{
    QStringList lines;
    for (const QString &line : standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            lines.append(line);
    }
    return lines;
}

}  // namespace

Q_DECLARE_METATYPE(Replaced)
Q_DECLARE_METATYPE(Change)

class tst_Pressure : public QObject {
    Q_OBJECT
private slots:
    void twoGenerationsAtOnce();
    void folderHeldByAnotherGeneration();
    void functionFileCutShort();
    void killedGenerationLeavesNoTemporary();
    void staleTemporariesOfOwnNamesOnly_data();
    void staleTemporariesOfOwnNamesOnly();
    void packPastPlainZipEntryCount();
    void littleAddressSpace_data();
    void littleAddressSpace();
    void baseFolderPathNotUtf8_data();
    void baseFolderPathNotUtf8();
    void replacedFileKeepsMode_data();
    void replacedFileKeepsMode();
    void fileChangedWhilePacked_data();
    void fileChangedWhilePacked();
    void outOfMemorySaysOneThing_data();
    void outOfMemorySaysOneThing();
    void lockFailureGivesReason_data();
    void lockFailureGivesReason();
};

// The launcher gives every start the same folder, so two windows, or a window
// and a script, may press generate together.
void tst_Pressure::twoGenerationsAtOnce()
{
    constexpr int kRounds = 50;
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString kept = work.filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(kept));

    // What each selection packs when it runs alone.
    QStringList archives;
    for (const auto &[tokens, archive] : {qMakePair(kFirst, kFirstArchive), qMakePair(kSecond, kSecondArchive)}) {
        const QString alone = work.filePath(QStringLiteral("alone-") + archive);
        QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), alone));
        const Run run = generate(alone, work.filePath(QStringLiteral("alone.json")), tokens);
        QVERIFY2(run.process.exitCode == 0, qPrintable(run.status + run.process.standardError));
        archives.append(alone + QLatin1Char('/') + archive);
    }

    const QString base = work.filePath(QStringLiteral("shared"));
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base));
    for (int round = 0; round < kRounds; ++round) {
        QProcess first, second;
        for (QProcess *process : {&first, &second}) {
            process->setWorkingDirectory(base);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
        }
        const QString firstReport = work.filePath(QStringLiteral("first.json"));
        const QString secondReport = work.filePath(QStringLiteral("second.json"));
        first.start(QStringLiteral(OSKENDA_CLI),
                    QStringList{"--report", firstReport} + kFirst + QStringList{"generate"});
        second.start(QStringLiteral(OSKENDA_CLI),
                     QStringList{"--report", secondReport} + kSecond + QStringList{"generate"});
        QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
        for (const auto &[process, report] : {qMakePair(&first, firstReport), qMakePair(&second, secondReport)}) {
            const QString status = QJsonDocument::fromJson(readAll(report)).object().value("status_view").toString();
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(status)));
        }
        for (const QString &archive : {kFirstArchive, kSecondArchive}) {
            const QString target = kept + QStringLiteral("/%1-").arg(round) + archive;
            QVERIFY2(QFile::rename(base + QLatin1Char('/') + archive, target), qPrintable(target));
            archives.append(target);
        }
    }
    // No temporary file is left behind by either.
    QCOMPARE(listing(base), listing(QStringLiteral(OSKENDA_DELIVERED_DIR)));

    const QMap<QString, testsupport::Archive> read = testsupport::readArchives(archives);
    const testsupport::Archive firstAlone = read.value(archives.at(0));
    const testsupport::Archive secondAlone = read.value(archives.at(1));
    QVERIFY2(firstAlone.problem.isEmpty() && secondAlone.problem.isEmpty(), qPrintable(firstAlone.problem));
    QVERIFY(!sameContent(firstAlone, secondAlone));
    int wrong = 0;
    QString firstWrong;
    for (int i = 2; i < archives.size(); ++i) {
        const testsupport::Archive &alone = archives.at(i).endsWith(kFirstArchive) ? firstAlone : secondAlone;
        if (!sameContent(read.value(archives.at(i)), alone) && wrong++ == 0)
            firstWrong = QFileInfo(archives.at(i)).fileName();
    }
    QVERIFY2(wrong == 0,
             qPrintable(QStringLiteral("%1 of %2 archives hold files of the other run, first %3")
                            .arg(wrong)
                            .arg(archives.size() - 2)
                            .arg(firstWrong)));
}

// A generation that does not end within the wait: the second one gives up,
// naming it, before it writes anything.
void tst_Pressure::folderHeldByAnotherGeneration()
{
    Folder f;
    QVERIFY(f.make());
    QVERIFY(f.generate(kFirst).process.exitCode == 0);
    const QByteArray earlierTick = readAll(functionFile(f.base.path(), QStringLiteral("tick.mcfunction")));
    const QByteArray earlierArchive = readAll(f.base.filePath(kFirstArchive));

    // This test stands for the other generation, holding the folder's lock.
    QLockFile other(f.base.filePath(QStringLiteral(".oskenda-generation.lock")));
    QVERIFY(other.tryLock(0));
    const QStringList before = listing(f.base.path());
    const Run refused = f.generate(kSecond);
    QVERIFY2(refused.process.exitCode == 1, qPrintable(refused.status + refused.process.standardError));
    QVERIFY2(refused.status.startsWith(QStringLiteral("生成失败：")), qPrintable(refused.status));
    QVERIFY2(refused.status.contains(QStringLiteral("另一个生成")), qPrintable(refused.status));
    QVERIFY2(refused.status.contains(QCoreApplication::applicationName()), qPrintable(refused.status));
    QVERIFY2(refused.status.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(refused.status));
    QCOMPARE(readAll(functionFile(f.base.path(), QStringLiteral("tick.mcfunction"))), earlierTick);
    QCOMPARE(readAll(f.base.filePath(kFirstArchive)), earlierArchive);
    QCOMPARE(listing(f.base.path()), before);

    // Released, the same press goes through.
    other.unlock();
    const Run after = f.generate(kSecond);
    QVERIFY2(after.process.exitCode == 0, qPrintable(after.status));
    QVERIFY(QFileInfo::exists(f.base.filePath(kSecondArchive)));
}

// A full disk or a size limit that stops a function file half-way must leave
// the earlier complete file, not its first part over the old tail.
void tst_Pressure::functionFileCutShort()
{
    Folder f;
    QVERIFY(f.make());
    const Run first = f.generate(kFirst);
    QVERIFY2(first.process.exitCode == 0, qPrintable(first.status));
    const QString tick = functionFile(f.base.path(), QStringLiteral("tick.mcfunction"));
    const QByteArray earlierTick = readAll(tick);
    const QStringList baseBefore = listing(f.base.path());
    const QStringList functionsBefore = listing(f.base.filePath(kFunctionFolder));

    // 3 KiB: the other three files fit, the tick function (about 3.7 KB) does
    // not. SIGXFSZ ignored, so the write fails with EFBIG as on a full disk.
    QVERIFY(earlierTick.size() > 3072);
    const Run cut = f.generate(kSecond, QStringLiteral("trap '' XFSZ; ulimit -f 3"));
    QVERIFY2(cut.process.exitCode == 1, qPrintable(QString::number(cut.process.exitCode) + cut.status));
    QVERIFY2(cut.status.contains(QDir::toNativeSeparators(tick)), qPrintable(cut.status));
    QVERIFY2(cut.status.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(cut.status));

    QCOMPARE(readAll(tick), earlierTick);
    QCOMPARE(listing(f.base.filePath(kFunctionFolder)), functionsBefore);
    QCOMPARE(listing(f.base.path()), baseBefore);
}

void tst_Pressure::killedGenerationLeavesNoTemporary()
{
    Folder f;
    QVERIFY(f.make());
    QVERIFY(writeBytes(f.base.filePath(kPack + QStringLiteral("/data/large.bin")), noise(48 << 20)));
    const QStringList before = listing(f.base.path());

    // Killed while it writes: the archive's temporary file stands in the
    // base folder, begun but unfinished.
    QString stale;
    for (int attempt = 0; attempt < 5 && stale.isEmpty(); ++attempt) {
        QProcess process;
        process.setWorkingDirectory(f.base.path());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral(OSKENDA_CLI), QStringList(kFirst) << "generate");
        QVERIFY(process.waitForStarted());
        while (stale.isEmpty() && process.state() == QProcess::Running) {
            for (const QString &name : listing(f.base.path())) {
                if (name.startsWith(QLatin1Char('.') + kFirstArchive + QLatin1String(".oskenda-"))
                    && QFileInfo(f.base.filePath(name)).size() > 0)
                    stale = name;
            }
            process.waitForFinished(1);  // also notices the end of the process
        }
        process.kill();
        process.waitForFinished();
        QFile::remove(f.base.filePath(kFirstArchive));
    }
    QVERIFY2(!stale.isEmpty(), "the generation never showed its temporary archive");
    QVERIFY(QFileInfo::exists(f.base.filePath(stale)));

    const Run run = f.generate(kFirst);
    QVERIFY2(run.process.exitCode == 0, qPrintable(run.status + run.process.standardError));
    QStringList expected = QStringList(before) << kFirstArchive;
    expected.sort();
    QCOMPARE(listing(f.base.path()), expected);
    const testsupport::Archive read = testsupport::readArchive(f.base.filePath(kFirstArchive));
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QVERIFY(read.names().contains(QStringLiteral("data/large.bin")));
}

void tst_Pressure::staleTemporariesOfOwnNamesOnly_data()
{
    QTest::addColumn<QString>("path");  // below the base folder
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("removed");

    // The temporaries this program names: hidden, its marker, 16 random hex digits.
    QTest::newRow("a killed run's tick function")
        << kFunctionFolder + "/.tick.mcfunction.oskenda-9f86d081884c7d65.tmp" << false << true;
    QTest::newRow("a killed run's archive of another level")
        << ".Oskenda9by_Velmaro.zip.oskenda-0a1b2c3d4e5f6789.tmp" << false << true;
    QTest::newRow("a killed run's lock file, written beside its name")
        << "..oskenda-generation.lock.oskenda-ffffffff00000000.tmp" << false << true;
    QTest::newRow("an earlier release's lock file, written beside its name")
        << ".oskenda-generation.lock.k3j2a.tmp" << false << true;
    QTest::newRow("a pack file that is not generated")
        << kFunctionFolder + "/.clock.mcfunction.oskenda-9f86d081884c7d65.tmp" << false << false;
    QTest::newRow("another archive's name") << ".notes.zip.oskenda-9f86d081884c7d65.tmp" << false << false;
    QTest::newRow("not our random part") << ".Oskenda3by_Velmaro.zip.oskenda-9F86D081884C7D65.tmp" << false << false;
    QTest::newRow("a random part one digit short")
        << ".Oskenda3by_Velmaro.zip.oskenda-9f86d081884c7d6.tmp" << false << false;
    QTest::newRow("a folder, not a file") << ".Oskenda3by_Velmaro.zip.oskenda-9f86d081884c7d65.tmp" << true << false;

    // Players' own files that look like temporaries: kept, whatever made them.
    QTest::newRow("a player's backup of an archive") << "Oskenda13by_Velmaro.zip.backup.tmp" << false << false;
    QTest::newRow("a player's copy of the tick function")
        << kFunctionFolder + "/tick.mcfunction.orig.tmp" << false << false;
    QTest::newRow("a player's tick function named like an earlier release's temporary")
        << kFunctionFolder + "/tick.mcfunction.k3j2a.tmp" << false << false;
    QTest::newRow("a player's archive named like an earlier release's temporary")
        << "Oskenda9by_Velmaro.zip.zz90.tmp" << false << false;
    QTest::newRow("a player's archive with a capital random part")
        << "Oskenda3by_Velmaro.zip.ABC.tmp" << false << false;
    QTest::newRow("a player's hidden copy with our marker in words")
        << ".Oskenda3by_Velmaro.zip.oskenda-backup.tmp" << false << false;
    QTest::newRow("a player's copy named with our marker, not hidden")
        << "Oskenda3by_Velmaro.zip.oskenda-9f86d081884c7d65.tmp" << false << false;
    QTest::newRow("a player's copy of the lock file") << ".oskenda-generation.lock.tmp" << false << false;
}

// What a killed generation left is removed by the next one, and nothing of
// anybody else's.
void tst_Pressure::staleTemporariesOfOwnNamesOnly()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(bool, removed);

    Folder f;
    QVERIFY(f.make());
    const QString stale = f.base.filePath(path);
    QVERIFY(folder ? QDir().mkpath(stale) : writeBytes(stale, "left behind"));

    const Run run = f.generate(kFirst);
    QVERIFY2(run.process.exitCode == 0, qPrintable(run.status));
    QCOMPARE(QFileInfo::exists(stale), !removed);
    if (!path.startsWith(kPack))
        return;
    const QString archive = f.base.filePath(kFirstArchive);
    QCOMPARE(testsupport::readArchive(archive).names().contains(path.mid(kPack.size() + 1)), !removed);
}

// 70,000 entries: past the 65,535 that a plain end record can count.
void tst_Pressure::packPastPlainZipEntryCount()
{
    constexpr int kEntries = 70000;
    Folder f;
    QVERIFY(f.make());
    int delivered = 0;
    for (QDirIterator it(f.base.filePath(kPack), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        ++delivered;
    }
    QVERIFY(makeEmptyFiles(f.base.filePath(kPack + QStringLiteral("/data/many")), kEntries));

    const Run run = f.generate(kFirst);
    QVERIFY2(run.process.exitCode == 0, qPrintable(run.status + run.process.standardError));
    const QString archive = f.base.filePath(kFirstArchive);
    const testsupport::Archive read = testsupport::readArchive(archive);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    // The overlays hold only the template's files that differ for their releases.
    const int overlayCopies = int(std::count_if(read.entries.cbegin(), read.entries.cend(), [](const auto &entry) {
        return entry.name.startsWith(QLatin1String("overlay_"));
    }));
    QVERIFY(overlayCopies > 0);
    QCOMPARE(read.entries.size(), kEntries + delivered + overlayCopies);
    const QStringList names = read.names();
    QVERIFY(names.contains(QStringLiteral("data/many/e00000.txt")));
    QVERIFY(names.contains(QStringLiteral("data/many/e69999.txt")));
}

void tst_Pressure::littleAddressSpace_data()
{
    QTest::addColumn<bool>("largeFile");  // else `files` empty function files
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("marginMiB");  // address space beyond what start-up needs
    QTest::addColumn<bool>("succeeds");

    // The archive streams through a bounded buffer: the file's size does not matter.
    QTest::newRow("48 MB file within 32 MiB more than start-up") << true << 0 << 32 << true;
    // What the generation holds of the files it reads for the copies does not
    // fit (the archive holds at most 1 MiB of its entries' records, whatever
    // their number): a failure like any other, no crash.
    QTest::newRow("70,000 function files within 4 MiB more than start-up") << false << 70000 << 4 << false;
}

void tst_Pressure::littleAddressSpace()
{
#ifdef OSKENDA_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves terabytes of address space and cannot run under ulimit -v; "
          "the normal build runs this test");
#endif
    QFETCH(bool, largeFile);
    QFETCH(int, files);
    QFETCH(int, marginMiB);
    QFETCH(bool, succeeds);

    Folder f;
    QVERIFY(f.make());
    const qint64 startup = startupAddressSpace(f.base.path());
    QVERIFY2(startup > 0, "the CLI does not start even with 4 GiB of address space");
    if (largeFile)
        QVERIFY(writeBytes(f.base.filePath(kPack + QStringLiteral("/data/large.bin")), noise(48 << 20)));
    else
        QVERIFY(makeEmptyFiles(f.base.filePath(kPack + QStringLiteral("/data/many/functions")), files,
                               QStringLiteral(".mcfunction")));
    const QStringList before = listing(f.base.path());

    const Run run = f.generate(kFirst, QStringLiteral("ulimit -v %1").arg(startup + marginMiB * 1024));
    // -1: a signal (or a sanitizer report) ended it.
    QVERIFY2(run.process.exitCode == (succeeds ? 0 : 1),
             qPrintable(QStringLiteral("exit %1, status \"%2\", %3")
                            .arg(run.process.exitCode)
                            .arg(run.status, run.process.standardError.right(400))));
    if (!succeeds) {
        QVERIFY2(run.status.startsWith(QStringLiteral("生成失败：")), qPrintable(run.status));
        QCOMPARE(listing(f.base.path()), before);
        return;
    }
    const QString archive = f.base.filePath(kFirstArchive);
    const testsupport::Archive read = testsupport::readArchive(archive);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QVERIFY(read.names().contains(QStringLiteral("data/large.bin")));
}

void tst_Pressure::baseFolderPathNotUtf8_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("window") << QStringLiteral(OSKENDA_EXECUTABLE) << 1;
    QTest::newRow("command line") << QStringLiteral(OSKENDA_CLI) << 2;
}

// Every path the programs use is built from the base folder as text; a
// folder name that the file-name encoding cannot hold would name files that
// do not exist.
void tst_Pressure::baseFolderPathNotUtf8()
{
    QFETCH(QString, program);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "基础\xff": a lone 0xFF is never UTF-8. Made, filled and entered by
    // bash, since a QString cannot hold the name.
    const QString script =
        QStringLiteral("base=\"$(printf '%s/\\345\\237\\272\\347\\241\\200\\377' \"$1\")\" && mkdir \"$base\" "
                       "&& cp -R \"$2\"/. \"$base\"/ && cd \"$base\" && exec \"$3\" 13");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const testsupport::ProcessRun run = testsupport::runProgram(
        bash(), dir.path(),
        {"-c", script, QStringLiteral("bash"), dir.path(), QStringLiteral(OSKENDA_DELIVERED_DIR), program}, environment,
        20000);
    // QTemporaryDir cannot remove what it cannot name either.
    const testsupport::ProcessRun removed =
        testsupport::runProgram(bash(), dir.path(), {"-c", "rm -r -- \"$1\"/*", QStringLiteral("bash"), dir.path()});
    QCOMPARE(removed.exitCode, 0);
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + run.standardError));
    QVERIFY2(run.standardError.contains(QStringLiteral("基础文件夹")), qPrintable(run.standardError));
    QVERIFY2(run.standardError.contains(QStringLiteral("UTF-8")), qPrintable(run.standardError));
    QVERIFY2(!run.standardError.contains(QStringLiteral("cvqxdic.json")), qPrintable(run.standardError));
}

void tst_Pressure::replacedFileKeepsMode_data()
{
    QTest::addColumn<Replaced>("replaced");
    QTest::addColumn<int>("mode");
    QTest::newRow("archive kept private") << Replaced::Archive << 0600;
    QTest::newRow("function file kept group-readable") << Replaced::FunctionFile << 0640;
    QTest::newRow("archive made world-writable") << Replaced::Archive << 0666;
}

void tst_Pressure::replacedFileKeepsMode()
{
    QFETCH(Replaced, replaced);
    QFETCH(int, mode);

    Folder f;
    QVERIFY(f.make());
    const QString path = replaced == Replaced::Archive ? f.base.filePath(kFirstArchive)
                                                       : functionFile(f.base.path(), QStringLiteral("tick.mcfunction"));
    QVERIFY(f.generate(kFirst).process.exitCode == 0);
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
    struct stat earlier;
    QVERIFY(::stat(native.constData(), &earlier) == 0);

    // The same file again, written anew.
    QVERIFY(f.generate(kFirst).process.exitCode == 0);
    struct stat after;
    QVERIFY(::stat(native.constData(), &after) == 0);
    QCOMPARE(QString::number(after.st_mode & 07777, 8), QString::number(mode, 8));
}

void tst_Pressure::fileChangedWhilePacked_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("says");  // what the message says of the change

    // A 64 MiB file cut to 10 MiB while it is read gave an entry of neither size.
    QTest::newRow("cut short while it is read") << Change::CutShort << "列出时 67108864 字节，读到";
    QTest::newRow("rewritten in place while it is read") << Change::RewrittenInPlace << "修改时间变了";
}

// What was read is held against what the walk found: a file that changes
// meanwhile fails the generation, naming it, and the earlier archive stays.
void tst_Pressure::fileChangedWhilePacked()
{
    QFETCH(Change, change);
    QFETCH(QString, says);

    Folder f;
    QVERIFY(f.make());
    const QString large = f.base.filePath(kPack + QStringLiteral("/data/large.bin"));
    QVERIFY(writeBytes(large, noise(64 << 20)));
    const Run first = f.generate(kFirst);
    QVERIFY2(first.process.exitCode == 0, qPrintable(first.status));
    const QByteArray earlier = readAll(f.base.filePath(kFirstArchive));
    const QStringList before = listing(f.base.path());

    QProcess process;
    process.setWorkingDirectory(f.base.path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(OSKENDA_CLI), QStringList(kFirst) << "generate");
    QVERIFY(process.waitForStarted());
    // The archive's temporary file has its first bytes once the packing is
    // well into the large file (the pack's other files are far smaller than
    // the write buffer); deflating the rest takes seconds.
    bool changed = false;
    while (!changed && process.state() == QProcess::Running) {
        for (const QString &name : listing(f.base.path())) {
            if (!changed && name.startsWith(QLatin1Char('.') + kFirstArchive + QLatin1String(".oskenda-"))
                && QFileInfo(f.base.filePath(name)).size() > 0) {
                QFile file(large);
                QVERIFY(file.open(QIODevice::ReadWrite));
                if (change == Change::CutShort) {
                    QVERIFY(file.resize(10 << 20));
                } else {
                    QVERIFY(file.seek(40 << 20));
                    QVERIFY(file.write(QByteArray(1 << 20, 'x')) == 1 << 20);
                }
                changed = true;
            }
        }
        process.waitForFinished(1);
    }
    QVERIFY2(changed, "the generation never showed its temporary archive");
    QVERIFY(process.waitForFinished(120000));
    const QString standardError = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1, qPrintable(standardError));
    QVERIFY2(
        standardError.contains(QStringLiteral("生成失败：无法打包文件 \"%1\"").arg(QDir::toNativeSeparators(large))),
        qPrintable(standardError));
    QVERIFY2(standardError.contains(says), qPrintable(standardError));
    QCOMPARE(readAll(f.base.filePath(kFirstArchive)), earlier);
    QCOMPARE(listing(f.base.path()), before);
}

void tst_Pressure::outOfMemorySaysOneThing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("files");    // empty function files added to the pack
    QTest::addColumn<int>("fromKiB");  // the limits tried, from start-up's least
    QTest::addColumn<int>("toKiB");
    QTest::addColumn<QStringList>("said");  // what a run that fails may say, the one line on standard error
    // Start-up is measured with this argument: the window answers --version
    // after its own check of the memory it needs, and shows no window.
    QTest::addColumn<QString>("measuredWith");

    // Parts of the toolkit crash instead of failing when start-up runs out.
    QTest::newRow("command line started without memory")
        << QStringLiteral(OSKENDA_CLI) << 0 << -1024 << -1024 << QStringList{"oskenda-cli：内存不足"} << "13";
    QTest::newRow("window started without memory")
        << QStringLiteral(OSKENDA_EXECUTABLE) << 0 << -1024 << -1024 << QStringList{"oskenda: 内存不足"} << "--version";
    // Memory runs out in zlib, in a system call or in our code. What grows
    // with the pack is what the generation holds of the function files it
    // reads (the archive holds at most 1 MiB of records): at 40,000 of them the
    // line between too little and enough lies inside this range (at some 7 MiB).
    QTest::newRow("40,000 function files at every limit up to 12 MiB above start-up")
        << QStringLiteral(OSKENDA_CLI) << 40000 << 0 << 12 * 1024
        << QStringList{"oskenda-cli：生成失败：内存不足", "oskenda-cli：内存不足"} << "13";
}

// Wherever memory runs out, the run ends with one message that says so;
// nothing crashes and nothing is left behind.
void tst_Pressure::outOfMemorySaysOneThing()
{
#ifdef OSKENDA_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves terabytes of address space and cannot run under ulimit -v; "
          "the normal build runs this test");
#endif
    QFETCH(QString, program);
    QFETCH(int, files);
    QFETCH(int, fromKiB);
    QFETCH(int, toKiB);
    QFETCH(QStringList, said);
    QFETCH(QString, measuredWith);

    Folder f;
    QVERIFY(f.make());
    const qint64 startup = startupAddressSpace(f.base.path(), program, measuredWith);
    QVERIFY2(startup > 0, "the program does not start even with 4 GiB of address space");
    if (files > 0)
        QVERIFY(makeEmptyFiles(f.base.filePath(kPack + QStringLiteral("/data/many/functions")), files,
                               QStringLiteral(".mcfunction")));
    const QStringList before = listing(f.base.path());
    const bool generates = files > 0;

    int failed = 0;
    int succeeded = 0;
    for (int offset = fromKiB; offset <= toKiB; offset += 256) {
        const QString limit = QStringLiteral("ulimit -v %1; exec \"$0\" 13").arg(startup + offset)
            + (generates ? QStringLiteral(" generate") : QString());
        const testsupport::ProcessRun run = testsupport::runProgram(bash(), f.base.path(), {"-c", limit, program},
                                                                    QProcessEnvironment::systemEnvironment(), 20000);
        const QString context = QStringLiteral("%1 KiB above start-up: exit %2, %3")
                                    .arg(offset)
                                    .arg(run.exitCode)
                                    .arg(run.standardError.right(400));
        if (run.exitCode == 0 && generates) {
            ++succeeded;
            QFile::remove(f.base.filePath(kFirstArchive));
            continue;
        }
        QVERIFY2(run.exitCode == 1 || run.exitCode == 2, qPrintable(context));
        const QStringList lines = errorLines(run.standardError);
        QVERIFY2(lines.size() == 1 && said.contains(lines.first()), qPrintable(context));
        QCOMPARE(listing(f.base.path()), before);
        ++failed;
    }
    // The limits tried cross the line between too little and enough.
    QVERIFY(failed > 0);
    QVERIFY(succeeded > 0 || !generates);
}

void tst_Pressure::lockFailureGivesReason_data()
{
    QTest::addColumn<QString>("shellSetup");
    QTest::addColumn<int>("error");

    // A full disk refuses the lock file's bytes the way a file-size limit does.
    QTest::newRow("no room for the lock file's bytes") << "trap '' XFSZ; ulimit -f 0" << EFBIG;
}

// A lock file that cannot be made fails the generation with the system's
// reason, before any file is written.
void tst_Pressure::lockFailureGivesReason()
{
    QFETCH(QString, shellSetup);
    QFETCH(int, error);

    Folder f;
    QVERIFY(f.make());
    QVERIFY(f.generate(kFirst).process.exitCode == 0);
    const testsupport::Snapshot before = testsupport::snapshot(f.base.path());

    // No report: it could not be written either.
    const testsupport::ProcessRun run = testsupport::runProgram(
        bash(), f.base.path(),
        {"-c", shellSetup + QStringLiteral("; exec \"$0\" 46 generate"), QStringLiteral(OSKENDA_CLI)});
    QVERIFY2(run.exitCode == 1, qPrintable(QString::number(run.exitCode) + run.standardError));
    const QString lock = QDir::toNativeSeparators(f.base.filePath(QStringLiteral(".oskenda-generation.lock")));
    QVERIFY2(run.standardError.contains(QStringLiteral("生成失败：无法创建锁文件 \"%1\"：%2")
                                            .arg(lock, QString::fromLocal8Bit(std::strerror(error)))),
             qPrintable(run.standardError));
    QVERIFY2(testsupport::snapshot(f.base.path()) == before, "a file in the base folder changed");
}

QTEST_GUILESS_MAIN(tst_Pressure)
#include "tst_pressure.moc"
