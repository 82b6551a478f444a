// Faults in the file system during a generation, through the real
// oskenda-cli: one for each part of the core the window hands a step to (the
// function-file writer, the walk of the pack, the archive's writing); the
// writer's and the archive's own tables in tst_archive hold every fault. The
// same selection was generated once before the fault; the failed run must say
// which path failed and why, and leave the base folder (the earlier archive
// included) and the selection exactly as they were.
#include <QtTest>

#include "testsupport.h"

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
    EarlierPackMeta,
    DanglingLink,
    ArchiveNameIsFolder,
};

// The base folder, the template pack aside: the function files within it
// are rewritten by every run.
testsupport::Snapshot baseFolderContent(const QString &base)
{
    return testsupport::snapshot(base, {QStringLiteral("workspace")});
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class tst_Faults : public QObject {
    Q_OBJECT
private slots:
    void failedGenerationLeavesEverything_data();
    void failedGenerationLeavesEverything();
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
        << "第 9 行：游戏规则“disableRaids”";
    QTest::newRow("pack.mcmeta of an earlier release")
        << Fault::EarlierPackMeta << kPack + QStringLiteral("/pack.mcmeta") << "pack.min_format 应为 6";
    QTest::newRow("dangling link in the pack")
        << Fault::DanglingLink << kPack + QStringLiteral("/data/gone.json") << "No such file or directory";
    QTest::newRow("archive name taken by a folder") << Fault::ArchiveNameIsFolder << kArchive << "它是一个文件夹";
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
    case Fault::UnconvertibleEdit: {
        // A rule that turned around in 1.21.11 has no safe new name.
        QFile file(path(named));
        QVERIFY(file.open(QIODevice::Append));
        file.write("gamerule disableRaids true\n");
        break;
    }
    case Fault::EarlierPackMeta: {
        QFile file(path(named));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"pack": {"pack_format": 6, "supported_formats": [6, 81], "description": ""}})");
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

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
