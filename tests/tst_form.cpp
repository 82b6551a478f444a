#include "appstate.h"
#include "mywindow.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMenuBar>
#include <QMetaEnum>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>

#include <iterator>
#include <memory>

namespace {

const QString kCancelText = QStringLiteral("取消选择");
const QString kCancelStyle = QStringLiteral("color:blue");

// The 21 option rows from top to bottom; row n of the tables below is entry n - 1.
struct OptionRow {
    const char *container;
    QRect design;
    const char *grid;
    QLayout::SizeConstraint constraint;
};

const OptionRow kRows[] = {
    {"layoutWidget", {21, 18, 531, 45}, "gridLayout", QLayout::SetNoConstraint},
    {"layoutWidget1", {21, 60, 531, 45}, "gridLayout_2", QLayout::SetNoConstraint},
    {"layoutWidget2", {21, 102, 531, 45}, "gridLayout_3", QLayout::SetNoConstraint},
    {"layoutWidget3", {21, 144, 531, 45}, "gridLayout_4", QLayout::SetNoConstraint},
    {"layoutWidget4", {21, 187, 565, 50}, "gridLayout_5", QLayout::SetNoConstraint},
    {"layoutWidget5", {21, 233, 641, 46}, "gridLayout_6", QLayout::SetNoConstraint},
    {"layoutWidget6", {22, 280, 531, 45}, "gridLayout_7", QLayout::SetNoConstraint},
    {"layoutWidget7", {21, 323, 611, 46}, "gridLayout_8", QLayout::SetNoConstraint},
    {"layoutWidget8", {21, 369, 631, 46}, "gridLayout_9", QLayout::SetNoConstraint},
    {"layoutWidget9", {21, 416, 531, 45}, "gridLayout_10", QLayout::SetNoConstraint},
    {"layoutWidget10", {21, 458, 631, 46}, "gridLayout_11", QLayout::SetNoConstraint},
    {"layoutWidget11", {21, 504, 631, 46}, "gridLayout_12", QLayout::SetNoConstraint},
    {"layoutWidget12", {21, 550, 631, 46}, "gridLayout_13", QLayout::SetNoConstraint},
    {"layoutWidget13", {21, 597, 531, 45}, "gridLayout_14", QLayout::SetNoConstraint},
    {"layoutWidget14", {21, 639, 471, 46}, "gridLayout_15", QLayout::SetNoConstraint},
    {"layoutWidget15", {21, 685, 497, 45}, "gridLayout_16", QLayout::SetNoConstraint},
    {"layoutWidget16", {21, 727, 471, 46}, "gridLayout_17", QLayout::SetFixedSize},
    {"layoutWidget17", {21, 773, 531, 45}, "gridLayout_18", QLayout::SetNoConstraint},
    {"layoutWidget18", {22, 815, 562, 53}, "gridLayout_19", QLayout::SetNoConstraint},
    {"layoutWidget19", {21, 861, 531, 45}, "gridLayout_20", QLayout::SetNoConstraint},
    {"layoutWidget20", {20, 898, 583, 108}, "gridLayout_21", QLayout::SetDefaultConstraint},
};

enum class Role { Title, Option, Cancel };

// Every widget of the option rows, row by row in creation order.
struct RowWidget {
    int row;
    const char *name;
    Role role;
    int cell[4];            // row, column, row span, column span
    const char *text;       // an option's text; a title's bold span
    const char *description = nullptr;  // a title's coloured span
};

const RowWidget kRowWidgets[] = {
    {1, "label_5", Role::Title, {0, 0, 1, 3}, "环境:耐力 ", "所有敌对生物生命值提高"},
    {1, "radio_allhp_1", Role::Option, {1, 0, 1, 1}, "[1]提高60%"},
    {1, "radio_allhp_2", Role::Option, {1, 1, 1, 1}, "[2]提高110%"},
    {1, "radio_allhp_3", Role::Option, {1, 2, 1, 1}, "[3]提高160%"},
    {1, "button_allatk", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {2, "label_6", Role::Title, {0, 0, 1, 2}, "环境:刺激 ", "所有敌对生物攻击力提高"},
    {2, "radio_allatk_1", Role::Option, {1, 0, 1, 1}, "[1]提高30%"},
    {2, "radio_allatk_2", Role::Option, {1, 1, 1, 1}, "[2]提高60%"},
    {2, "radio_allatk_3", Role::Option, {1, 2, 1, 1}, "[3]提高90%"},
    {2, "button_allatk_2", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {3, "label_13", Role::Title, {0, 0, 1, 2}, "环境：爆发 ", "所有敌对生物移速增加"},
    {3, "radio_allspeed_1", Role::Option, {1, 0, 1, 1}, "[1]提高25%"},
    {3, "radio_allspeed_2", Role::Option, {1, 1, 1, 1}, "[2]提高50%"},
    {3, "radio_allspeed_3", Role::Option, {1, 2, 1, 1}, "[3]提高75%"},
    {3, "button_allspeed", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {4, "label_9", Role::Title, {0, 0, 1, 3}, "目标:侵蚀 ", "生命值上限降低"},
    {4, "radio_allspeed_4", Role::Option, {1, 0, 1, 1}, "[1]4"},
    {4, "radio_allspeed_5", Role::Option, {1, 1, 1, 1}, "[3]8"},
    {4, "radio_allspeed_6", Role::Option, {1, 2, 1, 1}, "[6]16"},
    {4, "button_allspeed_2", Role::Cancel, {1, 3, 1, 1}, nullptr},
    // The title and radio_allweakness_4 share cell 1, 2.
    {5, "label_10", Role::Title, {0, 0, 2, 3}, "环境：虚弱因子 ", "伤害降低以及挖掘疲劳"},
    {5, "radio_allweakness_4", Role::Option, {1, 2, 2, 1}, "[4]伤害降低30%\n并获得挖掘疲劳1级"},
    {5, "radio_allspeed_7", Role::Option, {2, 0, 1, 1}, "[1]伤害降低15%"},
    {5, "radio_allspeed_8", Role::Option, {2, 1, 1, 1}, "[2]伤害效果降低30%"},
    {5, "button_allspeed_3", Role::Cancel, {2, 3, 1, 1}, nullptr},
    {6, "label_11", Role::Title, {0, 0, 1, 2}, "目标：殊死搏斗 ", "你无法自然恢复生命"},
    {6, "radioButton", Role::Option, {1, 0, 1, 1}, "[5]选择"},
    {6, "battle_cancle", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {7, "label_15", Role::Title, {0, 0, 1, 3}, "环境：亡灵觉醒 ", "亡灵类生物攻击力、生命值提高"},
    {7, "radio_allspeed_9", Role::Option, {1, 0, 1, 1}, "[1]40%、50%"},
    {7, "radio_allspeed_10", Role::Option, {1, 1, 1, 1}, "[3]80%、100%"},
    {7, "radio_allspeed_11", Role::Option, {1, 2, 1, 1}, "[5]120%、150%"},
    {7, "button_allspeed_4", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {8, "label_16", Role::Title, {0, 0, 2, 2}, "环境:隐形爆破  ", "苦力怕增强"},
    {8, "radio_allspeed_12", Role::Option, {2, 0, 1, 1}, "[2]苦力怕隐形,无声"},
    {8, "button_allspeed_5", Role::Cancel, {2, 3, 1, 1}, nullptr},
    {9, "label_17", Role::Title, {0, 0, 1, 4}, "环境:灵敏嗅觉 ", "敌对生物发现玩家距离提升"},
    {9, "radio_allspeed_16", Role::Option, {1, 0, 1, 1}, "[1]提升175"},
    {9, "button_allspeed_7", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {10, "label_18", Role::Title, {0, 0, 1, 3}, "目标：龙吟 ", "[末影龙]伤害、血量提升"},
    {10, "radio_allspeed_19", Role::Option, {1, 0, 1, 1}, "[1]50%、50%"},
    {10, "radio_allspeed_20", Role::Option, {1, 1, 1, 1}, "[2]100%、100%"},
    {10, "radio_allspeed_21", Role::Option, {1, 2, 1, 1}, "[3]150%、150%"},
    {10, "button_allspeed_8", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {11, "label_30", Role::Title, {0, 0, 2, 3}, "环境:思想钢印 ", "在水中受到中毒效果"},
    {11, "radio_cantinwater", Role::Option, {2, 0, 1, 1}, "[1]选择"},
    {11, "button_cantinwatercancle", Role::Cancel, {2, 3, 1, 1}, nullptr},
    {12, "label_21", Role::Title, {0, 0, 3, 4}, "削弱:失眠 ", "你无法入睡，与永夜冲突"},
    {12, "radioButton_cantsleep", Role::Option, {3, 0, 1, 1}, "[1]选择"},
    {12, "button_cantsleepcancle", Role::Cancel, {3, 3, 1, 1}, nullptr},
    {13, "label_22", Role::Title, {0, 0, 2, 3}, "环境:易碎物品 ", "死亡后掉落物品消失"},
    {13, "radio_itemmakeuneasy", Role::Option, {2, 0, 1, 1}, "[2]选择"},
    {13, "button_itemmakeuneasycancle", Role::Cancel, {2, 3, 1, 1}, nullptr},
    {14, "label_23", Role::Title, {0, 0, 1, 3}, "模式:难度选择 ", "不选默认普通"},
    {14, "radio_allspeed_25", Role::Option, {1, 0, 1, 1}, "[0]简单"},
    {14, "radio_allspeed_26", Role::Option, {1, 1, 1, 1}, "[1]普通"},
    {14, "radio_allspeed_27", Role::Option, {1, 2, 1, 1}, "[2]困难"},
    {14, "button_allspeed_10", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {15, "label_24", Role::Title, {0, 0, 2, 3}, "目标:沉重武器 ", "攻击速度降低"},
    {15, "radio_allspeed_28", Role::Option, {2, 0, 1, 1}, "[1]0.3次每秒"},
    {15, "radio_allspeed_29", Role::Option, {2, 2, 1, 1}, "[2]0.6次每秒"},
    {15, "button_allspeed_11", Role::Cancel, {2, 4, 1, 1}, nullptr},
    {16, "label_25", Role::Title, {0, 0, 1, 4}, "目标:失明 ", "血量低于一定血量时失明"},
    {16, "radio_allspeed_31", Role::Option, {1, 0, 1, 1}, "[1]低于6"},
    {16, "radio_allspeed_32", Role::Option, {1, 1, 1, 1}, "[2]低于12"},
    {16, "radio_allspeed_33", Role::Option, {1, 2, 1, 1}, "[3]低于16"},
    {16, "radio_blind_5", Role::Option, {1, 3, 1, 1}, "[5]低于24"},
    {16, "button_allspeed_12", Role::Cancel, {1, 4, 1, 1}, nullptr},
    {17, "label_26", Role::Title, {0, 0, 2, 4}, "环境:暴雨 ", "天气恒为雷雨"},
    {17, "radioButton_allrain", Role::Option, {2, 0, 1, 1}, "[2]选择"},
    {17, "button_allraincancle", Role::Cancel, {2, 3, 1, 1}, nullptr},
    {18, "label_27", Role::Title, {0, 0, 1, 3}, "目标:生命限制 ", "限制复活次数"},
    {18, "radio_allspeed_34", Role::Option, {1, 0, 1, 1}, "[1]复活25次"},
    {18, "radio_allspeed_35", Role::Option, {1, 1, 1, 1}, "[2]复活20次"},
    {18, "radio_allspeed_36", Role::Option, {1, 2, 1, 1}, "[3]复活15次"},
    {18, "button_allspeed_13", Role::Cancel, {1, 3, 1, 1}, nullptr},
    // The odd one: the cancel option comes before the second option, the title last.
    {19, "radio_allspeed_37", Role::Option, {2, 0, 1, 1}, "[1]速度2"},
    {19, "button_allspeed_14", Role::Cancel, {2, 4, 1, 1}, nullptr},
    {19, "radio_allspeed_38", Role::Option, {2, 2, 1, 1}, "[2]速度2、隐身"},
    {19, "label_28", Role::Title, {0, 0, 1, 1}, "环境:节肢动物强化 ", "蜘蛛、洞穴蜘蛛获得效果"},
    {20, "label_29", Role::Title, {0, 0, 1, 3}, "削弱:沉重 ", "玩家移动速度减慢"},
    {20, "radio_allspeed_39", Role::Option, {1, 0, 1, 1}, "[1]15%"},
    {20, "radio_allspeed_40", Role::Option, {1, 1, 1, 1}, "[2]25%"},
    {20, "radio_allspeed_41", Role::Option, {1, 2, 1, 1}, "[3]40%"},
    {20, "button_allspeed_15", Role::Cancel, {1, 3, 1, 1}, nullptr},
    {21, "label_32", Role::Title, {0, 0, 1, 1}, "特化:亡灵 ", nullptr},
    {21, "radio_diedimprove_2", Role::Option, {1, 0, 1, 1},
     "[2]僵尸类血量提升至1000%，\n移动速度降低50%，伤害降低20%\n骷髅类伤害提升600%，\n移动速度降低30%，血量降低40%"},
    {21, "radio_diedimprove_3", Role::Option, {1, 1, 1, 1},
     "[3]僵尸类血量提升至1000%，\n移动速度降低30%，伤害降低10%\n骷髅类伤害提升600%，\n移动速度降低20%，血量降低20%"},
    {21, "button_diedimprovecancle", Role::Cancel, {1, 2, 1, 1}, nullptr},
};

// "text|attribute|...": what a test sees of one span of rich text.
QString span(const char *text, const char *attributes = nullptr)
{
    QString s = QString::fromUtf8(text);
    if (attributes)
        s += QLatin1Char('|') + QLatin1String(attributes);
    return s;
}

struct RichText {
    int paragraphs = 0;
    QString plain;
    QStringList spans;
};

RichText parseRichText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    RichText rich{document.blockCount(), document.toPlainText(), {}};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QStringList parts{it.fragment().text()};
            if (format.hasProperty(QTextFormat::FontPointSize))
                parts << QString::number(format.fontPointSize()) + QLatin1String("pt");
            if (format.hasProperty(QTextFormat::FontWeight)) {
                // Qt 5 reads the markup's weight 600 as QFont::Bold.
                parts << (format.fontWeight() == QFont::Bold
                              ? QStringLiteral("bold")
                              : QStringLiteral("weight %1").arg(format.fontWeight()));
            }
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                parts << format.foreground().color().name();
            rich.spans << parts.join(QLatin1Char('|'));
        }
    }
    return rich;
}

QStringList widgetChildNames(const QObject *parent)
{
    QStringList names;
    for (const QObject *child : parent->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}

QString policyName(QSizePolicy::Policy policy)
{
    return QLatin1String(QMetaEnum::fromType<QSizePolicy::Policy>().valueToKey(policy));
}

AppState loadedState()
{
    auto state = AppState::load(QStringLiteral(OSKENDA_DELIVERED_DIR));
    if (!state)
        qFatal("%s", qPrintable(state.error().message));
    return std::move(state).value();
}

struct Fixture {
    AppState state = loadedState();
    ScopedAppState scope{state};
    mywindow window;
};

}  // namespace

class tst_Form : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void directChildren_data();
    void directChildren();
    void directChildrenInCreationOrder();
    void linesAndLevelDisplay();
    void startsEmptyAndUnchecked();
    void statusViewDocument();
    void optionPage();
    void scrollingReachesLastRow();
    void rowContainers_data();
    void rowContainers();
    void rowWidgets_data();
    void rowWidgets();
    void spacers_data();
    void spacers();
    void onlyFirstHealthOptionDeviates();
    void rowsAreExclusiveGroups();

private:
    QWidget *child(const char *name) const;
    std::unique_ptr<Fixture> m_fixture;
};

void tst_Form::init()
{
    m_fixture = std::make_unique<Fixture>();
}

void tst_Form::cleanup()
{
    m_fixture.reset();
}

QWidget *tst_Form::child(const char *name) const
{
    return m_fixture->window.findChild<QWidget *>(QLatin1String(name));
}

void tst_Form::window()
{
    mywindow &w = m_fixture->window;
    QCOMPARE(w.objectName(), QStringLiteral("QXofMinecraft"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Oskenda生成器-Velmaro"));
    QCOMPARE(w.windowModality(), Qt::ApplicationModal);
    QVERIFY(w.isEnabled());
    QVERIFY(!w.parentWidget());

    // The design's widgets sit on the window itself: nothing of a main window's furniture.
    QVERIFY(!w.centralWidget());
    QVERIFY(!w.findChild<QMenuBar *>());
    QVERIFY(!w.findChild<QToolBar *>());
    QVERIFY(!w.findChild<QStatusBar *>());

    const QSize fixed(960, 480);
    QCOMPARE(w.minimumSize(), fixed);
    QCOMPARE(w.maximumSize(), fixed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), fixed);
    for (const QSize &attempt : {QSize(1280, 720), QSize(400, 300)}) {
        w.resize(attempt);
        QCOMPARE(w.size(), fixed);
    }
}

void tst_Form::directChildren_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("spans");  // empty for plain text

    const QStringList none;
    QTest::newRow("label") << "QLabel" << QRect(10, 10, 101, 21) << "[常规合约]"
                           << QStringList{span("[常规合约]", "11pt|bold|#ff0000")};
    QTest::newRow("line") << "QFrame" << QRect(50, 350, 421, 16) << "" << none;
    QTest::newRow("pushButton") << "QPushButton" << QRect(800, 130, 131, 61) << "生成数据包" << none;
    QTest::newRow("label_2") << "QLabel" << QRect(30, 370, 131, 21) << "[倍率合约]"
                             << QStringList{span("[倍率合约]", "11pt|bold|#0000ff")};
    QTest::newRow("lcdNumber") << "QLCDNumber" << QRect(820, 90, 91, 31) << "" << none;
    QTest::newRow("label_3") << "QLabel" << QRect(810, 50, 141, 31) << "合约等级"
                             << QStringList{span("合约等级", "16pt|bold|#ffaa00")};
    QTest::newRow("line_2") << "QFrame" << QRect(790, 250, 161, 20) << "" << none;
    QTest::newRow("label_4") << "QLabel" << QRect(840, 270, 111, 16) << "制作团队" << none;
    QTest::newRow("checkBox") << "QCheckBox" << QRect(30, 400, 131, 16) << "[x1.5]永夜" << none;
    QTest::newRow("checkBox_2") << "QCheckBox" << QRect(30, 420, 151, 16) << "[x1.8]极限模式" << none;
    QTest::newRow("checkBox_3") << "QCheckBox" << QRect(30, 440, 161, 16) << "[x0.7]死亡不掉落" << none;
    QTest::newRow("scrollArea") << "QScrollArea" << QRect(0, 40, 631, 301) << "" << none;
    QTest::newRow("label_8") << "QLabel" << QRect(630, 10, 141, 21) << "[已选合约]"
                             << QStringList{span("[已选合约]", "11pt|bold|#ffaa00")};
    QTest::newRow("textBrowser") << "QTextBrowser" << QRect(630, 30, 151, 421) << "" << none;
    QTest::newRow("textBrowser_2") << "QTextBrowser" << QRect(800, 200, 131, 51) << "" << none;
    QTest::newRow("label_7") << "QLabel" << QRect(830, 300, 141, 111) << "[Velmaro]"
                             << QStringList{span("[Velmaro]", "11pt|bold|#ffaa00")};
}

void tst_Form::directChildren()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QStringList, spans);

    QWidget *widget = child(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &m_fixture->window);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(Qt::mightBeRichText(label->text()), !spans.isEmpty());
        if (spans.isEmpty()) {
            QCOMPARE(label->text(), text);
        } else {
            const RichText rich = parseRichText(label->text());
            QCOMPARE(rich.paragraphs, 1);
            QCOMPARE(rich.plain, text);
            QCOMPARE(rich.spans, spans);
        }
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), text);
    } else if (auto *browser = qobject_cast<QTextBrowser *>(widget)) {
        QCOMPARE(browser->toPlainText(), text);
        QVERIFY(browser->isReadOnly());
    }
}

