#include "contracts/catalogue.h"
#include "session/session.h"
#include "windowsupport.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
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

using namespace windowsupport;

const QString kCancelText = QStringLiteral("取消选择");
const QString kCancelStyle = QStringLiteral("color:blue");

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
                parts << (format.fontWeight() == QFont::Bold ? QStringLiteral("bold")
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
    void everyOptionReachesItsCode_data();
    void everyOptionReachesItsCode();
    void formOrderIsTheCatalogues();
    void viewsReadBackAsTheSessionSays_data();
    void viewsReadBackAsTheSessionSays();

private:
    QWidget *child(const char *name) const;
    std::unique_ptr<WindowFixture> m_fixture;
};

void tst_Form::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY2(m_fixture->problem().isEmpty(), qPrintable(m_fixture->problem()));
}

void tst_Form::cleanup()
{
    m_fixture.reset();
}

QWidget *tst_Form::child(const char *name) const
{
    return m_fixture->w.findChild<QWidget *>(QLatin1String(name));
}

void tst_Form::window()
{
    mywindow &w = m_fixture->w;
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
    // Not of the form: the window adds it in the free space below the multiplier row.
    QTest::newRow("installButton") << "QPushButton" << QRect(230, 400, 191, 31) << "安装到存档…" << none;
    // Beside it, the pack's language: the window's own by default.
    QTest::newRow("packLanguageBox") << "QComboBox" << QRect(430, 400, 161, 31) << "游戏内：中文" << none;
}

void tst_Form::directChildren()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QStringList, spans);

    QWidget *widget = child(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &m_fixture->w);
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
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        QCOMPARE(box->currentText(), text);
    } else if (auto *browser = qobject_cast<QTextBrowser *>(widget)) {
        QCOMPARE(browser->toPlainText(), text);
        QVERIFY(browser->isReadOnly());
    }
}

void tst_Form::directChildrenInCreationOrder()
{
    // Creation order decides which of two overlapping siblings lies on top.
    const QStringList expected{"label",      "line",          "pushButton",     "label_2",     "lcdNumber",
                               "label_3",    "line_2",        "label_4",        "checkBox",    "checkBox_2",
                               "checkBox_3", "scrollArea",    "label_8",        "textBrowser", "textBrowser_2",
                               "label_7",    "installButton", "packLanguageBox"};
    QCOMPARE(widgetChildNames(&m_fixture->w), expected);
}

void tst_Form::linesAndLevelDisplay()
{
    for (const char *name : {"line", "line_2"}) {
        auto *line = qobject_cast<QFrame *>(child(name));
        QVERIFY2(line, name);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }

    QLCDNumber *lcd = m_fixture->w.lcdNumber;
    QCOMPARE(lcd->segmentStyle(), QLCDNumber::Outline);
    QVERIFY(!lcd->smallDecimalPoint());
    QVERIFY(lcd->styleSheet().isEmpty());
    const QLCDNumber plain;
    QCOMPARE(lcd->digitCount(), plain.digitCount());
    QCOMPARE(lcd->digitCount(), session::kLevelDigits);
    QCOMPARE(lcd->frameShape(), plain.frameShape());
    QCOMPARE(lcd->intValue(), 0);
}

void tst_Form::startsEmptyAndUnchecked()
{
    mywindow &w = m_fixture->w;
    QVERIFY(w.textBrowser->document()->isEmpty());
    QVERIFY(w.textBrowser->toPlainText().isEmpty());
    QVERIFY(w.textBrowser_2->toPlainText().isEmpty());
    for (QCheckBox *box : {w.checkBox, w.checkBox_2, w.checkBox_3})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
}

