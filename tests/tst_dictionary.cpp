// A factor keeps the kind its file writes it in, although the JSON parser
// reads 2.0 and 1e2 back as integers: the loader tells them apart from the
// raw text, which must survive whatever else the file holds.
#include "contracts/dictionary.h"
#include "contracts/numberforms.h"

#include <QtTest>

class tst_Dictionary : public QObject {
    Q_OBJECT
private slots:
    void factorKind_data();
    void factorKind();
    void wrongValueKind_data();
    void wrongValueKind();
};

namespace {

Result<Dictionary> loadText(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath(QStringLiteral("muti_mpqxdic.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return Error{QStringLiteral("cannot write ") + path};
    file.close();
    return Dictionary::load(path);
}

}  // namespace

void tst_Dictionary::factorKind_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QString>("shown");

    QTest::newRow("integer") << QByteArray(R"({"1000": 2})") << true << "2";
    QTest::newRow("fraction that is whole") << QByteArray(R"({"1000": 2.0})") << false << "2.0";
    QTest::newRow("exponent that is whole") << QByteArray(R"({"1000": 1e2})") << false << "100.0";
    QTest::newRow("upper-case exponent") << QByteArray(R"({"1000": 2E0})") << false << "2.0";
    QTest::newRow("negative fraction") << QByteArray(R"({"1000": -1.5})") << false << "-1.5";
    QTest::newRow("negative integer") << QByteArray(R"({"1000": -2})") << true << "-2";
    QTest::newRow("fraction under a byte-order mark") << QByteArray("\xEF\xBB\xBF{\"1000\": 1.5}") << false << "1.5";
    QTest::newRow("integer under a byte-order mark") << QByteArray("\xEF\xBB\xBF{\"1000\": 2}") << true << "2";
    QTest::newRow("duplicate key, integer last") << QByteArray(R"({"1000": 2.5, "1000": 3})") << true << "3";
    QTest::newRow("duplicate key, fraction last") << QByteArray(R"({"1000": 3, "1000": 2.0})") << false << "2.0";
    QTest::newRow("after a text holding quotes, commas and braces")
        << QByteArray(R"({"x": "a\",}{", "1000": 2})") << true << "2";
    QTest::newRow("after a nested fraction under the same key")
        << QByteArray(R"({"x": {"1000": 2.5, "y": [1.5, {}]}, "1000": 2})") << true << "2";
    QTest::newRow("before a nested fraction under the same key")
        << QByteArray(R"({"1000": 2, "y": [{"1000": 2.5}]})") << true << "2";
    QTest::newRow("after literals") << QByteArray(R"({"a": true, "b": null, "1000": 2})") << true << "2";
    QTest::newRow("key written with escapes") << QByteArray(R"({"\u0031000": 2})") << true << "2";
    QTest::newRow("line breaks and tabs around")
        << QByteArray("{\r\n\t\"1010\": 1.8,\r\n\t\"1000\"\t:\r\n 2\r\n}") << true << "2";
}

void tst_Dictionary::factorKind()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, integer);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    const auto dictionary = loadText(dir, json);
    QVERIFY2(dictionary.ok(), qPrintable(dictionary.error().message));
    const auto factor = dictionary.value().factor(1000);
    QVERIFY2(factor.ok(), qPrintable(factor.error().message));
    QCOMPARE(factor.value().isInteger(), integer);
    QCOMPARE(numberforms::levelText(factor.value()), shown);
}

// A value of the wrong kind is reported like a missing key, naming file and key.
void tst_Dictionary::wrongValueKind_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("asFactor");

    QTest::newRow("factor written as text") << QByteArray(R"({"1000": "1.5"})") << true;
    QTest::newRow("factor as an array") << QByteArray(R"({"1000": [1.5]})") << true;
    QTest::newRow("name written as a number") << QByteArray(R"({"1000": 15})") << false;
    QTest::newRow("name missing") << QByteArray(R"({"10000": "永夜"})") << false;
}

void tst_Dictionary::wrongValueKind()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, asFactor);

    QTemporaryDir dir;
    const auto dictionary = loadText(dir, json);
    QVERIFY2(dictionary.ok(), qPrintable(dictionary.error().message));
    const QString message =
        asFactor ? dictionary.value().factor(1000).error().message : dictionary.value().name(1000).error().message;
    QVERIFY2(message.contains(QStringLiteral("\"muti_mpqxdic.json\"")) && message.contains(QStringLiteral("\"1000\"")),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_Dictionary)
#include "tst_dictionary.moc"
