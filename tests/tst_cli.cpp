// Runs the real oskenda-cli in a fresh copy of what is delivered, the way a
// script would, and checks what it leaves behind.
#include <QtTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nbtwriter.h"
#include "testsupport.h"

namespace {

using testsupport::copyTree;
using testsupport::readAll;

const QString kFunctionFolder = QStringLiteral("workspace/datapack/data/common/functions");
const QStringList kFunctionFiles = {"qx.mcfunction", "dragon.mcfunction", "firstload.mcfunction", "tick.mcfunction"};
const QString kUsage = QStringLiteral("用法：oskenda-cli [--report FILE] TOKEN...");

// Every file under the folder, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    return testsupport::filesOf(testsupport::snapshot(folder));
}

using Run = testsupport::ProcessRun;

Run runCli(const QString &workingDirectory, const QStringList &arguments,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return testsupport::runProgram(QStringLiteral(OSKENDA_CLI), workingDirectory, arguments, environment);
}

QJsonObject readReport(const QString &path)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("report %s: %s", qPrintable(path), qPrintable(error.errorString()));
    return document.object();
}

QString dictionaryName(const QString &base, const QString &file, const QString &key)
{
    return QJsonDocument::fromJson(readAll(base + QLatin1Char('/') + file)).object().value(key).toString();
}

QStringList archivesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files);
}

}  // namespace

class tst_Cli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void generatesPackEndToEnd();
    void usageErrorTouchesNothing_data();
    void usageErrorTouchesNothing();
    void helpPrintsUsage();
    void exitStatusFollowsLastGeneration_data();
    void exitStatusFollowsLastGeneration();
    void conflictIsRefusedWithoutWriting();
    void failedGenerationExitsWithOne();
    void startupFailureNamesFile();
    void reportIntoMissingFolderExitsTwo();
    void reportIntoFifoIsWrittenInPlace();
    void reportIntoDeviceIsWrittenInPlace_data();
    void reportIntoDeviceIsWrittenInPlace();
    void choosesOffscreenByItself();
    void needsNoDisplayLibraries();
    void packMetaDeclaresThisRelease_data();
    void packMetaDeclaresThisRelease();
    void identityFollowsThePackedFiles_data();
    void identityFollowsThePackedFiles();
    void listsWorlds_data();
    void listsWorlds();
    void installsIntoAWorld_data();
    void installsIntoAWorld();
    void messagesFollowTheLocale_data();
    void messagesFollowTheLocale();
    void listsCodes_data();
    void listsCodes();
    void packLanguageSpeaksInTheFolder_data();
    void packLanguageSpeaksInTheFolder();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    QStringList functionFolderListing() const { return filesUnder(path(kFunctionFolder)); }
    // A home with one world of the official launcher's, and settings of its own.
    QProcessEnvironment worldsEnvironment() const;
    QString world() const { return path(QStringLiteral("home/.minecraft/saves/Challenge")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Cli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), m_dir->path()));
}

void tst_Cli::cleanup()
{
    m_dir.reset();
}

