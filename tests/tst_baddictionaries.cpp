// Broken dictionary files against the real programs. Each either ends the
// start with one line naming the file (oskenda exits 1, oskenda-cli 2), or
// the program starts and the look-up that needs the broken entry says so,
// where the user looks; a level is never shown when it cannot be right.
#include <QtTest>

#include "testsupport.h"

namespace {

using testsupport::copyTree;
using testsupport::ProcessRun;
using testsupport::readAll;
using testsupport::runProgram;
using testsupport::snapshot;

const QString kFunctionFolder = QStringLiteral("workspace/datapack/data/common/functions");
const QString kDelivered = QStringLiteral(OSKENDA_DELIVERED_DIR);

QJsonObject delivered(const QString &file)
{
    return QJsonDocument::fromJson(readAll(kDelivered + QLatin1Char('/') + file)).object();
}

QString deliveredName(const QString &file, const QString &key)
{
    return delivered(file).value(key).toString();
}

QByteArray withMembers(const QString &file, const QJsonObject &members)
{
    QJsonObject object = delivered(file);
    for (auto it = members.begin(); it != members.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson();
}

QByteArray withMember(const QString &file, const QString &key, const QJsonValue &value)
{
    return withMembers(file, QJsonObject{{key, value}});
}

QByteArray withoutMember(const QString &file, const QString &key)
{
    QJsonObject object = delivered(file);
    object.remove(key);
    return QJsonDocument(object).toJson();
}

// The designed outcomes of a start that works.
enum class Generation { Succeeds, Refused };

}  // namespace

Q_DECLARE_METATYPE(Generation)

class tst_BadDictionaries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void endsStartup_data();
    void endsStartup();
    void failsOnlyTheLookUp_data();
    void failsOnlyTheLookUp();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void writeDictionary(const QString &file, const QByteArray &content, const QString &base = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_BadDictionaries::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(copyTree(kDelivered, m_dir->path()));
}

void tst_BadDictionaries::cleanup()
{
    m_dir.reset();
}

// A null content removes the file.
void tst_BadDictionaries::writeDictionary(const QString &file, const QByteArray &content, const QString &base)
{
    const QString at = (base.isEmpty() ? m_dir->path() : base) + QLatin1Char('/') + file;
    if (content.isNull()) {
        QVERIFY(QFile::remove(at));
        return;
    }
    QFile f(at);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), qint64(content.size()));
}

void tst_BadDictionaries::endsStartup_data()
{
    QTest::addColumn<QString>("folder");  // the base folder below the temporary one; empty: that one
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // null: the file is removed
    QTest::addColumn<QString>("reason");      // besides the file's path, the line must say this

    QByteArray invalidUtf8 = readAll(kDelivered + QStringLiteral("/cvqxdic.json"));
    const int name = invalidUtf8.indexOf(deliveredName("cvqxdic.json", "10").toUtf8());
    QVERIFY(name > 0);
    invalidUtf8.replace(name, 2, "\xFF\xFE");

    // The rows keep their columns.
    // clang-format off
    for (const char *file : {"cvqxdic.json", "mpqxdic.json", "muti_mpqxdic.json"}) {
        QTest::addRow("%s missing", file) << "" << file << QByteArray() << "No such file";
        QTest::addRow("%s cut short", file) << "" << file << QByteArray("{\"10\": ") << "偏移";
        QTest::addRow("%s an array", file) << "" << file << QByteArray("[1, 2]") << "顶层必须是 JSON 对象";
    }
    QTest::newRow("empty file") << "" << "cvqxdic.json" << QByteArray("") << "illegal value";
    QTest::newRow("only white space") << "" << "mpqxdic.json" << QByteArray(" \r\n\t") << "illegal value";
    QTest::newRow("invalid UTF-8 in a name") << "" << "cvqxdic.json" << invalidUtf8 << "invalid UTF8 string";
    QTest::newRow("array of names") << "" << "mpqxdic.json" << QByteArray(R"(["永夜", "极限模式", "死亡不掉落"])")
                                    << "顶层必须是 JSON 对象";
    QTest::newRow("number") << "" << "muti_mpqxdic.json" << QByteArray("1.5") << "illegal value";
    QTest::newRow("string") << "" << "mpqxdic.json" << QByteArray(R"("永夜")") << "illegal value";
    QTest::newRow("factor beyond the doubles") << "" << "muti_mpqxdic.json"
                                               << QByteArray(R"({"1000": 1e400, "1010": 1.8, "1020": 0.7})")
                                               << "illegal number";
    QTest::newRow("text after the object") << "" << "muti_mpqxdic.json"
                                           << QByteArray(R"({"1000": 1.5, "1010": 1.8, "1020": 0.7} 2)")
                                           << "garbage at the end";
    QTest::newRow("nesting 10000 deep") << "" << "cvqxdic.json"
                                        << "{\"10\": " + QByteArray(10000, '[') + QByteArray(10000, ']') + "}"
                                        << "too deeply nested";
    // The path is shown as it is, never taken for a place of the message's own.
    QTest::newRow("folder named run%1, cut short") << "run%1" << "cvqxdic.json" << QByteArray("{\"10\": ") << "偏移 7";
    QTest::newRow("folder named run%2, cut short") << "run%2" << "mpqxdic.json" << QByteArray("{\"1000\": ") << "偏移 9";
    QTest::newRow("folder named run%3, cut short") << "run%3" << "cvqxdic.json" << QByteArray("{\"10\": ") << "偏移 7";
    QTest::newRow("folder named %1%2%3, missing") << "%1%2%3" << "muti_mpqxdic.json" << QByteArray() << "No such file";
    QTest::newRow("folder named %3%2%1, an array") << "%3%2%1" << "cvqxdic.json" << QByteArray("[1, 2]")
                                                   << "顶层必须是 JSON 对象";
    // clang-format on
}

