#include "contracts/numberforms.h"

#include <QtTest>

class tst_NumberForms : public QObject {
    Q_OBJECT
private slots:
    void twoDecimal_data();
    void twoDecimal();
    void truncatedInteger_data();
    void truncatedInteger();
    void levelText_data();
    void levelText();
};

void tst_NumberForms::twoDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact tie goes to even") << 0.125 << "0.12";
    QTest::newRow("just below a tie in binary") << (1.5 * 0.7 * 1.5 - 1) << "0.57";
    QTest::newRow("zero keeps one decimal") << 0.0 << "0.0";
    QTest::newRow("negative") << -0.2 << "-0.2";
    QTest::newRow("exact tie 0.625 goes to even") << 0.625 << "0.62";
    QTest::newRow("two decimals kept") << 28.26 << "28.26";
    QTest::newRow("one decimal without trailing zero") << 0.6 << "0.6";
    QTest::newRow("2.675 lies below the tie in binary") << 2.675 << "2.67";
    QTest::newRow("whole number") << 25.0 << "25.0";
}

void tst_NumberForms::truncatedInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half dropped") << 13.5 << "13";
    QTest::newRow("just below an integer") << 2.0999999999999996 << "2";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("toward zero, never -0") << -0.5 << "0";
    QTest::newRow("negative") << -2.7 << "-2";
    QTest::newRow("product read back") << 3.18 * 4 << "12";
}

void tst_NumberForms::truncatedInteger()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberforms::truncatedInteger(value), text);
    QCOMPARE(numberforms::truncatedInteger(Number::real(value)), text);
}

void tst_NumberForms::levelText_data()
{
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer has no point") << true << 9.0 << "9";
    QTest::newRow("integer zero") << true << 0.0 << "0";
    QTest::newRow("whole double keeps .0") << false << 27.0 << "27.0";
    QTest::newRow("double zero") << false << 0.0 << "0.0";
    QTest::newRow("shortest round trip below") << false << 2.0999999999999996 << "2.0999999999999996";
    QTest::newRow("shortest round trip above") << false << 18.900000000000002 << "18.900000000000002";
    QTest::newRow("plain decimal") << false << 10.5 << "10.5";
}

void tst_NumberForms::levelText()
{
    QFETCH(bool, isInteger);
    QFETCH(double, value);
    QFETCH(QString, text);
    const Number n = isInteger ? Number::integer(qint64(value)) : Number::real(value);
    QCOMPARE(numberforms::levelText(n), text);
}

void tst_NumberForms::twoDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberforms::twoDecimal(value), text);
}

QTEST_GUILESS_MAIN(tst_NumberForms)
#include "tst_numberforms.moc"