void tst_Cli::generatesPackEndToEnd()
{
    const Run run = runCli(m_dir->path(), {"--report", "report.json", "13", "23", "33", "1000", "generate"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    // The toolkit may note its own settings there; ours would begin with the program's name.
    QVERIFY2(!run.standardError.contains(QLatin1String("oskenda-cli")), qPrintable(run.standardError));

    const QJsonObject report = readReport(path(QStringLiteral("report.json")));
    QCOMPARE(report.keys(), QStringList({"checked", "cvqx", "level_display", "mpqx", "selection_view", "status_view"}));
    QCOMPARE(report.value("cvqx").toArray(), QJsonArray({13, 23, 33}));
    QCOMPARE(report.value("mpqx").toArray(), QJsonArray({1000}));
    QCOMPARE(report.value("level_display").toInt(-1), 13);
    QCOMPARE(report.value("status_view").toString(), QStringLiteral("生成成功!\n您的合约等级为13.5"));
    const QString base = m_dir->path();
    const auto family = [&](const char *key) { return dictionaryName(base, "cvqxdic.json", key); };
    QCOMPARE(report.value("selection_view").toString(),
             QStringLiteral("常规合约\n您选择了：\n%1+3\n%2+3\n%3+3\n\n倍率合约\n您选择了：\n%4*1.5\n")
                 .arg(family("10"), family("20"), family("30"), dictionaryName(base, "mpqxdic.json", "1000")));

    // The chosen options, then the cancel option of every other family, in
    // the order of the form.
    const QStringList checked = {"checkBox",
                                 "radio_allhp_3",
                                 "radio_allatk_3",
                                 "radio_allspeed_3",
                                 "button_allspeed_2",
                                 "button_allspeed_3",
                                 "battle_cancle",
                                 "button_allspeed_4",
                                 "button_allspeed_5",
                                 "button_allspeed_7",
                                 "button_allspeed_8",
                                 "button_cantinwatercancle",
                                 "button_cantsleepcancle",
                                 "button_itemmakeuneasycancle",
                                 "button_allspeed_10",
                                 "button_allspeed_11",
                                 "button_allspeed_12",
                                 "button_allraincancle",
                                 "button_allspeed_13",
                                 "button_allspeed_14",
                                 "button_allspeed_15",
                                 "button_diedimprovecancle"};
    QStringList reported;
    for (const QJsonValue &name : report.value("checked").toArray())
        reported.append(name.toString());
    QCOMPARE(reported, checked);

    const QByteArray firstload = readAll(path(kFunctionFolder + QStringLiteral("/firstload.mcfunction")));
    QVERIFY(firstload.contains("\r\nscoreboard players set #dif dif 13\r\n"));
    QVERIFY(firstload.contains("\r\ntime set 18000\r\n"));

    QCOMPARE(archivesIn(base), QStringList{"Oskenda13by_Velmaro.zip"});
    const testsupport::Archive archive = testsupport::readArchive(path(QStringLiteral("Oskenda13by_Velmaro.zip")));
    QVERIFY2(archive.problem.isEmpty(), qPrintable(archive.problem));
    // The folder's files as they stand, then the overlays' copies, which exist in the archive alone.
    QStringList names;
    int overlayCopies = 0;
    for (const testsupport::ArchiveEntry &entry : archive.entries) {
        QCOMPARE(entry.method, 8);  // deflate
        if (entry.name.startsWith(QLatin1String("overlay_"))) {
            QVERIFY2(!QFileInfo::exists(path(QStringLiteral("workspace/datapack/") + entry.name)),
                     qPrintable(entry.name));
            ++overlayCopies;
            continue;
        }
        names.append(entry.name);
        QCOMPARE(entry.data, readAll(path(QStringLiteral("workspace/datapack/") + entry.name)));
    }
    names.sort();
    QCOMPARE(names, filesUnder(path(QStringLiteral("workspace/datapack"))));
    // Each copy is one its releases would otherwise read differently, and
    // 1.21 reads every function of the base under the singular folder.
    QVERIFY(overlayCopies > 0);
    for (const testsupport::ArchiveEntry &entry : archive.entries) {
        if (entry.name.startsWith(QLatin1String("overlay_")))
            QVERIFY2(archive.asRead(entry.name, false) != entry.data, qPrintable(entry.name));
    }
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("data/common/functions/")))
            QVERIFY2(archive.contains(QStringLiteral("overlay_1_21/data/common/function/") + name.mid(22)),
                     qPrintable(name));
    }
    for (const QString &name : kFunctionFiles)
        QVERIFY2(names.contains(QStringLiteral("data/common/functions/") + name), qPrintable(name));
    // The identity file, written at packing time, is in the folder as the archive holds it (compared above).
    QVERIFY(names.contains(QStringLiteral("data/common/functions/identity.mcfunction")));
    QVERIFY(archive.data(QStringLiteral("data/common/functions/identity.mcfunction"))
                .startsWith("scoreboard players set #id QX_pack "));

    // Standard output holds the window's trace lines, ending with the level of the success message.
    const QList<QByteArray> lines = run.standardOutput.split('\n');
    QVERIFY(lines.contains("[13, 23, 33] [1000]"));
    QCOMPARE(run.standardOutput.right(6), QByteArray("\n13.5\n"));
}

void tst_Cli::usageErrorTouchesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");  // what the one line on standard error must name

    QTest::newRow("code that no widget carries") << QStringList{"13", "110", "generate"} << "110";
    QTest::newRow("family key is no option") << QStringList{"13", "10", "generate"} << "10";
    QTest::newRow("bad token after generate") << QStringList{"generate", "110"} << "110";
    QTest::newRow("unknown word") << QStringList{"13", "foo", "generate"} << "foo";
    QTest::newRow("unknown option") << QStringList{"--verbose", "13", "generate"} << "--verbose";
    QTest::newRow("generate in capitals") << QStringList{"GENERATE"} << "GENERATE";
    // Option codes are plain decimal digits: no second spelling of a code.
    QTest::newRow("code with a plus sign") << QStringList{"+13", "generate"} << "+13";
    QTest::newRow("code with a leading zero") << QStringList{"013", "generate"} << "013";
    QTest::newRow("code with a line break after it") << QStringList{"13\n", "generate"} << "13\\n";
    QTest::newRow("code with a space after it") << QStringList{"13 ", "generate"} << "13 ";
    QTest::newRow("negative code") << QStringList{"-13", "generate"} << "-13";
    QTest::newRow("no token") << QStringList{} << "TOKEN";
    QTest::newRow("report only") << QStringList{"--report", "late.json"} << "TOKEN";
    QTest::newRow("report without file") << QStringList{"13", "generate", "--report"} << "--report";
    QTest::newRow("report twice") << QStringList{"--report", "a.json", "--report", "late.json", "generate"}
                                  << "--report";
    QTest::newRow("pack language without a language")
        << QStringList{"13", "generate", "--pack-language"} << "--pack-language";
    QTest::newRow("pack language without a translation")
        << QStringList{"--pack-language", "fr", "13", "generate"} << "“fr”";
    QTest::newRow("pack language twice") << QStringList{"--pack-language", "en", "--pack-language", "zh", "13",
                                                        "generate"}
                                         << "--pack-language";
}

