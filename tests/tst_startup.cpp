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

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
