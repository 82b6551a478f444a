// The selection driven through the form's own widgets: lists, summary, level,
// display and conflict preview after each click sequence, and the widgets'
// check states in step with the lists.
#include "contracts/numberforms.h"
#include "windowsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLCDNumber>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextBrowser>

namespace {

using windowsupport::WindowFixture;

// The selection view as the user reads it: summary, then an optional message
// after an empty line.
QString viewText(const QStringList &regular, const QStringList &multipliers, const QString &message = {})
{
    QString text = QStringLiteral("常规合约\n您选择了：\n");
    for (const QString &entry : regular)
        text += entry + QLatin1Char('\n');
    text += QStringLiteral("\n倍率合约\n您选择了：\n");
    for (const QString &entry : multipliers)
        text += entry + QLatin1Char('\n');
    if (!message.isEmpty())
        text += QLatin1Char('\n') + message;
    return text;
}

// The mouse goes to the indicator: the widget's centre may lie outside the
// part of a wide radio button or check box that reacts to the mouse.
QPoint indicatorCentre(QAbstractButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    const bool isCheckBox = qobject_cast<QCheckBox *>(button);
    return button->style()
        ->subElementRect(isCheckBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, button)
        .center();
}

// A real mouse click on the option's indicator; what the window traced meanwhile.
QString clickOption(WindowFixture &f, const QString &objectName)
{
    QAbstractButton *button = f.option(objectName);
    if (!button) {
        QTest::qFail(qPrintable(objectName + QStringLiteral(" missing from the form")), __FILE__, __LINE__);
        return QString();
    }
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QString traced =
        f.output.during([&] { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicatorCentre(button)); });
    if (clicked.count() != 1)
        QTest::qFail(qPrintable(objectName + QStringLiteral(" did not take the click")), __FILE__, __LINE__);
    return traced;
}

QString clickAll(WindowFixture &f, const QStringList &objectNames)
{
    QString traced;
    for (const QString &name : objectNames) {
        traced += clickOption(f, name);
        if (QTest::currentTestFailed())
            break;
    }
    return traced;
}

// A window shown, so that the form has its geometry for the mouse.
struct Window : WindowFixture {
    explicit Window(const QString &baseFolder = QStringLiteral(OSKENDA_DELIVERED_DIR)) : WindowFixture(baseFolder)
    {
        w.show();
    }
};

}  // namespace

class tst_Selection : public QObject {
    Q_OBJECT
private slots:
    void clickSequences_data();
    void clickSequences();
    void heldOptionRepeats();
    void traceLines();
    void factorForms_data();
    void factorForms();
    void missingKey_data();
    void missingKey();
};