void tst_Cli::usageErrorTouchesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QStringList before = functionFolderListing();

    const Run run = runCli(m_dir->path(), QStringList{"--report", "report.json"} + arguments);
    QCOMPARE(run.exitCode, 2);
    const QStringList lines = run.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(kUsage), qPrintable(lines.first()));
    // Nothing was clicked: a click would have written a trace line.
    QCOMPARE(run.standardOutput, QByteArray());
    QVERIFY(!QFile::exists(path(QStringLiteral("report.json"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("late.json"))));
    QCOMPARE(archivesIn(m_dir->path()), QStringList());
    QCOMPARE(functionFolderListing(), before);
}

void tst_Cli::helpPrintsUsage()
{
    const Run run = runCli(m_dir->path(), {"13", "--help", "generate"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.standardOutput).startsWith(kUsage + QLatin1Char('\n')),
             run.standardOutput.constData());
    QCOMPARE(run.standardError, QString());
    QCOMPARE(archivesIn(m_dir->path()), QStringList());
}

void tst_Cli::exitStatusFollowsLastGeneration_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("status");  // how the status view begins

    QTest::newRow("clicks only") << QStringList{"13", "1000"} << 0 << "";
    QTest::newRow("empty selection generates") << QStringList{"generate"} << 0 << "生成成功!\n您的合约等级为0";
    QTest::newRow("refused") << QStringList{"121", "1000", "generate"} << 1 << "生成出错!：";
    QTest::newRow("refused after a success")
        << QStringList{"121", "generate", "1000", "generate"} << 1 << "生成出错!：";
    QTest::newRow("success after a refusal")
        << QStringList{"121", "1000", "generate", "1000", "generate"} << 0 << "生成成功!\n您的合约等级为1";
    QTest::newRow("clicks after a refusal keep it")
        << QStringList{"121", "1000", "generate", "1000"} << 1 << "生成出错!：";
}

void tst_Cli::exitStatusFollowsLastGeneration()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, exitCode);
    QFETCH(QString, status);

    const Run run = runCli(m_dir->path(), QStringList{"--report", "report.json"} + tokens);
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + run.standardError));
    const QString shown =
        readReport(path(QStringLiteral("report.json"))).value("status_view").toString(QStringLiteral("?"));
    QVERIFY2(status.isEmpty() ? shown.isEmpty() : shown.startsWith(status), qPrintable(shown));
}

void tst_Cli::conflictIsRefusedWithoutWriting()
{
    const QStringList before = functionFolderListing();
    const Run run = runCli(m_dir->path(), {"121", "1000", "generate", "--report", "report.json"});
    QCOMPARE(run.exitCode, 1);
    const QJsonObject report = readReport(path(QStringLiteral("report.json")));
    QCOMPARE(report.value("status_view").toString(),
             QStringLiteral("生成出错!：<%1>与<%2>不能同时选择！")
                 .arg(dictionaryName(m_dir->path(), "mpqxdic.json", "1000"),
                      dictionaryName(m_dir->path(), "cvqxdic.json", "120")));
    QCOMPARE(report.value("cvqx").toArray(), QJsonArray({121}));
    QCOMPARE(report.value("mpqx").toArray(), QJsonArray({1000}));
    QCOMPARE(functionFolderListing(), before);
    QCOMPARE(archivesIn(m_dir->path()), QStringList());
}

void tst_Cli::failedGenerationExitsWithOne()
{
    QVERIFY(QDir(path(kFunctionFolder)).removeRecursively());
    const Run run = runCli(m_dir->path(), {"13", "generate", "--report", "report.json"});
    QCOMPARE(run.exitCode, 1);
    const QString status = readReport(path(QStringLiteral("report.json"))).value("status_view").toString();
    QVERIFY2(status.startsWith(QStringLiteral("生成失败：")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("qx.mcfunction")), qPrintable(status));
    QCOMPARE(archivesIn(m_dir->path()), QStringList());
}