void tst_Form::directChildrenInCreationOrder()
{
    // Creation order decides which of two overlapping siblings lies on top.
    const QStringList expected{
        "label", "line", "pushButton", "label_2", "lcdNumber", "label_3", "line_2", "label_4",
        "checkBox", "checkBox_2", "checkBox_3", "scrollArea", "label_8", "textBrowser",
        "textBrowser_2", "label_7"};
    QCOMPARE(widgetChildNames(&m_fixture->window), expected);
}

void tst_Form::linesAndLevelDisplay()
{
    for (const char *name : {"line", "line_2"}) {
        auto *line = qobject_cast<QFrame *>(child(name));
        QVERIFY2(line, name);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }

    QLCDNumber *lcd = m_fixture->window.lcdNumber;
    QCOMPARE(lcd->segmentStyle(), QLCDNumber::Outline);
    QVERIFY(!lcd->smallDecimalPoint());
    QVERIFY(lcd->styleSheet().isEmpty());
    const QLCDNumber plain;
    QCOMPARE(lcd->digitCount(), plain.digitCount());
    QCOMPARE(lcd->frameShape(), plain.frameShape());
    QCOMPARE(lcd->intValue(), 0);
}

void tst_Form::startsEmptyAndUnchecked()
{
    mywindow &w = m_fixture->window;
    QVERIFY(w.textBrowser->document()->isEmpty());
    QVERIFY(w.textBrowser->toPlainText().isEmpty());
    QVERIFY(w.textBrowser_2->toPlainText().isEmpty());
    for (QCheckBox *box : {w.checkBox, w.checkBox_2, w.checkBox_3})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
}