void tst_Selection::clickSequences_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("cvqx");
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("levelText");
    QTest::addColumn<int>("display");

    const QString insomniaNight = QStringLiteral("<永夜>与<削弱:失眠>不能同时选择！");
    const QString hardcoreLimit = QStringLiteral("<极限模式>与<目标:生命限制>不能同时选择！");
    const QString undead = QStringLiteral("<环境：亡灵觉醒>与<特化:亡灵>不能同时选择！");

    // Level sum 7: 46 and 91.
    const QStringList seven = {"radio_allspeed_6", "radio_allspeed_16"};
    const QStringList sevenNames = {"目标:侵蚀+6", "环境:灵敏嗅觉+1"};
    // Level sum 50 without a conflict for hardcore or no item loss.
    const QStringList fifty = {"radio_allhp_3",       "radio_allatk_3",        "radio_allspeed_3",
                               "radio_allspeed_6",    "radio_allweakness_4",   "radioButton",
                               "radio_allspeed_11",   "radio_allspeed_12",     "radio_allspeed_16",
                               "radio_allspeed_21",   "radioButton_cantsleep", "radio_itemmakeuneasy",
                               "radio_allspeed_27",   "radio_allspeed_29",     "radio_blind_5",
                               "radioButton_allrain", "radio_cantinwater"};
    const QList<int> fiftyCodes = {13, 23, 33, 46, 54, 65, 75, 82, 91, 103, 121, 132, 142, 152, 165, 172, 211};
    const QStringList fiftyNames = {"环境:耐力+3",      "环境:刺激+3",      "环境：爆发+3",     "目标:侵蚀+6",
                                    "环境：虚弱因子+4", "目标：殊死搏斗+5", "环境：亡灵觉醒+5", "环境:隐形爆破+2",
                                    "环境:灵敏嗅觉+1",  "目标：龙吟+3",     "削弱:失眠+1",      "环境:易碎物品+2",
                                    "模式:难度选择+2",  "目标:沉重武器+2",  "目标:失明+5",      "环境:暴雨+2",
                                    "环境:思想钢印+1"};

    QTest::newRow("cancel with nothing chosen")
        << QStringList{"button_allatk"} << QList<int>{} << QList<int>{} << viewText({}, {}) << "0" << 0;
    QTest::newRow("checked cancel option clicked again")
        << QStringList{"radio_allhp_1", "button_allatk", "button_allatk"} << QList<int>{} << QList<int>{}
        << viewText({}, {}) << "0" << 0;
    QTest::newRow("levels without multipliers stay an integer")
        << QStringList{"radio_allhp_3", "radio_allatk_3", "radio_allspeed_3"} << QList<int>{13, 23, 33} << QList<int>{}
        << viewText({"环境:耐力+3", "环境:刺激+3", "环境：爆发+3"}, {}) << "9" << 9;
    QTest::newRow("13, 23, 33 with eternal night")
        << QStringList{"radio_allhp_3", "radio_allatk_3", "radio_allspeed_3", "checkBox"} << QList<int>{13, 23, 33}
        << QList<int>{1000} << viewText({"环境:耐力+3", "环境:刺激+3", "环境：爆发+3"}, {"永夜*1.5"}) << "13.5" << 13;
    QTest::newRow("level sum 3 with no item loss")
        << QStringList{"radio_allhp_3", "checkBox_3"} << QList<int>{13} << QList<int>{1020}
        << viewText({"环境:耐力+3"}, {"死亡不掉落*0.7"}) << "2.0999999999999996" << 2;
    QTest::newRow("only no item loss") << QStringList{"checkBox_3"} << QList<int>{} << QList<int>{1020}
                                       << viewText({}, {"死亡不掉落*0.7"}) << "0.0" << 0;
    QTest::newRow("sum 7, eternal night before hardcore")
        << (seven + QStringList{"checkBox", "checkBox_2"}) << QList<int>{46, 91} << QList<int>{1000, 1010}
        << viewText(sevenNames, {"永夜*1.5", "极限模式*1.8"}) << "18.900000000000002" << 18;
    QTest::newRow("sum 7, hardcore before eternal night")
        << (seven + QStringList{"checkBox_2", "checkBox"}) << QList<int>{46, 91} << QList<int>{1010, 1000}
        << viewText(sevenNames, {"极限模式*1.8", "永夜*1.5"}) << "18.9" << 18;
    QTest::newRow("sum 50, hardcore before no item loss")
        << (fifty + QStringList{"checkBox_2", "checkBox_3"}) << fiftyCodes << QList<int>{1010, 1020}
        << viewText(fiftyNames, {"极限模式*1.8", "死亡不掉落*0.7"}) << "62.99999999999999" << 62;
    QTest::newRow("sum 50, no item loss before hardcore")
        << (fifty + QStringList{"checkBox_3", "checkBox_2"}) << fiftyCodes << QList<int>{1020, 1010}
        << viewText(fiftyNames, {"死亡不掉落*0.7", "极限模式*1.8"}) << "63.0" << 63;
    QTest::newRow("46 then 65") << QStringList{"radio_allspeed_6", "radioButton"} << QList<int>{46, 65} << QList<int>{}
                                << viewText({"目标:侵蚀+6", "目标：殊死搏斗+5"}, {}) << "11" << 11;
    QTest::newRow("46, 65, then 41 replaces 46")
        << QStringList{"radio_allspeed_6", "radioButton", "radio_allspeed_4"} << QList<int>{65, 41} << QList<int>{}
        << viewText({"目标：殊死搏斗+5", "目标:侵蚀+1"}, {}) << "6" << 6;
    QTest::newRow("easy difficulty adds +0")
        << QStringList{"radio_allhp_3", "radio_allspeed_25"} << QList<int>{13, 140} << QList<int>{}
        << viewText({"环境:耐力+3", "模式:难度选择+0"}, {}) << "3" << 3;
    QTest::newRow("blindness level 5") << QStringList{"radio_blind_5"} << QList<int>{165} << QList<int>{}
                                       << viewText({"目标:失明+5"}, {}) << "5" << 5;
    QTest::newRow("family changed to another level moves to the end")
        << QStringList{"radio_allhp_1", "radio_allatk_1", "radio_allhp_3"} << QList<int>{21, 13} << QList<int>{}
        << viewText({"环境:刺激+1", "环境:耐力+3"}, {}) << "4" << 4;
    QTest::newRow("cancel removes only its own family")
        << QStringList{"radio_allhp_1", "radio_allatk_1", "radio_allspeed_25", "button_allspeed_10", "button_allatk"}
        << QList<int>{21} << QList<int>{} << viewText({"环境:刺激+1"}, {}) << "1" << 1;
    QTest::newRow("re-clicking the checked option")
        << QStringList{"radio_allhp_2", "radio_allatk_1", "radio_allhp_2"} << QList<int>{12, 21} << QList<int>{}
        << viewText({"环境:耐力+2", "环境:刺激+1"}, {}) << "3" << 3;
    QTest::newRow("multiplier off and on moves to the end")
        << QStringList{"radio_allhp_1", "checkBox", "checkBox_2", "checkBox", "checkBox"} << QList<int>{11}
        << QList<int>{1010, 1000} << viewText({"环境:耐力+1"}, {"极限模式*1.8", "永夜*1.5"}) << "2.7" << 2;
    QTest::newRow("multiplier switched off leaves an integer level")
        << QStringList{"radio_allhp_1", "checkBox", "checkBox"} << QList<int>{11} << QList<int>{}
        << viewText({"环境:耐力+1"}, {}) << "1" << 1;
    QTest::newRow("insomnia with eternal night")
        << QStringList{"radioButton_cantsleep", "checkBox"} << QList<int>{121} << QList<int>{1000}
        << viewText({"削弱:失眠+1"}, {"永夜*1.5"}, insomniaNight) << "1.5" << 1;
    QTest::newRow("re-clicking keeps the conflict message")
        << QStringList{"radioButton_cantsleep", "checkBox", "radioButton_cantsleep"} << QList<int>{121}
        << QList<int>{1000} << viewText({"削弱:失眠+1"}, {"永夜*1.5"}, insomniaNight) << "1.5" << 1;
    QTest::newRow("conflict gone with eternal night unchecked")
        << QStringList{"radioButton_cantsleep", "checkBox", "checkBox"} << QList<int>{121} << QList<int>{}
        << viewText({"削弱:失眠+1"}, {}) << "1" << 1;
    QTest::newRow("conflict gone with insomnia cancelled")
        << QStringList{"radioButton_cantsleep", "checkBox", "button_cantsleepcancle"} << QList<int>{}
        << QList<int>{1000} << viewText({}, {"永夜*1.5"}) << "0.0" << 0;
    QTest::newRow("both conflicts: rule 1 shows")
        << QStringList{"radioButton_cantsleep", "radio_allspeed_35", "checkBox", "checkBox_2"} << QList<int>{121, 182}
        << QList<int>{1000, 1010}
        << viewText({"削弱:失眠+1", "目标:生命限制+2"}, {"永夜*1.5", "极限模式*1.8"}, insomniaNight) << "8.1" << 8;
    QTest::newRow("both conflicts, rule 2 chosen first: rule 1 shows")
        << QStringList{"radio_allspeed_35", "checkBox_2", "radioButton_cantsleep", "checkBox"} << QList<int>{182, 121}
        << QList<int>{1010, 1000}
        << viewText({"目标:生命限制+2", "削弱:失眠+1"}, {"极限模式*1.8", "永夜*1.5"}, insomniaNight)
        << "8.100000000000001" << 8;
    QTest::newRow("both conflicts, eternal night unchecked: rule 2 shows")
        << QStringList{"radioButton_cantsleep", "radio_allspeed_35", "checkBox", "checkBox_2", "checkBox"}
        << QList<int>{121, 182} << QList<int>{1010}
        << viewText({"削弱:失眠+1", "目标:生命限制+2"}, {"极限模式*1.8"}, hardcoreLimit) << "5.4" << 5;
    QTest::newRow("life limit at another level keeps rule 2")
        << QStringList{"checkBox_2", "radio_allspeed_34", "radio_allspeed_36"} << QList<int>{183} << QList<int>{1010}
        << viewText({"目标:生命限制+3"}, {"极限模式*1.8"}, hardcoreLimit) << "5.4" << 5;
    QTest::newRow("undead awakening with undead specialisation")
        << QStringList{"radio_allspeed_10", "radio_diedimprove_3"} << QList<int>{73, 233} << QList<int>{}
        << viewText({"环境：亡灵觉醒+3", "特化:亡灵+3"}, {}, undead) << "6" << 6;
    QTest::newRow("rule 3 gone with undead awakening cancelled")
        << QStringList{"radio_diedimprove_2", "radio_allspeed_9", "button_allspeed_4"} << QList<int>{232}
        << QList<int>{} << viewText({"特化:亡灵+2"}, {}) << "2" << 2;
}