void tst_Cli::startupFailureNamesFile()
{
    QVERIFY(QFile::remove(path(QStringLiteral("mpqxdic.json"))));
    const Run run = runCli(m_dir->path(), {"13", "generate", "--report", "report.json"});
    QCOMPARE(run.exitCode, 2);
    const QStringList lines = run.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(path(QStringLiteral("mpqxdic.json"))), qPrintable(lines.first()));
    QCOMPARE(run.standardOutput, QByteArray());
    QVERIFY(!QFile::exists(path(QStringLiteral("report.json"))));
    QCOMPARE(archivesIn(m_dir->path()), QStringList());
}

// The clicks have run by then; the report is all that fails, and says so.
void tst_Cli::reportIntoMissingFolderExitsTwo()
{
    const QString report = path(QStringLiteral("missing/report.json"));
    const Run run = runCli(m_dir->path(), {"--report", report, "13", "generate"});
    QCOMPARE(run.exitCode, 2);
    // The toolkit may note its own settings there; ours is the one line that begins with the program's name.
    const QStringList lines = run.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .filter(QRegularExpression(QStringLiteral("^oskenda-cli")));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(
        lines.first().startsWith(QStringLiteral("oskenda-cli：无法写入报告文件“") + report + QStringLiteral("”：")),
        qPrintable(lines.first()));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
}

// A script reading the report through a pipe gets it there, and the pipe stays.
void tst_Cli::reportIntoFifoIsWrittenInPlace()
{
    const QString fifo = path(QStringLiteral("report.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened for reading first, so the program's open for writing does not wait;
    // the report is far smaller than what a pipe holds.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const Run run = runCli(m_dir->path(), {"--report", fifo, "13", "generate"});
    QByteArray received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, int(n));
    ::close(reader);
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QJsonParseError error{};
    const QJsonObject report = QJsonDocument::fromJson(received, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(report.value("level_display").toInt(-1), 3);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void tst_Cli::reportIntoDeviceIsWrittenInPlace_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("null device takes the report") << 1 << 3 << 0;
    QTest::newRow("full device refuses it, and stays") << 1 << 7 << 2;
}

// The device is one the test makes on a file system mounted in a mount
// namespace of its own: the machine's devices are never named.
void tst_Cli::reportIntoDeviceIsWrittenInPlace()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, exitCode);
    if (::geteuid() != 0)
        QSKIP("making a device node and mounting need root");
    const QString mountPoint = path(QStringLiteral("devices"));
    QVERIFY(QDir().mkpath(mountPoint));
    const QString script =
        QStringLiteral("mount -t tmpfs oskenda \"$1\" && mknod \"$1/device\" c \"$2\" \"$3\" || exit 125\n"
                       "echo namespace\n"
                       "\"$4\" --report \"$1/device\" 13 generate >&2\n"
                       "status=$?\n"
                       "stat -c %F \"$1/device\"\n"
                       "exit $status\n");
    const Run run =
        testsupport::runProgram(QStringLiteral("unshare"), m_dir->path(),
                                {"--mount", "--propagation", "private", "sh", "-c", script, "sh", mountPoint,
                                 QString::number(major), QString::number(minor), QStringLiteral(OSKENDA_CLI)});
    const QStringList lines = QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.value(0) != QLatin1String("namespace"))
        QSKIP(qPrintable(QStringLiteral("no private mount namespace with a device node here: ") + run.standardError));
    QCOMPARE(lines.value(1), QStringLiteral("character special file"));
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.standardError));
    if (exitCode != 0)
        QVERIFY2(run.standardError.contains(QStringLiteral("oskenda-cli：无法写入报告文件“") + mountPoint
                                            + QStringLiteral("/device”：")),
                 qPrintable(run.standardError));
}

void tst_Cli::choosesOffscreenByItself()
{
    // Without a platform named and without a display, only offscreen can start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    const Run run = runCli(m_dir->path(), {"13", "--report", "report.json"}, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QCOMPARE(readReport(path(QStringLiteral("report.json"))).value("level_display").toInt(-1), 3);
}

void tst_Cli::needsNoDisplayLibraries()
{
    // A server without a desktop: every library it loads, none for a display.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(OSKENDA_CLI)});
    QVERIFY(ldd.waitForFinished(30000) && ldd.exitCode() == 0);
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(libraries.contains(QLatin1String("libQt5Core.so")), qPrintable(libraries));
    static const QRegularExpression display(
        QStringLiteral("lib(Qt5(Gui|Widgets|DBus|XcbQpa)|X11|xcb|GL|EGL|fontconfig|freetype)[.-]"));
    QVERIFY2(!display.match(libraries).hasMatch(), qPrintable(libraries));

    // A platform that cannot start here, and no plugins to load: none is needed.
    QTemporaryDir noPlugins;
    QVERIFY(noPlugins.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), noPlugins.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), noPlugins.path());
    const Run run = runCli(m_dir->path(), {"13", "generate", "--report", "report.json"}, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QCOMPARE(readReport(path(QStringLiteral("report.json"))).value("status_view").toString(),
             QStringLiteral("生成成功!\n您的合约等级为3"));
}