void tst_Form::statusViewDocument()
{
    // The empty document that the form sets as HTML, not merely an empty view.
    const QTextDocument *document = m_fixture->window.textBrowser_2->document();
    QCOMPARE(document->blockCount(), 1);
    const QTextBlock block = document->begin();
    QVERIFY(block.text().isEmpty());

    const QTextBlockFormat paragraph = block.blockFormat();
    QCOMPARE(paragraph.topMargin(), 0.0);
    QCOMPARE(paragraph.bottomMargin(), 0.0);
    QCOMPARE(paragraph.leftMargin(), 0.0);
    QCOMPARE(paragraph.rightMargin(), 0.0);
    QCOMPARE(paragraph.indent(), 0);
    QCOMPARE(paragraph.textIndent(), 0.0);

    const QTextCharFormat font = block.charFormat();
    QCOMPARE(font.fontFamily(), QStringLiteral("SimSun"));
    QCOMPARE(font.fontPointSize(), 9.0);
    QCOMPARE(font.fontWeight(), int(QFont::Normal));
    QVERIFY(!font.fontItalic());
}

void tst_Form::optionPage()
{
    mywindow &w = m_fixture->window;
    QWidget *page = w.scrollAreaWidgetContents;
    QCOMPARE(page->objectName(), QStringLiteral("scrollAreaWidgetContents"));
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), QStringLiteral("QWidget"));
    QCOMPARE(w.scrollArea->widget(), page);
    QVERIFY(w.scrollArea->widgetResizable());
    QVERIFY(w.scrollArea->isEnabled());
    QCOMPARE(w.scrollArea->minimumSize(), QSize(0, 0));
    QVERIFY(!page->layout());
    QCOMPARE(page->minimumSize(), QSize(500, 1100));
    const QSizePolicy policy = page->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(policy.verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
    QVERIFY(!policy.hasHeightForWidth());

    QStringList expected{"label_20", "label_12"};
    for (const OptionRow &row : kRows)
        expected << QLatin1String(row.container);
    QCOMPARE(widgetChildNames(page), expected);

    QCOMPARE(w.label_20->geometry(), QRect(30, 450, 54, 12));
    QVERIFY(w.label_20->text().isEmpty());
    QCOMPARE(w.label_12->geometry(), QRect(225, 59, 41, 28));
    QVERIFY(Qt::mightBeRichText(w.label_12->text()));
    const RichText empty = parseRichText(w.label_12->text());
    QCOMPARE(empty.paragraphs, 1);
    QVERIFY(empty.plain.trimmed().isEmpty());  // a lone line break

    // Created first, both lie beneath the rows and catch no click meant for them.
    for (QLabel *label : {w.label_20, w.label_12}) {
        QWidget *hit = page->childAt(label->geometry().center());
        QVERIFY2(hit && hit != label, qPrintable(label->objectName()));
    }
}