void tst_Selection::clickSequences()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QString, view);
    QFETCH(QString, levelText);
    QFETCH(int, display);

    Window f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    clickAll(f, clicks);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(f.w.selection().cvqx, cvqx);
    QCOMPARE(f.w.selection().mpqx, mpqx);
    QCOMPARE(f.w.textBrowser->toPlainText(), view);
    QCOMPARE(f.w.lcdNumber->intValue(), display);
    const auto level = f.level();
    QVERIFY(level.ok());
    QCOMPARE(numberforms::levelText(level.value()), levelText);
    f.verifyInvariants();
}

// radio_allhp_1 repeats while held: every repeat is an option event, and
// only the first one chooses 11.
void tst_Selection::heldOptionRepeats()
{
    Window f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    clickOption(f, "radio_allatk_2");
    QAbstractButton *button = f.option(QStringLiteral("radio_allhp_1"));
    QVERIFY(button);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    f.output.during([&] {
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, indicatorCentre(button));
        QTRY_VERIFY(clicked.count() >= 3);
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, indicatorCentre(button));
    });
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(f.w.selection().cvqx, (QList<int>{22, 11}));
    QCOMPARE(f.w.textBrowser->toPlainText(), viewText({"环境:刺激+2", "环境:耐力+1"}, {}));
    QCOMPARE(f.w.lcdNumber->intValue(), 3);
    f.verifyInvariants();
}