void tst_Cli::packMetaDeclaresThisRelease_data()
{
    QTest::addColumn<QByteArray>("folderFile");
    QTest::addColumn<bool>("keptAsItIs");

    const QByteArray delivered = readAll(QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack/pack.mcmeta"));
    QByteArray edited = delivered;
    edited.replace("Oskenda生成器-Velmaro 生成的生存挑战合约包（Java版 1.16.2–26.3）", "我的挑战");
    QTest::newRow("this release's file, the description edited") << edited << true;
    QTest::newRow("an earlier release's file, the description edited")
        << QByteArray(R"({"pack": {"pack_format": 6, "supported_formats": [6, 81], "description": "我的挑战"}})")
        << false;
    QTest::newRow("a stale overlay list beside fields of the player's own")
        << QByteArray(R"({"filter": {"block": []}, "pack": {"pack_format": 15, "description": {"text": "我的挑战"},)"
                      R"( "x": 1}, "overlays": {"entries": [{"formats": [41, 41], "directory": "overlay_1_20_5"}]}})")
        << false;
}

// The archive declares this release's formats and overlays whatever the
// folder's pack.mcmeta says; the player's own fields reach it unchanged.
void tst_Cli::packMetaDeclaresThisRelease()
{
    QFETCH(QByteArray, folderFile);
    QFETCH(bool, keptAsItIs);
    const QString metaPath = path(QStringLiteral("workspace/datapack/pack.mcmeta"));
    {
        QFile file(metaPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(folderFile), folderFile.size());
    }
    const Run run = runCli(m_dir->path(), {"13", "generate"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QCOMPARE(readAll(metaPath), folderFile);

    const testsupport::Archive archive = testsupport::readArchive(path(QStringLiteral("Oskenda3by_Velmaro.zip")));
    QVERIFY2(archive.problem.isEmpty(), qPrintable(archive.problem));
    const auto entry = std::find_if(archive.entries.begin(), archive.entries.end(),
                                    [](const testsupport::ArchiveEntry &e) { return e.name == "pack.mcmeta"; });
    QVERIFY(entry != archive.entries.end());
    QCOMPARE(std::count_if(archive.entries.begin(), archive.entries.end(),
                           [](const testsupport::ArchiveEntry &e) { return e.name == "pack.mcmeta"; }),
             1);
    if (keptAsItIs)
        QCOMPARE(entry->data, folderFile);

    QJsonParseError error{};
    const QJsonObject packed = QJsonDocument::fromJson(entry->data, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject given = QJsonDocument::fromJson(folderFile).object();
    const QJsonObject release =
        QJsonDocument::fromJson(readAll(QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack/pack.mcmeta")))
            .object();
    QJsonObject expectedPack = given.value("pack").toObject();
    for (const char *key : {"pack_format", "supported_formats", "min_format", "max_format"})
        expectedPack.insert(QLatin1String(key), release.value("pack").toObject().value(QLatin1String(key)));
    QJsonObject expected = given;
    expected.insert(QStringLiteral("pack"), expectedPack);
    expected.insert(QStringLiteral("overlays"), release.value("overlays"));
    QCOMPARE(packed, expected);
}

void tst_Cli::identityFollowsThePackedFiles_data()
{
    QTest::addColumn<QString>("file");  // below the pack; empty: the pack as the first generation left it
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("same");  // the same identity as the first generation's

    QTest::newRow("generated again") << QString() << QByteArray() << true;
    QTest::newRow("a template function edited")
        << "data/common/functions/menu.mcfunction" << QByteArray("say edited\n") << false;
    QTest::newRow("a tag edited") << "data/minecraft/tags/entity_types/spider.json"
                                  << QByteArray("{\"values\": [\"minecraft:spider\"]}\n") << false;
    // The identity is not part of what it is a hash of.
    QTest::newRow("the identity file edited")
        << "data/common/functions/identity.mcfunction" << QByteArray("scoreboard players set #id QX_pack 7") << true;
    // Left by an earlier release: the archive never packs it.
    QTest::newRow("an overlay folder in the pack")
        << "overlay_1_21/data/common/function/menu.mcfunction" << QByteArray("say stale\n") << true;
}

// A /reload of the same archive must begin no run, a different archive must:
// the identity changes with the files packed and with nothing else.
void tst_Cli::identityFollowsThePackedFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, same);

    const QString identityFile = path(kFunctionFolder + QStringLiteral("/identity.mcfunction"));
    const QString archivePath = path(QStringLiteral("Oskenda3by_Velmaro.zip"));
    const auto generate = [&]() -> QByteArray {
        const Run run = runCli(m_dir->path(), {"13", "generate"});
        if (run.exitCode != 0) {
            qWarning("%s", qPrintable(run.standardError));
            return {};
        }
        const testsupport::Archive archive = testsupport::readArchive(archivePath);
        const QByteArray packed = archive.data(QStringLiteral("data/common/functions/identity.mcfunction"));
        // Every copy, and the folder's file, say the same.
        for (const testsupport::ArchiveEntry &entry : archive.entries) {
            if (QFileInfo(entry.name).fileName() == QLatin1String("identity.mcfunction") && entry.data != packed)
                return QByteArray("differs in ") + entry.name.toUtf8();
        }
        return readAll(identityFile) == packed ? packed : QByteArray("differs in the folder");
    };
    const QByteArray first = generate();
    QVERIFY2(first.startsWith("scoreboard players set #id QX_pack "), first.constData());
    if (!file.isEmpty()) {
        const QString target = path(QStringLiteral("workspace/datapack/") + file);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
        out.close();
    }
    const QByteArray second = generate();
    QVERIFY2(second.startsWith("scoreboard players set #id QX_pack "), second.constData());
    QCOMPARE(second == first, same);
}

QProcessEnvironment tst_Cli::worldsEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    nbtwriter::Level level;
    level.name = QStringLiteral("Challenge");
    const QString levelDat = world() + QStringLiteral("/level.dat");
    QFile file(levelDat);
    if (!QDir().mkpath(world()) || !file.open(QIODevice::WriteOnly) || file.write(nbtwriter::levelDat(level)) < 0)
        qWarning("cannot write %s", qPrintable(levelDat));
    return environment;
}

void tst_Cli::listsWorlds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("one line per world") << QStringList{"--list-worlds"} << 0;
    QTest::newRow("a JSON array") << QStringList{"--list-worlds", "--json"} << 0;
    QTest::newRow("--json alone") << QStringList{"--json"} << 2;
    QTest::newRow("with a token") << QStringList{"--list-worlds", "13"} << 2;
}

void tst_Cli::listsWorlds()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    const Run run = runCli(m_dir->path(), arguments, worldsEnvironment());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(run.standardError.startsWith(QStringLiteral("oskenda-cli：")), qPrintable(run.standardError));
        QVERIFY2(run.standardError.contains(QStringLiteral("用法：oskenda-cli --list-worlds [--json]")),
                 qPrintable(run.standardError));
        QCOMPARE(run.standardOutput, QByteArray());
        return;
    }
    QCOMPARE(run.standardError, QString());
    if (!arguments.contains(QLatin1String("--json"))) {
        const QStringList fields = QString::fromUtf8(run.standardOutput).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 7);
        QCOMPARE(fields.at(0), QStringLiteral("Challenge"));
        QCOMPARE(fields.at(4), QStringLiteral("可以安装"));
        QCOMPARE(fields.at(5), QStringLiteral("未打开"));
        QCOMPARE(fields.at(6), world() + QLatin1Char('\n'));
        return;
    }
    QJsonParseError error{};
    const QJsonArray listed = QJsonDocument::fromJson(run.standardOutput, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(listed.size(), 1);
    const QJsonObject challenge = listed.first().toObject();
    QCOMPARE(challenge.keys(),
             (QStringList{"data_version", "folder", "game_release", "hardcore", "last_played", "name", "open", "packs",
                          "reason", "saved_by", "source", "verdict"}));
    QCOMPARE(challenge.value("name").toString(), QStringLiteral("Challenge"));
    QCOMPARE(challenge.value("folder").toString(), world());
    QCOMPARE(challenge.value("saved_by").toString(), QStringLiteral("1.20.1"));
    QCOMPARE(challenge.value("last_played").toDouble(), 1700000000000.0);
    QCOMPARE(challenge.value("verdict").toString(), QStringLiteral("fits"));
    QCOMPARE(challenge.value("open").toString(), QStringLiteral("closed"));
    QCOMPARE(challenge.value("packs").toArray(), QJsonArray());
}

