#include "generate/numberforms.h"

#include <QtTest>

class tst_NumberForms : public QObject {
    Q_OBJECT
private slots:
    void twoDecimal_data();
    void twoDecimal();
};

void tst_NumberForms::twoDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact tie goes to even") << 0.125 << "0.12";
    QTest::newRow("just below a tie in binary") << (1.5 * 0.7 * 1.5 - 1) << "0.57";
    QTest::newRow("zero keeps one decimal") << 0.0 << "0.0";
    QTest::newRow("negative") << -0.2 << "-0.2";
}

void tst_NumberForms::twoDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberforms::twoDecimal(value), text);
}

QTEST_GUILESS_MAIN(tst_NumberForms)
#include "tst_numberforms.moc"