void tst_Selection::traceLines()
{
    Window f;
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    const QStringList lines =
        clickAll(f, {"button_allatk", "radio_allhp_3", "checkBox", "radio_allhp_3", "radio_allatk_1"})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (QTest::currentTestFailed())
        return;
    const QStringList expected = {
        "remove", "0",           "[] []",                                  // cancel with nothing chosen
        "append", "3",           "[13] []",         "4.5", "[13] [1000]",  // a multiplier writes neither word
        "4.5",    "[13] [1000]",                                           // re-click: only the refresh
        "append", "6.0",         "[13, 21] [1000]",
    };
    QCOMPARE(lines, expected);
}

// Factors are shown and applied as the file writes them.
void tst_Selection::factorForms_data()
{
    QTest::addColumn<QByteArray>("factors");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("levelText");
    QTest::addColumn<int>("display");

    const QByteArray rest = ", \"1010\": 1.8, \"1020\": 0.7}";
    QTest::newRow("integer factor keeps an integer level")
        << ("{\"1000\": 2" + rest) << QStringList{"radio_allhp_3", "checkBox"} << QStringList{"永夜*2"} << "6" << 6;
    QTest::newRow("factor written 2.0 is a double")
        << ("{\"1000\": 2.0" + rest) << QStringList{"radio_allhp_3", "checkBox"} << QStringList{"永夜*2.0"} << "6.0"
        << 6;
    QTest::newRow("factor written with an exponent is a double")
        << ("{\"1000\": 1e1" + rest) << QStringList{"radio_allhp_3", "checkBox"} << QStringList{"永夜*10.0"} << "30.0"
        << 30;
    QTest::newRow("integer factor after a double") << QByteArray("{\"1000\": 1.5, \"1010\": 2, \"1020\": 0.7}")
                                                   << QStringList{"radio_allhp_3", "checkBox", "checkBox_2"}
                                                   << QStringList{"永夜*1.5", "极限模式*2"} << "9.0" << 9;
    QTest::newRow("two integer factors") << QByteArray("{\"1000\": 2, \"1010\": 3, \"1020\": 0.7}")
                                         << QStringList{"radio_allhp_3", "checkBox", "checkBox_2"}
                                         << QStringList{"永夜*2", "极限模式*3"} << "18" << 18;
    QTest::newRow("negative factor truncates toward zero")
        << ("{\"1000\": -1.5" + rest) << QStringList{"radio_allhp_3", "checkBox"} << QStringList{"永夜*-1.5"} << "-4.5"
        << -4;
}

