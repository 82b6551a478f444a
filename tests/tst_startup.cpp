// Start-up runs the real executable: failures must end it before any window,
// with one line on standard error naming the file.
#include <QtTest>

#include "testsupport.h"

namespace {

const QStringList kDictionaries = {"cvqxdic.json", "mpqxdic.json", "muti_mpqxdic.json"};

using testsupport::ProcessRun;

ProcessRun runOskenda(const QString &workingDirectory, const QString &program = QStringLiteral(OSKENDA_EXECUTABLE))
{
    // Still running after the time-out (exit code -1) means a window came up.
    return testsupport::runProgram(program, workingDirectory, {}, QProcessEnvironment::systemEnvironment(), 20000);
}

void copyDictionaries(const QString &to)
{
    for (const QString &name : kDictionaries)
        QVERIFY(QFile::copy(QStringLiteral(OSKENDA_DELIVERED_DIR "/") + name, to + QLatin1Char('/') + name));
}

}  // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void badDictionaryEndsStartup_data();
    void badDictionaryEndsStartup();
    void dictionaryBesideExecutableIsNotFound();
};

void tst_Startup::badDictionaryEndsStartup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // empty: the file is removed
    QTest::addColumn<QString>("reason");

    for (const QString &name : kDictionaries) {
        QTest::addRow("%s missing", qPrintable(name)) << name << QByteArray() << "No such file";
        QTest::addRow("%s not JSON", qPrintable(name)) << name << QByteArray("{\"10\": ") << "偏移";
        QTest::addRow("%s an array", qPrintable(name)) << name << QByteArray("[1, 2]") << "JSON 对象";
    }
}

void tst_Startup::badDictionaryEndsStartup()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    copyDictionaries(dir.path());
    const QString path = dir.filePath(file);
    QVERIFY(QFile::remove(path));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    const ProcessRun run = runOskenda(dir.path());
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(path), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
}

void tst_Startup::dictionaryBesideExecutableIsNotFound()
{
    QTemporaryDir programDir;
    QTemporaryDir workingDir;
    QVERIFY(programDir.isValid() && workingDir.isValid());
    const QString program = programDir.filePath(QStringLiteral("oskenda"));
    QVERIFY(QFile::copy(QStringLiteral(OSKENDA_EXECUTABLE), program));
    copyDictionaries(programDir.path());

    const ProcessRun run = runOskenda(workingDir.path(), program);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(workingDir.filePath(QStringLiteral("cvqxdic.json"))),
             qPrintable(run.standardError));
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