void tst_BadDictionaries::endsStartup()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString base = folder.isEmpty() ? m_dir->path() : path(folder);
    if (!folder.isEmpty())
        QVERIFY(copyTree(kDelivered, base));
    writeDictionary(file, content, base);
    const QString named = base + QLatin1Char('/') + file;
    const testsupport::Snapshot before = snapshot(m_dir->path());

    const ProcessRun window = runProgram(QStringLiteral(OSKENDA_EXECUTABLE), base, {});
    QVERIFY2(window.exitCode == 1, qPrintable(QString::number(window.exitCode) + window.standardError));
    const QStringList lines = window.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1Char('"') + named + QLatin1Char('"')) && lines.first().contains(reason),
             qPrintable(lines.first()));

    const ProcessRun cli =
        runProgram(QStringLiteral(OSKENDA_CLI), base, {"--report", "report.json", "13", "1000", "generate"});
    QVERIFY2(cli.exitCode == 2, qPrintable(QString::number(cli.exitCode) + cli.standardError));
    QCOMPARE(cli.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 1);
    QVERIFY2(cli.standardError.contains(QLatin1Char('"') + named + QLatin1Char('"'))
                 && cli.standardError.contains(reason),
             qPrintable(cli.standardError));
    // Nothing was clicked, so nothing was written: no report, no archive, no function file.
    QVERIFY(snapshot(m_dir->path()) == before);
}

