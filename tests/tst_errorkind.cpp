// Each failure carries the kind the code tells failures apart by: what the
// user gave, what the system refused, memory, or another program at work.
#include "contracts/dictionary.h"
#include "output/archive.h"
#include "output/files.h"
#include "output/generation.h"

#include <QtTest>

#include <cerrno>

#include <sys/stat.h>

Q_DECLARE_METATYPE(ErrorKind)

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class tst_ErrorKind : public QObject {
    Q_OBJECT
private slots:
    void failure_data();
    void failure();
    void systemError_data();
    void systemError();
    void cannotWriteFile_data();
    void cannotWriteFile();
};

void tst_ErrorKind::failure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ErrorKind>("kind");

    QTest::newRow("dictionary missing") << "missing dictionary" << ErrorKind::Input;
    QTest::newRow("folder standing where the dictionary must be") << "dictionary folder" << ErrorKind::Input;
    QTest::newRow("dictionary that is no JSON") << "dictionary text" << ErrorKind::Input;
    QTest::newRow("function file on a full disk") << "full disk" << ErrorKind::Io;
    QTest::newRow("function folder missing") << "missing folder" << ErrorKind::Io;
    QTest::newRow("template pack missing") << "missing pack" << ErrorKind::Io;
    QTest::newRow("pipe in the template pack") << "pipe in pack" << ErrorKind::Input;
    QTest::newRow("pack.mcmeta without a description") << "bare mcmeta" << ErrorKind::Input;
    QTest::newRow("base folder held by another generation") << "held lock" << ErrorKind::Busy;
}

void tst_ErrorKind::failure()
{
    QFETCH(QString, fault);
    QFETCH(ErrorKind, kind);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(pack + QStringLiteral("/data")));
    QVERIFY(writeBytes(pack + QStringLiteral("/pack.mcmeta"), "{}"));
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));

    std::optional<Error> failed;
    const auto keep = [&failed](const auto &result) {
        if (!result)
            failed = result.error();
    };
    if (fault == QLatin1String("missing dictionary")) {
        keep(Dictionary::load(dir.filePath(QStringLiteral("cvqxdic.json"))));
    } else if (fault == QLatin1String("dictionary folder")) {
        keep(Dictionary::load(pack));
    } else if (fault == QLatin1String("dictionary text")) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("cvqxdic.json")), "{\"1\": "));
        keep(Dictionary::load(dir.filePath(QStringLiteral("cvqxdic.json"))));
    } else if (fault == QLatin1String("full disk")) {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const QString path = dir.filePath(QStringLiteral("qx.mcfunction"));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        keep(generate::writeTextFile(path, QStringLiteral("say a")));
    } else if (fault == QLatin1String("missing folder")) {
        keep(generate::writeTextFile(dir.filePath(QStringLiteral("functions/qx.mcfunction")), QStringLiteral("say a")));
    } else if (fault == QLatin1String("missing pack")) {
        keep(generate::packArchive(dir.filePath(QStringLiteral("workspace/datapack")), archive));
    } else if (fault == QLatin1String("pipe in pack")) {
        QVERIFY(::mkfifo(QFile::encodeName(pack + QStringLiteral("/data/pipe")).constData(), 0644) == 0);
        keep(generate::packArchive(pack, archive));
    } else if (fault == QLatin1String("bare mcmeta")) {
        keep(generate::packTemplatePack(pack, archive));
    } else if (fault == QLatin1String("held lock")) {
        const auto holder = generate::Generation::begin(dir.path());
        QVERIFY2(holder.ok(), qPrintable(holder.error().message));
        keep(generate::Generation::begin(dir.path()));
    }

    QVERIFY2(failed, "the step did not fail");
    QCOMPARE(failed->kind, kind);
}

void tst_ErrorKind::systemError_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<ErrorKind>("kind");

    QTest::newRow("no memory") << ENOMEM << ErrorKind::Memory;
    QTest::newRow("full disk") << ENOSPC << ErrorKind::Io;
    QTest::newRow("no permission") << EACCES << ErrorKind::Io;
    QTest::newRow("file held open by another program") << generate::kFileInUse << ErrorKind::Busy;
    QTest::newRow("read-only file") << generate::kReadOnlyFile << ErrorKind::Io;
}

void tst_ErrorKind::systemError()
{
    QFETCH(int, error);
    QFETCH(ErrorKind, kind);

    QCOMPARE(generate::errorKind(error), kind);
    QCOMPARE(outOfMemory().kind, ErrorKind::Memory);
}

void tst_ErrorKind::cannotWriteFile_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<ErrorKind>("kind");
    QTest::addColumn<bool>("memoryMessage");  // else the file's path and the reason

    QTest::newRow("no memory: the one message for it") << ENOMEM << ErrorKind::Memory << true;
    QTest::newRow("full disk") << ENOSPC << ErrorKind::Io << false;
    QTest::newRow("file held open by another program") << generate::kFileInUse << ErrorKind::Busy << false;
    QTest::newRow("read-only file") << generate::kReadOnlyFile << ErrorKind::Io << false;
}

// One helper on both platforms, so the file writer fails alike on each.
void tst_ErrorKind::cannotWriteFile()
{
    QFETCH(int, error);
    QFETCH(ErrorKind, kind);
    QFETCH(bool, memoryMessage);

    const QString path = QStringLiteral("pack/data/oskenda/function/tick.mcfunction");
    const Error failed = generate::cannotWriteFile(path, error);
    QCOMPARE(failed.kind, kind);
    if (memoryMessage)
        QCOMPARE(failed.message, outOfMemory().message);
    else
        QCOMPARE(failed.message,
                 QStringLiteral("无法写入文件 \"%1\"：%2")
                     .arg(QDir::toNativeSeparators(path), generate::errorReason(error)));
}

QTEST_GUILESS_MAIN(tst_ErrorKind)
#include "tst_errorkind.moc"