void tst_Cli::installsIntoAWorld_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("archives");  // already in the working folder, oldest first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("installed");  // empty: the world's datapacks stay as they were
    QTest::addColumn<QString>("said");       // on standard output when installed, else on standard error

    const QString world = QStringLiteral("home/.minecraft/saves/Challenge");
    QTest::newRow("first install refused without --yes off a terminal")
        << QStringList{"13", "generate", "--install", world} << QStringList() << 1 << ""
        << "没有安装：这一步要确认，而标准输入不是终端；同意就加上 --yes";
    QTest::newRow("first install with --yes")
        << QStringList{"13", "generate", "--install", world, "--yes"} << QStringList() << 0 << "Oskenda3by_Velmaro.zip"
        << "已安装到存档“Challenge”";
    QTest::newRow("the world by its folder name")
        << QStringList{"13", "23", "generate", "--install", "Challenge", "--yes"} << QStringList() << 0
        << "Oskenda6by_Velmaro.zip"
        << "已安装到存档“Challenge”";
    QTest::newRow("alone: the newest archive of the folder")
        << QStringList{"--install", world, "--yes"}
        << QStringList{"Oskenda9by_Velmaro.zip", "Oskenda12by_Velmaro.zip", "Oskenda3by_Velmaro.zip"} << 0
        << "Oskenda3by_Velmaro.zip"
        << "安装工作文件夹里最新的压缩包";
    QTest::newRow("alone without an archive") << QStringList{"--install", world, "--yes"} << QStringList() << 1 << ""
                                              << "里没有生成的压缩包";
    QTest::newRow("a refused generation installs nothing")
        << QStringList{"1000", "121", "generate", "--install", world, "--yes"} << QStringList() << 1 << ""
        << "";
    QTest::newRow("no such world") << QStringList{"13", "generate", "--install", "Elsewhere", "--yes"} << QStringList()
                                   << 1 << ""
                                   << "找不到存档“Elsewhere”";
    QTest::newRow("tokens without generate") << QStringList{"13", "--install", world} << QStringList() << 2 << ""
                                             << "TOKEN 里要有 generate";
    QTest::newRow("--yes without --install") << QStringList{"13", "generate", "--yes"} << QStringList() << 2 << ""
                                             << "--yes 只能与 --install 一起使用";
}