void tst_BadDictionaries::failsOnlyTheLookUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("tokens");  // the clicks before the generation
    QTest::addColumn<QString>("view");        // all of the selection view, or the message it must hold
    QTest::addColumn<int>("display");         // 0 where the display must show no number
    QTest::addColumn<Generation>("generation");
    QTest::addColumn<QString>("status");  // the whole status view after the generation

    const QString hp = deliveredName("cvqxdic.json", "10");
    const QString night = deliveredName("mpqxdic.json", "1000");
    const auto summary = [](const QString &regular, const QString &multipliers) {
        return QStringLiteral("常规合约\n您选择了：\n%1\n倍率合约\n您选择了：\n%2").arg(regular, multipliers);
    };
    const QString factorNotNumber = QStringLiteral(R"(词典文件 "muti_mpqxdic.json" 中键 "1000" 的值不是数字)");
    const QString outOfRange = QStringLiteral(R"(词典文件 "muti_mpqxdic.json" 中的倍率使合约等级超出数值范围)");

    QTest::newRow("byte-order mark") << "cvqxdic.json"
                                     << "\xEF\xBB\xBF" + readAll(kDelivered + QStringLiteral("/cvqxdic.json"))
                                     << QStringList{"13"} << summary(hp + "+3\n", "") << 3 << Generation::Succeeds
                                     << "生成成功!\n您的合约等级为3";
    QTest::newRow("extra keys") << "cvqxdic.json"
                                << withMembers("cvqxdic.json",
                                               {{"110", "无"},
                                                {"abc", 7},
                                                {"note", QJsonObject{{"list", QJsonArray{1, "x", QJsonValue()}}}}})
                                << QStringList{"13", "1000"} << summary(hp + "+3\n", night + "*1.5\n") << 4
                                << Generation::Succeeds << "生成成功!\n您的合约等级为4.5";
    QTest::newRow("10 MB file") << "cvqxdic.json"
                                << withMember("cvqxdic.json", "padding", QString(10 * 1024 * 1024, QLatin1Char('x')))
                                << QStringList{"13"} << summary(hp + "+3\n", "") << 3 << Generation::Succeeds
                                << "生成成功!\n您的合约等级为3";
    // Names are not written into the pack: the generation does not need them.
    QTest::newRow("family name a number") << "cvqxdic.json" << withMember("cvqxdic.json", "10", 10) << QStringList{"13"}
                                          << R"(词典文件 "cvqxdic.json" 中键 "10" 的值不是文本)" << 3
                                          << Generation::Succeeds << "生成成功!\n您的合约等级为3";
    QTest::newRow("multiplier name an array")
        << "mpqxdic.json" << withMember("mpqxdic.json", "1000", QJsonArray{night}) << QStringList{"13", "1000"}
        << R"(词典文件 "mpqxdic.json" 中键 "1000" 的值不是文本)" << 4 << Generation::Succeeds
        << "生成成功!\n您的合约等级为4.5";
    QTest::newRow("family key missing") << "cvqxdic.json" << withoutMember("cvqxdic.json", "10") << QStringList{"13"}
                                        << R"(词典文件 "cvqxdic.json" 缺少键 "10")" << 3 << Generation::Succeeds
                                        << "生成成功!\n您的合约等级为3";
    QTest::newRow("conflict name missing")
        << "cvqxdic.json" << withoutMember("cvqxdic.json", "120") << QStringList{"121", "1000"}
        << R"(词典文件 "cvqxdic.json" 缺少键 "120")" << 1 << Generation::Refused
        << R"(生成失败：词典文件 "cvqxdic.json" 缺少键 "120")";
    QTest::newRow("factor a string") << "muti_mpqxdic.json"
                                     << QByteArray(R"({"1000": "1.5", "1010": 1.8, "1020": 0.7})")
                                     << QStringList{"13", "1000"} << factorNotNumber << 0 << Generation::Refused
                                     << QStringLiteral("生成失败：") + factorNotNumber;
    QTest::newRow("factor null") << "muti_mpqxdic.json" << QByteArray(R"({"1000": null, "1010": 1.8, "1020": 0.7})")
                                 << QStringList{"13", "1000"} << factorNotNumber << 0 << Generation::Refused
                                 << QStringLiteral("生成失败：") + factorNotNumber;
    QTest::newRow("factor key missing") << "muti_mpqxdic.json" << QByteArray(R"({"1000": 1.5, "1010": 1.8})")
                                        << QStringList{"13", "1020"} << R"(词典文件 "muti_mpqxdic.json" 缺少键 "1020")"
                                        << 0 << Generation::Refused
                                        << R"(生成失败：词典文件 "muti_mpqxdic.json" 缺少键 "1020")";
    QTest::newRow("huge factor overflows to infinity")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": 1e308, "1010": 1.8, "1020": 0.7})")
        << QStringList{"13", "1000"} << outOfRange << 0 << Generation::Refused
        << QStringLiteral("生成失败：") + outOfRange;
    QTest::newRow("infinity times zero") << "muti_mpqxdic.json"
                                         << QByteArray(R"({"1000": 1e308, "1010": 1e308, "1020": 0})")
                                         << QStringList{"11", "1000", "1010", "1020"} << outOfRange << 0
                                         << Generation::Refused << QStringLiteral("生成失败：") + outOfRange;
    // The display holds five digits; the old ones must not stay standing.
    QTest::newRow("level wider than the display")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": 123456, "1010": 1.8, "1020": 0.7})")
        << QStringList{"11", "1000"} << "合约等级 123456 超出等级显示的 5 位数字" << 0 << Generation::Succeeds
        << "生成成功!\n您的合约等级为123456";
    // The pack keeps the level in a 32-bit score; past it the game would read another number.
    const auto pastScores = [](const char *level) {
        return QStringLiteral(R"(词典文件 "muti_mpqxdic.json" 中键 "1000" 的倍率使合约等级 %1 )"
                              "超出游戏计分板能记录的整数范围（-2147483648 到 2147483647）")
            .arg(QLatin1String(level));
    };
    QTest::newRow("level past the game's 32-bit scores")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": 1e9, "1010": 1.8, "1020": 0.7})") << QStringList{"13", "1000"}
        << pastScores("3000000000") << 0 << Generation::Refused
        << QStringLiteral("生成失败：") + pastScores("3000000000");
    QTest::newRow("level one past the top of the scores")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": 715827883, "1010": 1.8, "1020": 0.7})")
        << QStringList{"13", "1000"} << pastScores("2147483649") << 0 << Generation::Refused
        << QStringLiteral("生成失败：") + pastScores("2147483649");
    QTest::newRow("level one past the bottom of the scores")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": -715827883, "1010": 1.8, "1020": 0.7})")
        << QStringList{"13", "1000"} << pastScores("-2147483649") << 0 << Generation::Refused
        << QStringLiteral("生成失败：") + pastScores("-2147483649");
    QTest::newRow("level just below the top of the scores")
        << "muti_mpqxdic.json" << QByteArray(R"({"1000": 715827882, "1010": 1.8, "1020": 0.7})")
        << QStringList{"13", "1000"} << "合约等级 2147483646 超出等级显示的 5 位数字" << 0 << Generation::Succeeds
        << "生成成功!\n您的合约等级为2147483646";
    QTest::newRow("negative factor") << "muti_mpqxdic.json" << QByteArray(R"({"1000": -1.5, "1010": 1.8, "1020": 0.7})")
                                     << QStringList{"13", "1000"} << summary(hp + "+3\n", night + "*-1.5\n") << -4
                                     << Generation::Succeeds << "生成成功!\n您的合约等级为-4.5";
}

