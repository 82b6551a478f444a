#include "mywindow.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "contracts/selection.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "output/archive.h"
#include "output/generation.h"
#include "trace.h"

#include <QAbstractButton>
#include <QDir>
#include <QLCDNumber>
#include <QScopeGuard>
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
    const QString shown = numberforms::truncatedInteger(value.value());
    // Wider than the display, the number would turn into "1 e05" or, wider
    // still, leave the old digits standing: both would read as the level.
    if (shown.size() > lcdNumber->digitCount()) {
        lcdNumber->display(QStringLiteral("--"));
        appendToSelectionView(contracts::levelTooWideMessage(shown, lcdNumber->digitCount()));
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
    // Memory that runs out ends the generation like any other failure.
    Result<Number> final = generate::outOfMemory();
    try {
        final = generateArchive();
    } catch (const std::bad_alloc &) {
        // What the generation held is freed on the way out, its lock released.
    }
    if (!final)
        return failGeneration(final.error());
    textBrowser_2->insertPlainText(generate::successMessage(final.value()));
    m_lastGenerationSucceeded = true;
}

Result<Number> mywindow::generateArchive()
{
    // A level that cannot be computed would fail half-way; refuse up front.
    const auto before = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!before)
        return before.error();
    auto generation = generate::Generation::begin(m_state.baseFolder);
    if (!generation)
        return generation.error();
    // From the first function file to the archive's rename.
    m_generation = std::move(generation).value();
    const auto held = qScopeGuard([this] { m_generation.reset(); });

    for (Status (mywindow::*writer)() :
         {&mywindow::write_tellraw, &mywindow::write_dragon, &mywindow::write_firstload, &mywindow::write_tick}) {
        const Status status = (this->*writer)();
        if (!status)
            return status.error();
    }

    const auto packed = level();
    if (!packed)
        return packed.error();
    const Status zipped = zipDir(generate::templatePackFolder(m_state.baseFolder),
                                 generate::archivePath(m_state.baseFolder, packed.value()));
    if (!zipped)
        return zipped.error();
    return level();
}

void mywindow::failGeneration(const Error &error)
{
    textBrowser_2->insertPlainText(generate::failureMessage(error));
}

Status mywindow::writeFunction(const generate::FunctionText &function)
{
    for (const QString &line : function.trace)
        trace(line);
    Q_ASSERT_X(m_generation, "mywindow", "function files are written by a generation");
    if (!m_generation)
        return generate::noGenerationRunning();
    return m_generation->writeFunction(function);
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
        // The half-second pause is the designed behaviour of this step, trace
        // lines shown before it; it blocks on purpose and is no timer to be.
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