void tst_Selection::factorForms()
{
    QFETCH(QByteArray, factors);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, entries);
    QFETCH(QString, levelText);
    QFETCH(int, display);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"cvqxdic.json", "mpqxdic.json"})
        QVERIFY(QFile::copy(QStringLiteral(OSKENDA_DELIVERED_DIR "/") + name, dir.filePath(name)));
    QFile file(dir.filePath("muti_mpqxdic.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(factors);
    file.close();
    Window f(dir.path());
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    clickAll(f, clicks);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.w.textBrowser->toPlainText(), viewText({"环境:耐力+3"}, entries));
    QCOMPARE(f.w.lcdNumber->intValue(), display);
    const auto level = f.level();
    QVERIFY(level.ok());
    QCOMPARE(numberforms::levelText(level.value()), levelText);
}

// A user's edited dictionary that lacks a key: a message naming the file and
// the key, lists and widgets still in step, and the window keeps working.
void tst_Selection::missingKey_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("failing");  // the last one needs the key
    QTest::addColumn<QList<int>>("cvqx");      // lists after them
    QTest::addColumn<QList<int>>("mpqx");
    QTest::addColumn<QStringList>("recovering");  // clicks that no longer need it
    QTest::addColumn<QString>("view");            // the view after those

    // The rows keep their columns.
    // clang-format off
    QTest::newRow("cvqxdic without 230")
        << "cvqxdic.json" << "230" << QStringList{"radio_diedimprove_2", "radio_allhp_3"} << QList<int>{232, 13}
        << QList<int>{} << QStringList{"button_diedimprovecancle", "radio_allatk_1"}
        << viewText({"环境:耐力+3", "环境:刺激+1"}, {});
    QTest::newRow("cvqxdic without 230, in a conflict")
        << "cvqxdic.json" << "230" << QStringList{"radio_allspeed_9", "radio_diedimprove_3"}
        << QList<int>{71, 233} << QList<int>{} << QStringList{"button_diedimprovecancle"}
        << viewText({"环境：亡灵觉醒+1"}, {});
    QTest::newRow("muti_mpqxdic without 1010")
        << "muti_mpqxdic.json" << "1010" << QStringList{"radio_allhp_3", "checkBox_2", "checkBox"}
        << QList<int>{13} << QList<int>{1010, 1000} << QStringList{"checkBox_2"}
        << viewText({"环境:耐力+3"}, {"永夜*1.5"});
    QTest::newRow("mpqxdic without 1000, in a conflict")
        << "mpqxdic.json" << "1000" << QStringList{"radioButton_cantsleep", "checkBox"} << QList<int>{121}
        << QList<int>{1000} << QStringList{"checkBox"} << viewText({"削弱:失眠+1"}, {});
    // clang-format on
}

void tst_Selection::missingKey()
{
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QStringList, failing);
    QFETCH(QList<int>, cvqx);
    QFETCH(QList<int>, mpqx);
    QFETCH(QStringList, recovering);
    QFETCH(QString, view);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"cvqxdic.json", "mpqxdic.json", "muti_mpqxdic.json"})
        QVERIFY(QFile::copy(QStringLiteral(OSKENDA_DELIVERED_DIR "/") + name, dir.filePath(name)));
    QFile edited(dir.filePath(file));
    QVERIFY(edited.setPermissions(edited.permissions() | QFileDevice::WriteOwner));
    QVERIFY(edited.open(QIODevice::ReadWrite));
    QJsonObject object = QJsonDocument::fromJson(edited.readAll()).object();
    QVERIFY(object.contains(key));
    object.remove(key);
    edited.resize(0);
    edited.write(QJsonDocument(object).toJson());
    edited.close();
    Window f(dir.path());
    QVERIFY2(f.problem().isEmpty(), qPrintable(f.problem()));
    clickAll(f, failing);
    if (QTest::currentTestFailed())
        return;
    const QString shown = f.w.textBrowser->toPlainText();
    QVERIFY2(shown.contains(QLatin1Char('"') + file + QLatin1Char('"'))
                 && shown.contains(QLatin1Char('"') + key + QLatin1Char('"')) && shown.contains("缺少"),
             qPrintable(shown));
    // Reported once, not once per look-up that failed.
    QCOMPARE(shown.count(QStringLiteral("缺少")), 1);
    f.verifyInvariants();
    QCOMPARE(f.w.selection().cvqx, cvqx);
    QCOMPARE(f.w.selection().mpqx, mpqx);

    clickAll(f, recovering);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.w.textBrowser->toPlainText(), view);
    f.verifyInvariants();
}

QTEST_MAIN(tst_Selection)
#include "tst_selection.moc"