void tst_Cli::installsIntoAWorld()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, archives);
    QFETCH(int, exitCode);
    QFETCH(QString, installed);
    QFETCH(QString, said);

    const QProcessEnvironment environment = worldsEnvironment();
    // Each older than the next by an hour; the name says nothing of the age.
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    // Copies of one real archive under other levels' names.
    const QString generated = path(QStringLiteral("Oskenda3by_Velmaro.zip"));
    if (!archives.isEmpty())
        QCOMPARE(runCli(m_dir->path(), {"13", "generate"}).exitCode, 0);
    for (int i = 0; i < archives.size(); ++i) {
        if (path(archives.at(i)) != generated)
            QVERIFY(QFile::copy(generated, path(archives.at(i))));
        QFile archive(path(archives.at(i)));
        QVERIFY(archive.open(QIODevice::ReadWrite));
        QVERIFY(archive.setFileTime(start.addSecs(3600 * i), QFileDevice::FileModificationTime));
    }
    const QByteArray levelBefore = readAll(world() + QStringLiteral("/level.dat"));

    const Run run = runCli(m_dir->path(), arguments, environment);
    QCOMPARE(run.exitCode, exitCode);
    const QString datapacks = world() + QStringLiteral("/datapacks");
    if (installed.isEmpty()) {
        QVERIFY2(run.standardError.contains(said), qPrintable(run.standardError));
        QVERIFY(!QFileInfo::exists(datapacks));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("backups"))));
        return;
    }
    QCOMPARE(run.standardError, QString());
    QVERIFY2(QString::fromUtf8(run.standardOutput).contains(said), run.standardOutput.constData());
    // Exactly the one pack, the bytes of the working folder's archive; level.dat backed up, unchanged.
    QCOMPARE(QDir(datapacks).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{installed});
    QCOMPARE(readAll(datapacks + QLatin1Char('/') + installed), readAll(path(installed)));
    QCOMPARE(readAll(world() + QStringLiteral("/level.dat")), levelBefore);
    QVERIFY2(QString::fromUtf8(run.standardOutput).contains(QStringLiteral("备份：")), run.standardOutput.constData());
}

namespace {

// The environment with the messages' locale alone deciding the language.
QProcessEnvironment withLocale(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

}  // namespace

void tst_Cli::messagesFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("standardError");  // whole

    QTest::newRow("a usage error in English")
        << "en_US.UTF-8" << QStringList{"13", "110", "generate"} << 2
        << "oskenda-cli: no option is bound to the code 110. Usage: oskenda-cli [--report FILE] TOKEN...\n";
    QTest::newRow("a usage error under Chinese")
        << "zh_CN.UTF-8" << QStringList{"13", "110", "generate"} << 2
        << "oskenda-cli：没有选项绑定到代码 110。用法：oskenda-cli [--report FILE] TOKEN...\n";
    QTest::newRow("a usage error under C")
        << "C.UTF-8" << QStringList{"13", "110", "generate"} << 2
        << "oskenda-cli：没有选项绑定到代码 110。用法：oskenda-cli [--report FILE] TOKEN...\n";
    QTest::newRow("a refused generation in English, its names too")
        << "en_US.UTF-8" << QStringList{"121", "1000", "generate"} << 1
        << "oskenda-cli: Cannot generate: <Night> and <Debuff: Insomnia> cannot be chosen together!\n";
    QTest::newRow("a refused generation under Chinese")
        << "zh_CN.UTF-8" << QStringList{"121", "1000", "generate"} << 1
        << "oskenda-cli：生成出错!：<永夜>与<削弱:失眠>不能同时选择！\n";
}

