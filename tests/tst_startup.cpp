// Start-up runs the real executable in its working directory: the
// dictionaries are looked for there, not beside the program. (Broken
// dictionaries that end the start are tst_baddictionaries' table.)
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
    void dictionaryBesideExecutableIsNotFound();
    void failureSpeaksTheWindowsLanguage_data();
    void failureSpeaksTheWindowsLanguage();
};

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

void tst_Startup::failureSpeaksTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");  // before the file's path

    QTest::newRow("English") << "en_US.UTF-8"
                             << "oskenda: Cannot read the dictionary file \"";
    QTest::newRow("Chinese") << "zh_CN.UTF-8"
                             << "oskenda: 无法读取词典文件 \"";
    QTest::newRow("C") << "C.UTF-8"
                       << "oskenda: 无法读取词典文件 \"";
}

// Before the window exists the start-up's error follows the locale as the
// window's texts would.
void tst_Startup::failureSpeaksTheWindowsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, message);
    QTemporaryDir workingDir;
    QVERIFY(workingDir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), locale);

    const ProcessRun run =
        testsupport::runProgram(QStringLiteral(OSKENDA_EXECUTABLE), workingDir.path(), {}, environment, 20000);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.startsWith(message + workingDir.filePath(QStringLiteral("cvqxdic.json"))),
             qPrintable(run.standardError));
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