void tst_Form::scrollingReachesLastRow()
{
    mywindow &w = m_fixture->window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QWidget *viewport = w.scrollArea->viewport();
    QWidget *page = w.scrollAreaWidgetContents;
    QScrollBar *bar = w.scrollArea->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(page->pos(), QPoint(0, 0));
    QCOMPARE(page->size(), QSize(viewport->width(), 1100));
    QVERIFY(bar->maximum() > 0);

    const auto onScreen = [&](QWidget *widget) {
        const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(rect);
    };
    QVERIFY(onScreen(w.layoutWidget));
    QVERIFY(!onScreen(w.layoutWidget20));

    bar->setValue(bar->maximum());
    QVERIFY(onScreen(w.layoutWidget20));
}

void tst_Form::rowContainers_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kRows)); ++i)
        QTest::newRow(kRows[i].container) << i + 1;
}

void tst_Form::rowContainers()
{
    QFETCH(int, row);
    const OptionRow &expected = kRows[row - 1];
    mywindow &w = m_fixture->window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QWidget *container = child(expected.container);
    QVERIFY(container);
    QCOMPARE(QString::fromLatin1(container->metaObject()->className()), QStringLiteral("QWidget"));
    QCOMPARE(container->parentWidget(), w.scrollAreaWidgetContents);

    auto *grid = qobject_cast<QGridLayout *>(container->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QLatin1String(expected.grid));
    QCOMPARE(grid->sizeConstraint(), expected.constraint);
    QCOMPARE(grid->contentsMargins(), QMargins());

    QCOMPARE(container->pos(), expected.design.topLeft());
    if (expected.constraint == QLayout::SetFixedSize) {
        QCOMPARE(container->size(), grid->sizeHint());
        QCOMPARE(container->minimumSize(), container->maximumSize());
    } else {
        QCOMPARE(container->size(), expected.design.size());
    }

    QStringList order;
    for (const RowWidget &widget : kRowWidgets) {
        if (widget.row == row)
            order << QLatin1String(widget.name);
    }
    QCOMPARE(widgetChildNames(container), order);
}

