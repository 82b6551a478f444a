#include "mywindow.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "contracts/selection.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "output/generation.h"
#include "trace.h"

#include <QAbstractButton>
#include <QDir>
#include <QLCDNumber>
#include <QTextBrowser>
#include <QTextCursor>
#include <QThread>

#include <new>

namespace {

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
    showLevel(value.value());
    return value;
}

void mywindow::showLevel(const Number &value)
{
    const QString shown = numberforms::truncatedInteger(value);
    // Wider than the display, the number would turn into "1 e05" or, wider
    // still, leave the old digits standing: both would read as the level.
    if (shown.size() > lcdNumber->digitCount()) {
        lcdNumber->display(QStringLiteral("--"));
        appendToSelectionView(contracts::levelTooWideMessage(shown, lcdNumber->digitCount()));
        return;
    }
    lcdNumber->display(shown.toDouble());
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
    generate::GenerationHooks hooks;
    hooks.trace = &trace;
    hooks.forceHardDifficulty = [this] {
        radio_allspeed_27->click();  // runs insertqx(142) like the user's click
        // The half-second pause is the designed behaviour of this step, trace
        // lines shown before it; it blocks on purpose and is no timer to be.
        QThread::msleep(500);
    };
    // Memory that runs out ends the generation like any other failure.
    Result<generate::GenerationOutcome> done = generate::outOfMemory();
    try {
        done = generate::Generation::run(m_state.baseFolder, m_state.selection, m_state.dictionaries, hooks);
    } catch (const std::bad_alloc &) {
        // What the generation held is freed on the way out, its lock released.
    }
    if (!done)
        return failGeneration(done.error());
    showLevel(done.value().level);
    textBrowser_2->insertPlainText(generate::successMessage(done.value().level));
    m_lastGenerationSucceeded = true;
    emit archiveWritten(done.value().archive);
}

void mywindow::failGeneration(const Error &error)
{
    textBrowser_2->insertPlainText(generate::failureMessage(error));
}

Status mywindow::write_tellraw()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::tellrawFunction(m_state.selection));
}

Status mywindow::write_dragon()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::dragonFunction(m_state.selection));
}

Status mywindow::write_firstload()
{
    const auto value = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!value)
        return value.error();
    return generate::Generation::writeAlone(m_state.baseFolder,
                                            generate::firstloadFunction(m_state.selection, value.value()));
}

Status mywindow::write_tick()
{
    return generate::Generation::writeAlone(m_state.baseFolder, generate::tickFunction(m_state.selection));
}

Status mywindow::zipDir(const QString &dirpath, const QString &outFullName)
{
    return generate::packTemplatePack(dirpath, outFullName);
}
