// The working folder the Windows window seeds from the delivered files, by
// the launcher's rules, and the extended-length form of the paths the
// Windows file code hands the system.
#include <QtTest>

#include "output/workfolder.h"
#include "platform/files.h"

namespace {

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QByteArray kOld = "{\"10\": 1}\n";
const QByteArray kNew = "{\"10\": 2}\n";
const QByteArray kEdited = "{\"10\": 99}\n";
const QString kDictionary = QStringLiteral("cvqxdic.json");
const QString kGenerated = QStringLiteral("workspace/datapack/data/common/functions/tick.mcfunction");

}  // namespace

class tst_WorkFolder : public QObject {
    Q_OBJECT
private slots:
    void seeds_data();
    void seeds();
    void missingDeliveredFolder();
    void extendedLength_data();
    void extendedLength();
};

void tst_WorkFolder::seeds_data()
{
    QTest::addColumn<QByteArray>("copy");      // the player's dictionary before the start; empty: none
    QTest::addColumn<QString>("seen");         // the record of the last start; "-": none
    QTest::addColumn<QByteArray>("expected");  // the dictionary after it
    QTest::addColumn<bool>("named");           // the kept edit is named to the player
    QTest::addColumn<bool>("replaced");

    const QString seenNew = sha256(kNew) + QLatin1Char(' ') + kDictionary + QLatin1Char('\n');
    const QString seenOld = sha256(kOld) + QLatin1Char(' ') + kDictionary + QLatin1Char('\n');
    QTest::newRow("missing: copied") << QByteArray() << "-" << kNew << false << false;
    QTest::newRow("the earlier version unedited: replaced") << kOld << "-" << kNew << false << true;
    QTest::newRow("the current version: left") << kNew << seenNew << kNew << false << false;
    QTest::newRow("edited, no record: kept and named") << kEdited << "-" << kEdited << true << false;
    QTest::newRow("edited, the new version seen: kept, not named again")
        << kEdited << seenNew << kEdited << false << false;
    QTest::newRow("edited, an older version seen: kept and named") << kEdited << seenOld << kEdited << true << false;
}

void tst_WorkFolder::seeds()
{
    QFETCH(QByteArray, copy);
    QFETCH(QString, seen);
    QFETCH(QByteArray, expected);
    QFETCH(bool, named);
    QFETCH(bool, replaced);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString delivered = root.filePath(QStringLiteral("delivered"));
    const QString released = root.filePath(QStringLiteral("delivered.sha256"));
    const QString work = root.filePath(QStringLiteral("Documents/Oskenda"));
    write(delivered + QLatin1Char('/') + kDictionary, kNew);
    write(delivered + QLatin1Char('/') + kGenerated, "say delivered\n");
    QVERIFY(QDir().mkpath(delivered + QStringLiteral("/workspace/datapack/data/common/advancements")));
    write(released,
          QStringLiteral("# VERSION SHA256 PATH\n1.0.0 %1 %3\n1.2.0 %2 %3\n")
              .arg(sha256(kOld), sha256(kNew), kDictionary)
              .toUtf8());
    const bool existed = !copy.isEmpty() || seen != QLatin1String("-");
    if (!copy.isEmpty())
        write(work + QLatin1Char('/') + kDictionary, copy);
    if (seen != QLatin1String("-"))
        write(work + QLatin1Char('/') + QLatin1String(workfolder::kSeenFile), seen.toUtf8());
    // A generation's own file, which no version records: never replaced.
    if (existed)
        write(work + QLatin1Char('/') + kGenerated, "say generated\n");

    const workfolder::Seeded result = workfolder::seed(delivered, released, work);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.created, !existed);
    QCOMPARE(read(work + QLatin1Char('/') + kDictionary), expected);
    QCOMPARE(result.keptEdited, named ? QStringList{QDir(work).filePath(kDictionary)} : QStringList());
    QCOMPARE(result.replaced.size(), replaced ? 1 : 0);
    QCOMPARE(read(work + QLatin1Char('/') + kGenerated),
             existed ? QByteArray("say generated\n") : QByteArray("say delivered\n"));
    QVERIFY(QFileInfo(work + QStringLiteral("/workspace/datapack/data/common/advancements")).isDir());
    // Named once: the next start is silent.
    QCOMPARE(read(work + QLatin1Char('/') + QLatin1String(workfolder::kSeenFile)),
             (sha256(kNew) + QLatin1Char(' ') + kDictionary + QLatin1Char('\n')).toUtf8());
    QCOMPARE(workfolder::seed(delivered, released, work).keptEdited, QStringList());
}

void tst_WorkFolder::missingDeliveredFolder()
{
    QTemporaryDir root;
    const workfolder::Seeded result =
        workfolder::seed(root.filePath(QStringLiteral("gone")), root.filePath(QStringLiteral("gone.sha256")),
                         root.filePath(QStringLiteral("work")));
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(root.filePath(QStringLiteral("gone")))),
             qPrintable(result.error));
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("work"))));
}

void tst_WorkFolder::extendedLength_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a drive path") << "C:/Users/p/Documents/Oskenda"
                                  << "\\\\?\\C:\\Users\\p\\Documents\\Oskenda";
    QTest::newRow("backslashes, dots") << "C:\\a\\.\\b\\..\\c\\"
                                       << "\\\\?\\C:\\a\\c";
    QTest::newRow("a drive's root") << "D:/"
                                    << "\\\\?\\D:\\";
    QTest::newRow("a share") << "//server/share/x/../y"
                             << "\\\\?\\UNC\\server\\share\\y";
    QTest::newRow("already extended") << "\\\\?\\C:\\x\\..\\y"
                                      << "\\\\?\\C:\\x\\..\\y";
    QTest::newRow("relative: the caller's") << "workspace/datapack"
                                            << "workspace/datapack";
    QString deep = QStringLiteral("C:/");
    for (int i = 0; i < 30; ++i)
        deep += QStringLiteral("长路径-folder/");
    QTest::newRow("deeper than 260") << deep + "a.zip"
                                     << QStringLiteral("\\\\?\\") + QString(deep).replace('/', '\\') + "a.zip";
}

void tst_WorkFolder::extendedLength()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(platform::extendedLengthPath(path), expected);
}

QTEST_GUILESS_MAIN(tst_WorkFolder)
#include "tst_workfolder.moc"
