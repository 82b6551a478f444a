#include "mywindow.h"

#include "contracts/catalogue.h"
#include "contracts/selection.h"
#include "generate/files.h"
#include "generate/functions.h"
#include "generate/numberforms.h"

#include <QAbstractButton>
#include <QDir>
#include <QLCDNumber>
#include <QTextBrowser>
#include <QTextCursor>
#include <QThread>

#include <cstdio>

namespace {

const QString kTemplatePack = QStringLiteral("workspace/datapack");
const QString kFunctionFolder = QStringLiteral("workspace/datapack/data/common/functions");

// Trace lines are for whoever watches standard output; nothing reads them.
// Within one action (a click, a generation) they are gathered and written at
// its end in one go, not flushed line by line: a generation traces dozens.
QByteArray g_pendingTrace;
int g_traceBatches = 0;

void flushTrace()
{
    std::fwrite(g_pendingTrace.constData(), 1, size_t(g_pendingTrace.size()), stdout);
    std::fflush(stdout);
    g_pendingTrace.clear();
}

void trace(const QString &line)
{
    g_pendingTrace += line.toUtf8();
    g_pendingTrace += '\n';
    if (g_traceBatches == 0)
        flushTrace();
}

// A nested action (the forced click inside a generation) flushes what came
// before it too, so the lines keep their order and show before its pause.
class TraceBatch {
public:
    TraceBatch() { ++g_traceBatches; }
    ~TraceBatch()
    {
        --g_traceBatches;
        flushTrace();
    }
    TraceBatch(const TraceBatch &) = delete;
    TraceBatch &operator=(const TraceBatch &) = delete;
};

AppState &currentState()
{
    AppState *state = AppState::current();
    Q_ASSERT_X(state, "mywindow", "construct an AppState and make it current first");
    return *state;
}

}  // namespace

mywindow::mywindow() : QMainWindow(nullptr), m_state(currentState())
{
    setupUi(this);

    for (const contracts::OptionWidget &option : contracts::kOptionWidgets) {
        auto *button = findChild<QAbstractButton *>(QLatin1String(option.objectName));
        Q_ASSERT_X(button, option.objectName, "option widget missing from the form");
        if (!button)
            continue;
        const int code = option.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { insertqx(code); });
    }
    connect(pushButton, &QAbstractButton::clicked, this, [this] { write(); });
}

void mywindow::insertqx(int code)
{
    const TraceBatch batch;
    switch (contracts::insertCode(m_state.selection, code)) {
    case contracts::InsertTrace::Remove:
        trace(QStringLiteral("remove"));
        break;
    case contracts::InsertTrace::Append:
        trace(QStringLiteral("append"));
        break;
    case contracts::InsertTrace::None:
        break;
    }
    restart();
    trace(contracts::listsTrace(m_state.selection));
}

void mywindow::restart()
{
    items();
    (void)level();
    conflict(QStringLiteral("non"));
}

void mywindow::items()
{
    textBrowser->clear();
    const auto summary = contracts::summaryText(m_state.selection, m_state.dictionaries);
    textBrowser->insertPlainText(summary ? summary.value() : summary.error().message);
}

Result<Number> mywindow::level()
{
    const auto value = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!value) {
        // No number is better than a wrong one.
        lcdNumber->display(QStringLiteral("--"));
        appendToSelectionView(value.error().message);
        return value;
    }
    trace(numberforms::levelText(value.value()));
    const QString shown = numberforms::truncatedInteger(value.value());
    // Wider than the display, the number would turn into "1 e05" or, wider
    // still, leave the old digits standing: both would read as the level.
    if (shown.size() > lcdNumber->digitCount()) {
        lcdNumber->display(QStringLiteral("--"));
        appendToSelectionView(QStringLiteral("合约等级 %1 超出等级显示的 %2 位数字").arg(shown).arg(lcdNumber->digitCount()));
        return value;
    }
    lcdNumber->display(shown.toDouble());
    return value;
}

bool mywindow::conflict(const QString &mode)
{
    const bool generation = mode == QLatin1String("yes");
    const auto found = contracts::findConflict(m_state.selection, m_state.dictionaries);
    if (!found) {
        if (generation)
            failGeneration(found.error());
        else
            appendToSelectionView(found.error().message);
        return false;
    }
    if (!found.value())
        return true;
    const QString message = contracts::conflictMessage(*found.value(), generation);
    if (generation)
        textBrowser_2->insertPlainText(message);
    else
        appendToSelectionView(message);
    return false;
}

void mywindow::appendToSelectionView(const QString &paragraph)
{
    if (textBrowser->toPlainText().contains(paragraph))
        return;  // a failed look-up is reported once per refresh
    // A new plain-text paragraph; append() would guess rich text from the "<".
    QTextCursor cursor(textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(paragraph);
}

void mywindow::write()
{
    const TraceBatch batch;
    m_lastGenerationSucceeded = false;
    textBrowser_2->clear();
    if (!conflict(QStringLiteral("yes")))
        return;
    // A level that cannot be computed would fail half-way; refuse up front.
    const auto before = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!before)
        return failGeneration(before.error());

    for (Status (mywindow::*writer)() : {&mywindow::write_tellraw, &mywindow::write_dragon,
                                          &mywindow::write_firstload, &mywindow::write_tick}) {
        const Status status = (this->*writer)();
        if (!status)
            return failGeneration(status.error());
    }

    const auto packed = level();
    if (!packed)
        return failGeneration(packed.error());
    const QString archive = basePath(QStringLiteral("Oskenda") + numberforms::truncatedInteger(packed.value())
                                     + QStringLiteral("by_Velmaro.zip"));
    const Status zipped = zipDir(basePath(kTemplatePack), archive);
    if (!zipped)
        return failGeneration(zipped.error());

    const auto final = level();
    if (!final)
        return failGeneration(final.error());
    textBrowser_2->insertPlainText(QStringLiteral("生成成功!\n您的合约等级为%1").arg(numberforms::levelText(final.value())));
    m_lastGenerationSucceeded = true;
}

void mywindow::failGeneration(const Error &error)
{
    textBrowser_2->insertPlainText(QStringLiteral("生成失败：") + error.message);
}

Status mywindow::writeFunction(const generate::FunctionText &function)
{
    for (const QString &line : function.trace)
        trace(line);
    return generate::writeTextFile(basePath(kFunctionFolder + QLatin1Char('/') + function.fileName), function.text);
}

Status mywindow::write_tellraw()
{
    return writeFunction(generate::tellrawFunction(m_state.selection));
}

Status mywindow::write_dragon()
{
    return writeFunction(generate::dragonFunction(m_state.selection));
}

Status mywindow::write_firstload()
{
    const auto value = level();
    if (!value)
        return value.error();
    // The text is fixed before the click: #dif holds the level without the forced option.
    const generate::FunctionText function = generate::firstloadFunction(m_state.selection, value.value());
    if (m_state.selection.mpqx.contains(contracts::kHardcore)) {
        radio_allspeed_27->click();  // runs insertqx(142) like the user's click
        QThread::msleep(500);
    }
    return writeFunction(function);
}

Status mywindow::write_tick()
{
    return writeFunction(generate::tickFunction(m_state.selection));
}

Status mywindow::zipDir(const QString &dirpath, const QString &outFullName)
{
    return generate::packArchive(dirpath, outFullName);
}

QString mywindow::basePath(const QString &relative) const
{
    return QDir::cleanPath(m_state.baseFolder + QLatin1Char('/') + relative);
}