void tst_BadDictionaries::failsOnlyTheLookUp()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, tokens);
    QFETCH(QString, view);
    QFETCH(int, display);
    QFETCH(Generation, generation);
    QFETCH(QString, status);
    writeDictionary(file, content);
    const testsupport::Snapshot functionsBefore = snapshot(path(kFunctionFolder));

    const ProcessRun run = runProgram(QStringLiteral(OSKENDA_CLI), m_dir->path(),
                                      QStringList{"--report", "report.json"} + tokens + QStringList{"generate"});
    const int exitCode = generation == Generation::Succeeds ? 0 : 1;
    QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + run.standardError));

    const QJsonObject report = QJsonDocument::fromJson(readAll(path(QStringLiteral("report.json")))).object();
    QStringList chosen;
    for (const char *list : {"cvqx", "mpqx"}) {
        for (const QJsonValue &code : report.value(QLatin1String(list)).toArray())
            chosen.append(QString::number(code.toInt()));
    }
    QCOMPARE(chosen, tokens);
    const QString shown = report.value("selection_view").toString();
    if (view.startsWith(QStringLiteral("常规合约")))
        QCOMPARE(shown, view);
    else
        QVERIFY2(shown.contains(view), qPrintable(shown));
    QCOMPARE(report.value("level_display").toInt(-99), display);
    QCOMPARE(report.value("status_view").toString(), status);

    const QStringList archives = QDir(m_dir->path()).entryList({QStringLiteral("*.zip")}, QDir::Files);
    if (generation == Generation::Succeeds) {
        QCOMPARE(archives.size(), 1);
    } else {
        QCOMPARE(archives, QStringList());
        QVERIFY2(snapshot(path(kFunctionFolder)) == functionsBefore, "a refused generation wrote a function file");
    }
}

QTEST_GUILESS_MAIN(tst_BadDictionaries)
#include "tst_baddictionaries.moc"