void tst_Form::rowWidgets_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kRowWidgets)); ++i)
        QTest::newRow(kRowWidgets[i].name) << i;
}

void tst_Form::rowWidgets()
{
    QFETCH(int, index);
    const RowWidget &expected = kRowWidgets[index];
    const OptionRow &row = kRows[expected.row - 1];

    QWidget *widget = child(expected.name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(row.container));

    auto *grid = qobject_cast<QGridLayout *>(widget->parentWidget()->layout());
    QVERIFY(grid);
    const int item = grid->indexOf(widget);
    QVERIFY(item >= 0);
    int cell[4];
    grid->getItemPosition(item, &cell[0], &cell[1], &cell[2], &cell[3]);
    QCOMPARE((QVector<int>{cell[0], cell[1], cell[2], cell[3]}),
             (QVector<int>{expected.cell[0], expected.cell[1], expected.cell[2], expected.cell[3]}));

    if (expected.role == Role::Title) {
        auto *label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        QCOMPARE(QString::fromLatin1(label->metaObject()->className()), QStringLiteral("QLabel"));
        // The markup keeps the title's trailing spaces as written; shown, a run
        // of them collapses to one.
        QVERIFY(label->text().contains(QString::fromUtf8(expected.text)));
        const QString shown = QString::fromUtf8(expected.text).replace(QRegularExpression(" +"), " ");
        QStringList spans{shown + QLatin1String("|bold")};
        if (expected.description)
            spans << span(expected.description, "#aa00ff");
        const RichText rich = parseRichText(label->text());
        QCOMPARE(rich.paragraphs, 1);
        QCOMPARE(rich.spans, spans);
        return;
    }

    auto *radio = qobject_cast<QRadioButton *>(widget);
    QVERIFY(radio);
    QCOMPARE(QString::fromLatin1(radio->metaObject()->className()), QStringLiteral("QRadioButton"));
    const bool cancel = expected.role == Role::Cancel;
    QCOMPARE(radio->text(), cancel ? kCancelText : QString::fromUtf8(expected.text));
    QCOMPARE(radio->isChecked(), cancel);
    QCOMPARE(radio->styleSheet(), cancel ? kCancelStyle : QString());
    QVERIFY(radio->isCheckable());
    QVERIFY(radio->autoExclusive());
    QVERIFY(!radio->acceptDrops());
}