void tst_Form::statusViewDocument()
{
    // The empty document that the form sets as HTML, not merely an empty view.
    const QTextDocument *document = m_fixture->w.textBrowser_2->document();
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
    mywindow &w = m_fixture->w;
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
    mywindow &w = m_fixture->w;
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
    mywindow &w = m_fixture->w;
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
    // The code column against the form itself: the level is the "[n]" the
    // text begins with, 9 for the cancel option, and the row is one family.
    const QString level = cancel ? QStringLiteral("9") : radio->text().mid(1, 1);
    QVERIFY2(cancel || radio->text().startsWith(QLatin1Char('[')), qPrintable(radio->text()));
    QCOMPARE(QString::number(expected.code % 10), level);
    for (const RowWidget &other : kRowWidgets) {
        if (other.row == expected.row && other.role != Role::Title)
            QCOMPARE(familyOf(other.code), familyOf(expected.code));
    }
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
                     .arg(r)
                     .arg(c)
                     .arg(rs)
                     .arg(cs)
                     .arg(size.width())
                     .arg(size.height())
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
    const QList<QRadioButton *> radios = m_fixture->w.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 68);
    for (QRadioButton *radio : radios) {
        const bool odd = radio->objectName() == QLatin1String("radio_allhp_1");
        QCOMPARE(radio->autoRepeat(), odd);
        QCOMPARE(radio->maximumSize(),
                 odd ? QSize(16777213, QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

void tst_Form::rowsAreExclusiveGroups()
{
    mywindow &w = m_fixture->w;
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
        m_fixture->click(radio);
        m_fixture->click(radio);
        QVERIFY2(radio->isChecked(), widget.name);
        QVERIFY2(!ownCancel->isChecked(), widget.name);
    }
    for (QRadioButton *cancel : cancels)
        QVERIFY2(!cancel->isChecked(), qPrintable(cancel->objectName()));

    // Cancelling one row leaves the others as they are.
    m_fixture->click(w.button_allatk);
    QVERIFY(w.button_allatk->isChecked());
    QVERIFY(!w.radio_allhp_1->isChecked());
    QVERIFY(w.radio_allatk_1->isChecked());

    m_fixture->click(w.checkBox_2);
    QVERIFY(w.checkBox_2->isChecked());
    QVERIFY(!w.checkBox->isChecked());
    QVERIFY(!w.checkBox_3->isChecked());
    m_fixture->click(w.checkBox_2);
    QVERIFY(!w.checkBox_2->isChecked());
}

// Each option widget, clicked on a fresh window, reaches the selection as the
// code the form's table gives it, exactly once: a wrong code in the window's
// catalogue, or a second connection (which would toggle a multiplier back),
// fails here.
void tst_Form::everyOptionReachesItsCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("optionOfRow");  // for a cancel: an option of its row, chosen first

    const QList<FormOption> options = formOptions();
    QCOMPARE(options.size(), 71);
    for (const FormOption &option : options) {
        QString first;
        for (const FormOption &other : options) {
            if (option.kind == Kind::Cancel && other.row == option.row && other.kind == Kind::Option) {
                first = other.name;
                break;
            }
        }
        QTest::newRow(qPrintable(option.name)) << option.name << option.code << int(option.kind) << first;
    }
}

void tst_Form::everyOptionReachesItsCode()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(QString, optionOfRow);

    WindowFixture &f = *m_fixture;
    QAbstractButton *button = f.option(name);
    QVERIFY(button);
    QList<int> cvqx;
    QList<int> mpqx;
    switch (Kind(kind)) {
    case Kind::Option:
        cvqx = {code};
        break;
    case Kind::Multiplier:
        mpqx = {code};
        break;
    case Kind::Cancel:
        QVERIFY(f.option(optionOfRow));
        f.click(f.option(optionOfRow));
        QCOMPARE(f.w.selection().cvqx.size(), 1);
        QCOMPARE(familyOf(f.w.selection().cvqx.first()), familyOf(code));
        break;
    }
    f.click(button);
    QCOMPARE(f.w.selection().cvqx, cvqx);
    QCOMPARE(f.w.selection().mpqx, mpqx);
    f.verifyInvariants(name.toLatin1());
}

void tst_Form::formOrderIsTheCatalogues()
{
    // The command line reports the checked options in this order without a form.
    QList<int> codes;
    for (const QAbstractButton *button : m_fixture->w.findChildren<QAbstractButton *>()) {
        if (!qobject_cast<const QRadioButton *>(button) && !qobject_cast<const QCheckBox *>(button))
            continue;
        const auto *option = std::find_if(
            contracts::kOptionWidgets.begin(), contracts::kOptionWidgets.end(),
            [button](const contracts::OptionWidget &o) { return button->objectName() == QLatin1String(o.objectName); });
        QVERIFY2(option != contracts::kOptionWidgets.end(), qPrintable(button->objectName()));
        codes.append(option->code);
    }
    QCOMPARE(codes, QList<int>(contracts::kFormOrder.begin(), contracts::kFormOrder.end()));
}

void tst_Form::viewsReadBackAsTheSessionSays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paragraph");  // appended as the selection view appends a message

    QTest::newRow("plain lines") << QStringLiteral("常规合约\n您选择了：\n") << QStringLiteral("message");
    QTest::newRow("carriage returns") << QStringLiteral("a\r\nb\rc\r\r\n") << QStringLiteral("x\r\ny");
    QTest::newRow("separators") << QStringLiteral("a\u2028b\u2029c") << QStringLiteral("\u2028x\u2029");
    QTest::newRow("frame marks") << QStringLiteral("\ufdd0a\ufdd1") << QStringLiteral("b\ufdd1");
    QTest::newRow("no-break spaces") << QStringLiteral("a\u00a0b") << QStringLiteral("\u00a0");
    QTest::newRow("empty") << QString() << QString();
}

// What the session keeps as a view's text is what the window's view reads back.
void tst_Form::viewsReadBackAsTheSessionSays()
{
    QFETCH(QString, text);
    QFETCH(QString, paragraph);
    QTextBrowser view;
    view.insertPlainText(text);
    QCOMPARE(view.toPlainText(), session::shownPlainText(text));
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(paragraph);
    QCOMPARE(view.toPlainText(),
             session::shownPlainText(text) + QLatin1Char('\n') + session::shownPlainText(paragraph));
}

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
