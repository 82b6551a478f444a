// One press of the generate button through the real window, in a copy of the
// delivered folder: the order of the steps, the forced hard difficulty, the
// archive name, the status view, and a refused run leaving every file alone.
#include "appstate.h"
#include "contracts/catalogue.h"
#include "contracts/selection.h"
#include "mywindow.h"

#include <QtTest>

#include <QAbstractButton>
#include <QLCDNumber>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>

#include <cstdio>
#include <unistd.h>

#include "testsupport.h"

namespace {

using testsupport::copyTree;
using testsupport::StdoutCapture;

const QString kFunctions = QStringLiteral("workspace/datapack/data/common/functions/");
const QStringList kFunctionFiles = {"qx.mcfunction", "dragon.mcfunction", "firstload.mcfunction",
                                    "tick.mcfunction"};

// A copy of the delivered folder, the state over it, and the window, shown so
// the generate button has its geometry.
struct Fixture {
    Fixture() : copied(copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), dir.path())), scope(prepared()) { w.show(); }

    AppState &prepared()
    {
        auto loaded = AppState::load(dir.path());
        if (copied && loaded)
            state = std::move(loaded).value();
        return state;
    }

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    QByteArray functionFile(const QString &name) const
    {
        QFile file(path(kFunctions + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList archives() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    }

    // The snapshot a refused run must leave as it is.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &name : kFunctionFiles)
            out.insert(name, functionFile(name));
        for (const QString &name : archives()) {
            QFile file(path(name));
            file.open(QIODevice::ReadOnly);
            out.insert(name, file.readAll());
        }
        return out;
    }

    QTemporaryDir dir;
    bool copied;
    AppState state;
    ScopedAppState scope;
    mywindow w;
};

void clickCodes(mywindow &w, const QList<int> &codes)
{
    for (int code : codes) {
        const contracts::OptionWidget *option = contracts::findOption(code);
        QVERIFY2(option, qPrintable(QString::number(code)));
        auto *button = w.findChild<QAbstractButton *>(QLatin1String(option->objectName));
        QVERIFY2(button, option->objectName);
        button->click();
    }
}

QStringList fileLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

QString selectionView(mywindow &w)
{
    return w.textBrowser->toPlainText();
}

#ifdef OSKENDA_PYTHON
// One entry of the archive as Python's zipfile reads it, independent of libzip.
QByteArray archiveEntry(const QString &archive, const QString &entry)
{
    QProcess python;
    python.start(QStringLiteral(OSKENDA_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; "
                                 "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                  archive, entry});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QByteArrayLiteral("<unreadable>");
    return python.readAllStandardOutput();
}
#endif

}  // namespace

class tst_Generation : public QObject {
    Q_OBJECT
private slots:
    void generation_data();
    void generation();
    void conflictLeavesEverythingUntouched();
    void stepsInOrder();
    void onePressOneGeneration();
    void repeatedGenerationIsIdentical();
};

void tst_Generation::generation_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("levelText");
    QTest::addColumn<int>("display");
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QString>("difScore");
    QTest::addColumn<QString>("difficulty");
    QTest::addColumn<bool>("hardChecked");

    using L = QList<int>;
    QTest::newRow("nothing selected") << L{} << "Oskenda0by_Velmaro.zip" << "0" << 0 << L{} << L{}
                                      << "0" << "easy" << false;
    QTest::newRow("eternal night alone is a double") << L{1000} << "Oskenda0by_Velmaro.zip" << "0.0" << 0 << L{}
                                                     << L{1000} << "0" << "easy" << false;
    QTest::newRow("half a level truncated") << L{13, 23, 33, 1000} << "Oskenda13by_Velmaro.zip" << "13.5" << 13
                                            << L{13, 23, 33} << L{1000} << "13" << "easy" << false;
    QTest::newRow("level just below 2.1") << L{33, 1020} << "Oskenda2by_Velmaro.zip" << "2.0999999999999996" << 2
                                          << L{33} << L{1020} << "2" << "easy" << false;
    QTest::newRow("hardcore forces hard difficulty") << L{33, 1010} << "Oskenda9by_Velmaro.zip" << "9.0" << 9
                                                     << L{33, 142} << L{1010} << "5" << "hard" << true;
    QTest::newRow("hardcore replaces normal difficulty")
        << L{13, 23, 141, 1010} << "Oskenda14by_Velmaro.zip" << "14.4" << 14 << L{13, 23, 142} << L{1010} << "12"
        << "hard" << true;
    QTest::newRow("hardcore replaces easy difficulty") << L{140, 33, 1010} << "Oskenda9by_Velmaro.zip" << "9.0" << 9
                                                       << L{33, 142} << L{1010} << "5" << "hard" << true;
    // The click on the option already held must not move 142 behind 13.
    QTest::newRow("hardcore with hard difficulty held") << L{142, 13, 1010} << "Oskenda9by_Velmaro.zip" << "9.0" << 9
                                                        << L{142, 13} << L{1010} << "9" << "hard" << true;
    QTest::newRow("eternal night before hardcore")
        << L{13, 23, 1000, 1010} << "Oskenda21by_Velmaro.zip" << "21.6" << 21 << L{13, 23, 142} << L{1000, 1010}
        << "16" << "hard" << true;
    // 16.200000000000003 at the first-load step, still 16.
    QTest::newRow("hardcore before eternal night")
        << L{13, 23, 1010, 1000} << "Oskenda21by_Velmaro.zip" << "21.6" << 21 << L{13, 23, 142} << L{1010, 1000}
        << "16" << "hard" << true;
}

