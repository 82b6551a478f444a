// The generation sequence without a window: the order of its steps and of
// its trace lines, the forced hard difficulty, and a failure stopping it.
#include "contracts/catalogue.h"
#include "contracts/selection.h"
#include "functionsupport.h"
#include "output/generation.h"
#include "testsupport.h"

#include <QtTest>

namespace {

using testsupport::readAll;

enum class Fault { None, TickIsFolder, NoFactor };

const QStringList kWritten = {
    "workspace/datapack/data/common/functions/qx.mcfunction",
    "workspace/datapack/data/common/functions/dragon.mcfunction",
    "workspace/datapack/data/common/functions/firstload.mcfunction",
    "workspace/datapack/data/common/functions/tick.mcfunction",
    "workspace/datapack/data/common/functions/tick_1_17.mcfunction",
    "workspace/datapack/data/common/functions/identity.mcfunction",
};

}  // namespace

Q_DECLARE_METATYPE(Fault)

class tst_Run : public QObject {
    Q_OBJECT
private slots:
    void sequence_data();
    void sequence();
};

void tst_Run::sequence_data()
{
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("forced");          // calls of forceHardDifficulty
    QTest::addColumn<QStringList>("levels");  // the level lines of the trace, in order
    QTest::addColumn<QString>("archive");     // empty when the run fails
    QTest::addColumn<QString>("error");       // what the failure must say

    QTest::newRow("nothing selected") << QList<int>{} << QList<int>{} << Fault::None << 0 << QStringList{"0", "0", "0"}
                                      << "Oskenda0by_Velmaro.zip"
                                      << "";
    // 3 × 1.8 while the first-load text is written, (3 + 2) × 1.8 once hard is chosen.
    QTest::newRow("hardcore: hard chosen after the first-load text")
        << QList<int>{33} << QList<int>{1010} << Fault::None << 1 << QStringList{"5.4", "9.0", "9.0"}
        << "Oskenda9by_Velmaro.zip"
        << "";
    QTest::newRow("a failing writer stops the run before the archive")
        << QList<int>{13} << QList<int>{} << Fault::TickIsFolder << 0 << QStringList{"3"} << ""
        << "tick.mcfunction";
    QTest::newRow("a level that cannot be computed writes nothing")
        << QList<int>{13} << QList<int>{1000} << Fault::NoFactor << 0 << QStringList{} << ""
        << "1000";
}

void tst_Run::sequence()
{
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(Fault, fault);
    QFETCH(int, forced);
    QFETCH(QStringList, levels);
    QFETCH(QString, archive);
    QFETCH(QString, error);

    QTemporaryDir base;
    QVERIFY(base.isValid());
    QVERIFY(testsupport::copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), base.path()));
    const QString tick = base.filePath(kWritten.at(3));
    if (fault == Fault::TickIsFolder)
        QVERIFY(QFile::remove(tick) && QDir().mkdir(tick));
    if (fault == Fault::NoFactor) {
        QFile factors(base.filePath(QStringLiteral("muti_mpqxdic.json")));
        QVERIFY(factors.open(QIODevice::WriteOnly | QIODevice::Truncate));
        factors.write(R"({"1010": 1.8, "1020": 0.7})");
    }
    auto dictionaries = Dictionaries::load(base.path());
    QVERIFY2(dictionaries, qPrintable(dictionaries.error().message));
    const testsupport::Snapshot before = testsupport::snapshot(base.path());

    Selection selection{cvqx, mpqx};
    QStringList traced;
    int forcedCalls = 0;
    generate::GenerationHooks hooks;
    hooks.trace = [&](const QString &line) { traced << line; };
    hooks.forceHardDifficulty = [&] {
        ++forcedCalls;
        traced << QStringLiteral("[forced]");
        contracts::insertCode(selection, contracts::option::kHardDifficulty);
    };
    const auto outcome = generate::Generation::run(base.path(), selection, dictionaries.value(), hooks);

    QCOMPARE(forcedCalls, forced);
    // Each file's trace lines as it is written, a level after the dragon's and
    // two at the end; the forced choice before the first-load file.
    const Selection chosen{cvqx, mpqx};
    QStringList expected;
    if (!levels.isEmpty()) {
        expected << TELLRAW(chosen).trace << DRAGON(chosen).trace << levels.first();
        if (forced > 0)
            expected << QStringLiteral("[forced]");
        expected << FIRSTLOAD(chosen, Number::real(levels.first().toDouble())).trace << TICK(selection).trace
                 << levels.mid(1);
    }
    QCOMPARE(traced, expected);
    if (archive.isEmpty()) {
        QVERIFY(!outcome);
        QVERIFY2(outcome.error().message.contains(error), qPrintable(outcome.error().message));
        const QStringList archives = QDir(base.path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
        QVERIFY2(archives.isEmpty(), qPrintable(archives.join(' ')));
        if (fault == Fault::NoFactor)
            QVERIFY2(testsupport::snapshot(base.path()) == before, "a file changed");
        return;
    }
    QVERIFY2(outcome, qPrintable(outcome.error().message));
    QCOMPARE(outcome.value().written, kWritten);
    QCOMPARE(outcome.value().archive, base.filePath(archive));
    // The tick reads the selection as the forced choice left it.
    QCOMPARE(selection.cvqx.contains(contracts::option::kHardDifficulty), forced > 0);
    const testsupport::Archive packed = testsupport::readArchive(outcome.value().archive);
    QVERIFY2(packed.problem.isEmpty(), qPrintable(packed.problem));
    QCOMPARE(packed.data(QStringLiteral("data/common/functions/tick.mcfunction")), readAll(tick));
}

QTEST_GUILESS_MAIN(tst_Run)
#include "tst_run.moc"