void tst_Cli::messagesFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, standardError);

    const Run run = runCli(m_dir->path(), arguments, withLocale(locale));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.standardError, standardError);
}

void tst_Cli::listsCodes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("night");     // 1000's name
    QTest::addColumn<QString>("insomnia");  // 121's family's

    QTest::newRow("lines, Chinese") << "C.UTF-8" << false << "永夜"
                                    << "削弱:失眠";
    QTest::newRow("lines, English") << "en_US.UTF-8" << false << "Night"
                                    << "Debuff: Insomnia";
    QTest::newRow("JSON, English") << "en_US.UTF-8" << true << "Night"
                                   << "Debuff: Insomnia";
}

void tst_Cli::listsCodes()
{
    QFETCH(QString, locale);
    QFETCH(bool, json);
    QFETCH(QString, night);
    QFETCH(QString, insomnia);

    const QStringList before = functionFolderListing();
    const Run run =
        runCli(m_dir->path(), json ? QStringList{"--list", "--json"} : QStringList{"--list"}, withLocale(locale));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QString());
    QCOMPARE(functionFolderListing(), before);
    // Every option code of the form once, then the three conflicts.
    QMap<int, QStringList> options;
    QList<QStringList> conflicts;
    if (json) {
        QJsonParseError error{};
        const QJsonObject list = QJsonDocument::fromJson(run.standardOutput, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        for (const QJsonValue &value : list.value("options").toArray()) {
            const QJsonObject option = value.toObject();
            options.insert(option.value("code").toInt(),
                           {option.value("name").toString(), QString::number(option.value("multiplier").toDouble())});
        }
        for (const QJsonValue &value : list.value("conflicts").toArray()) {
            const QJsonArray names = value.toObject().value("names").toArray();
            conflicts.append({names.at(0).toString(), names.at(1).toString()});
        }
    } else {
        const QStringList lines = QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 5);
            bool code = false;
            const int number = fields.at(0).toInt(&code);
            if (code)
                options.insert(number, {fields.at(3), fields.at(4)});
            else
                conflicts.append({fields.at(3), fields.at(4)});
        }
    }
    QCOMPARE(options.size(), 71);  // the form's option widgets
    QCOMPARE(options.value(1000), (QStringList{night, "1.5"}));
    QCOMPARE(options.value(121).at(0), insomnia);
    QCOMPARE(conflicts.size(), 3);
    QCOMPARE(conflicts.first(), (QStringList{night, insomnia}));
}

void tst_Cli::packLanguageSpeaksInTheFolder_data()
{
    QTest::addColumn<QStringList>("language");
    QTest::addColumn<QString>("chatLine");  // the chat file's second line

    const QString entry = QStringLiteral(
        R"(tellraw @s ["",{"text":"%1","color":"yellow","hoverEvent":{"action":"show_text","contents":{"text":"%2"}}},{"text":"%3","color":"light_purple"}])");
    QTest::newRow("Chinese by default") << QStringList{}
                                        << entry.arg(QStringLiteral("环境：耐力III "),
                                                     QStringLiteral("所有敌对生物生命值提高160%"),
                                                     QStringLiteral("永夜x1.5 "));
    QTest::newRow("Chinese when asked") << QStringList{"--pack-language", "zh"}
                                        << entry.arg(QStringLiteral("环境：耐力III "),
                                                     QStringLiteral("所有敌对生物生命值提高160%"),
                                                     QStringLiteral("永夜x1.5 "));
    QTest::newRow("English") << QStringList{"--pack-language", "en"}
                             << entry.arg(QStringLiteral("World: Endurance III "),
                                          QStringLiteral("All hostile mobs +160% health"),
                                          QStringLiteral("Night x1.5 "));
}

void tst_Cli::packLanguageSpeaksInTheFolder()
{
    QFETCH(QStringList, language);
    QFETCH(QString, chatLine);

    // The messages stay Chinese: the pack's language is the option's alone.
    const Run run = runCli(m_dir->path(), language + QStringList{"13", "1000", "generate"}, withLocale("C.UTF-8"));
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(readAll(path(kFunctionFolder + QStringLiteral("/qx.mcfunction"))))
                                  .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(1), chatLine);
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