void tst_Form::spacers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("spacers");  // "row,column,rowspan,colspan size horizontal/vertical"

    const QString wide = QStringLiteral("Expanding/Minimum");
    const QString tall = QStringLiteral("Minimum/Expanding");
    const QStringList none;
    const QMap<int, QStringList> expected{
        {6, {"1,1,1,1 68x20 " + wide, "1,2,1,1 40x20 " + wide, "1,4,1,1 40x20 " + wide}},
        {8, {"0,4,3,1 40x20 " + wide, "1,1,2,1 48x20 " + wide, "2,2,1,1 40x20 " + wide}},
        {9, {"1,1,1,1 78x20 " + wide, "1,2,1,1 40x20 " + wide, "1,4,1,1 40x20 " + wide}},
        {11, {"1,1,2,1 88x20 " + wide, "2,2,1,1 40x20 " + wide, "2,4,1,1 40x20 " + wide}},
        {12, {"1,2,3,1 40x20 " + wide, "2,1,2,1 78x20 " + wide, "3,4,1,1 40x20 " + wide}},
        {13, {"0,4,3,1 40x20 " + wide, "1,1,2,1 78x20 " + wide, "2,2,1,1 40x20 " + wide}},
        {15, {"1,1,2,1 27x20 Fixed/Minimum", "2,3,1,1 40x20 " + wide}},
        {17, {"1,1,2,1 58x20 " + wide, "2,2,1,1 40x20 " + wide}},
        {19, {"1,3,2,1 88x20 " + wide, "2,1,1,1 40x20 " + wide}},
        {21, {"0,1,1,1 20x18 " + tall, "2,1,1,1 20x18 " + tall}},
    };
    for (int i = 0; i < int(std::size(kRows)); ++i)
        QTest::newRow(kRows[i].container) << i + 1 << expected.value(i + 1, none);
}