void tst_Generation::generation()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, archive);
    QFETCH(QString, levelText);
    QFETCH(int, display);
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QString, difScore);
    QFETCH(QString, difficulty);
    QFETCH(bool, hardChecked);

    Fixture f;
    QVERIFY(f.copied);
    QVERIFY(f.archives().isEmpty());
    clickCodes(f.w, clicks);
    f.w.pushButton->click();

    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为") + levelText);
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives(), QStringList{archive});
    QCOMPARE(f.w.lcdNumber->intValue(), display);
    QCOMPARE(f.w.selection().cvqx, cvqx);
    QCOMPARE(f.w.selection().mpqx, mpqx);
    QCOMPARE(f.w.radio_allspeed_27->isChecked(), hardChecked);
    // The selection view was rebuilt from the forced lists (it starts empty).
    const Selection expected{cvqx, mpqx};
    if (!clicks.isEmpty())
        QCOMPARE(selectionView(f.w), contracts::summaryText(expected, f.state.dictionaries).value());

    const QStringList firstload = fileLines(f.functionFile(QStringLiteral("firstload.mcfunction")));
    QCOMPARE(firstload.size(), 37);
    QCOMPARE(firstload.at(2), QStringLiteral("scoreboard players set #dif dif ") + difScore);
    QCOMPARE(firstload.at(31), QStringLiteral("difficulty ") + difficulty);

#ifdef OSKENDA_PYTHON
    // Packed after the last writer: the archive holds the files as they now are.
    for (const QString &name : kFunctionFiles) {
        QCOMPARE(archiveEntry(f.path(archive), QStringLiteral("data/common/functions/") + name),
                 f.functionFile(name));
    }
#endif
}

void tst_Generation::conflictLeavesEverythingUntouched()
{
    Fixture f;
    QVERIFY(f.copied);
    clickCodes(f.w, {121});
    f.w.pushButton->click();
    QVERIFY(f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives(), QStringList{QStringLiteral("Oskenda1by_Velmaro.zip")});
    const QMap<QString, QByteArray> before = f.files();

    // 1.5 would name the same archive, with other function files inside.
    clickCodes(f.w, {1000});
    const QString view = selectionView(f.w);
    f.w.pushButton->click();

    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成出错!：<永夜>与<削弱:失眠>不能同时选择！"));
    QVERIFY(!f.w.lastGenerationSucceeded());
    QCOMPARE(f.archives(), QStringList{QStringLiteral("Oskenda1by_Velmaro.zip")});
    const QMap<QString, QByteArray> after = f.files();
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    QCOMPARE(f.w.selection().cvqx, QList<int>{121});
    QCOMPARE(f.w.selection().mpqx, QList<int>{1000});
    QCOMPARE(f.w.lcdNumber->intValue(), 1);
    QCOMPARE(selectionView(f.w), view);
}