void tst_Form::spacers()
{
    QFETCH(int, row);
    QFETCH(QStringList, spacers);

    QWidget *container = child(kRows[row - 1].container);
    QVERIFY(container);
    auto *grid = qobject_cast<QGridLayout *>(container->layout());
    QVERIFY(grid);
    QStringList found;
    for (int i = 0; i < grid->count(); ++i) {
        QSpacerItem *spacer = grid->itemAt(i)->spacerItem();
        if (!spacer)
            continue;
        int r, c, rs, cs;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        const QSize size = spacer->sizeHint();
        const QSizePolicy policy = spacer->sizePolicy();
        found << QStringLiteral("%1,%2,%3,%4 %5x%6 %7/%8")
                     .arg(r).arg(c).arg(rs).arg(cs)
                     .arg(size.width()).arg(size.height())
                     .arg(policyName(policy.horizontalPolicy()), policyName(policy.verticalPolicy()));
    }
    found.sort();
    spacers.sort();
    QCOMPARE(found, spacers);
}

void tst_Form::onlyFirstHealthOptionDeviates()
{
    // radio_allhp_1 repeats its click when held down and has a maximum size one
    // short of the usual twice; no other radio button of the form differs.
    const QList<QRadioButton *> radios = m_fixture->window.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 68);
    for (QRadioButton *radio : radios) {
        const bool odd = radio->objectName() == QLatin1String("radio_allhp_1");
        QCOMPARE(radio->autoRepeat(), odd);
        QCOMPARE(radio->maximumSize(), odd ? QSize(16777213, QWIDGETSIZE_MAX)
                                           : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

void tst_Form::rowsAreExclusiveGroups()
{
    mywindow &w = m_fixture->window;
    QList<QRadioButton *> cancels;
    for (const RowWidget &widget : kRowWidgets) {
        if (widget.role == Role::Cancel)
            cancels << qobject_cast<QRadioButton *>(child(widget.name));
    }
    QCOMPARE(cancels.size(), 21);

    // One option per row, each chosen twice: the second click keeps it checked.
    for (const RowWidget &widget : kRowWidgets) {
        if (widget.role != Role::Option)
            continue;
        auto *radio = qobject_cast<QRadioButton *>(child(widget.name));
        QVERIFY(radio);
        QRadioButton *ownCancel = cancels.at(widget.row - 1);
        if (!ownCancel->isChecked())
            continue;
        radio->click();
        radio->click();
        QVERIFY2(radio->isChecked(), widget.name);
        QVERIFY2(!ownCancel->isChecked(), widget.name);
    }
    for (QRadioButton *cancel : cancels)
        QVERIFY2(!cancel->isChecked(), qPrintable(cancel->objectName()));

    // Cancelling one row leaves the others as they are.
    w.button_allatk->click();
    QVERIFY(w.button_allatk->isChecked());
    QVERIFY(!w.radio_allhp_1->isChecked());
    QVERIFY(w.radio_allatk_1->isChecked());

    w.checkBox_2->click();
    QVERIFY(w.checkBox_2->isChecked());
    QVERIFY(!w.checkBox->isChecked());
    QVERIFY(!w.checkBox_3->isChecked());
    w.checkBox_2->click();
    QVERIFY(!w.checkBox_2->isChecked());
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