// Trace lines are the one place where the steps show their order: the chat
// and dragon functions before the forced click, the tick function after it,
// then the level twice.
void tst_Generation::stepsInOrder()
{
    Fixture f;
    QVERIFY(f.copied);
    clickCodes(f.w, {33, 1010});
    QString out;
    {
        StdoutCapture capture;
        f.w.pushButton->click();
        out = capture.text();
    }
    QVERIFY(f.w.lastGenerationSucceeded());

    const QByteArray qx = f.functionFile(QStringLiteral("qx.mcfunction"));
    QVERIFY(qx.contains("极限x1.8"));
    QVERIFY2(!qx.contains("难度:困难"), "the chat function was written after the forced click");

    auto traced = [](const QByteArray &file) {
        return QString::fromUtf8(file).replace(QStringLiteral("\r\n"), "\n");
    };
    const int dragon = out.indexOf(traced(f.functionFile(QStringLiteral("dragon.mcfunction"))) + '\n');
    const int firstLevel = out.indexOf(QStringLiteral("\n5.4\n"));
    const int forced = out.indexOf(QStringLiteral("\n[33, 142] [1010]\n"));
    const int firstload = out.indexOf(traced(f.functionFile(QStringLiteral("firstload.mcfunction"))) + '\n');
    const int tick = out.indexOf(traced(f.functionFile(QStringLiteral("tick.mcfunction"))) + '\n');
    QVERIFY(dragon >= 0);
    QVERIFY(firstLevel > dragon);
    QVERIFY(forced > firstLevel);
    QVERIFY(firstload > forced);
    QVERIFY(tick > firstload);
    QVERIFY2(out.endsWith(QStringLiteral("\n9.0\n9.0\n")), qPrintable(out.right(40)));
}

void tst_Generation::onePressOneGeneration()
{
    Fixture f;
    QVERIFY(f.copied);
    clickCodes(f.w, {33, 1010});
    QString out;
    {
        StdoutCapture capture;
        QTest::mouseClick(f.w.pushButton, Qt::LeftButton);
        out = capture.text();
    }
    QCOMPARE(f.w.textBrowser_2->toPlainText(), QStringLiteral("生成成功!\n您的合约等级为9.0"));
    const QByteArray dragon = f.functionFile(QStringLiteral("dragon.mcfunction"));
    QCOMPARE(out.count(QString::fromUtf8(dragon).replace(QStringLiteral("\r\n"), "\n")), 1);
    // A second run would start from the forced 142 and write 9.
    QCOMPARE(fileLines(f.functionFile(QStringLiteral("firstload.mcfunction"))).at(2),
             QStringLiteral("scoreboard players set #dif dif 5"));
}

void tst_Generation::repeatedGenerationIsIdentical()
{
    Fixture f;
    QVERIFY(f.copied);
    // Block values in the first-load and tick functions, several multipliers.
    clickCodes(f.w, {13, 23, 33, 46, 54, 65, 82, 103, 132, 141, 172, 192, 1000, 1020});
    f.w.pushButton->click();
    QVERIFY(f.w.lastGenerationSucceeded());
    const QStringList archives = f.archives();
    QCOMPARE(archives.size(), 1);
    QMap<QString, QByteArray> first;
    for (const QString &name : kFunctionFiles)
        first.insert(name, f.functionFile(name));

    for (auto it = first.begin(); it != first.end(); ++it) {
        const QByteArray &bytes = it.value();
        QVERIFY2(!bytes.isEmpty(), qPrintable(it.key()));
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), qPrintable(it.key() + QStringLiteral(" starts with a BOM")));
        QVERIFY2(bytes.count('\n') == bytes.count("\r\n"), qPrintable(it.key() + QStringLiteral(" has a bare LF")));
        QVERIFY2(bytes.count('\r') == bytes.count("\r\n"), qPrintable(it.key() + QStringLiteral(" has a bare CR")));
        QVERIFY2(!bytes.endsWith('\n'), qPrintable(it.key() + QStringLiteral(" ends in a line break")));
    }
    QVERIFY(first.value(QStringLiteral("firstload.mcfunction"))
                .contains("weather thunder\r\ngamerule doWeatherCycle false"));

    const QString status = f.w.textBrowser_2->toPlainText();
    f.w.pushButton->click();
    QCOMPARE(f.w.textBrowser_2->toPlainText(), status);
    QCOMPARE(f.archives(), archives);
    for (auto it = first.begin(); it != first.end(); ++it)
        QVERIFY2(f.functionFile(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" differs")));
}

QTEST_MAIN(tst_Generation)
#include "tst_generation.moc"
