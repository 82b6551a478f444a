#include "session/session.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "output/generation.h"
#include "session/trace.h"
#include "session/translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <new>

namespace session {

QString shownPlainText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            shown += QLatin1Char('\n');
            break;
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0:  // a frame's beginning and end
        case 0xfdd1:
            shown += QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            shown += QLatin1Char(' ');
            break;
        default:
            shown += c;
        }
    }
    return shown;
}

Session::Session(AppState &state) : m_state(state)
{
}

void Session::click(int code)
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

void Session::restart()
{
    items();
    (void)level();
    conflict(false);
}

void Session::items()
{
    const auto summary = contracts::summaryText(m_state.selection, m_state.dictionaries);
    m_selectionView = shownPlainText(summary ? summary.value() : summary.error().message);
}

Result<Number> Session::level()
{
    const auto value = contracts::contractLevel(m_state.selection, m_state.dictionaries.factors);
    if (!value) {
        // No number is better than a wrong one.
        m_levelDisplay = QStringLiteral("--");
        appendToSelectionView(value.error().message);
        return value;
    }
    trace(numberforms::levelText(value.value()));
    showLevel(value.value());
    return value;
}

void Session::showLevel(const Number &value)
{
    const QString shown = numberforms::truncatedInteger(value);
    // Wider than the display, the number would turn into "1 e05" or, wider
    // still, leave the old digits standing: both would read as the level.
    if (shown.size() > kLevelDigits) {
        m_levelDisplay = QStringLiteral("--");
        appendToSelectionView(contracts::levelTooWideMessage(shown, kLevelDigits));
        return;
    }
    m_levelDisplay = shown;
}

bool Session::conflict(bool generation)
{
    const auto found = contracts::findConflict(m_state.selection, m_state.dictionaries);
    if (!found) {
        if (generation)
            m_statusView += shownPlainText(generate::failureMessage(found.error()));
        else
            appendToSelectionView(found.error().message);
        return false;
    }
    if (!found.value())
        return true;
    const QString message = contracts::conflictMessage(*found.value(), generation);
    if (generation)
        m_statusView += shownPlainText(message);
    else
        appendToSelectionView(message);
    return false;
}

void Session::appendToSelectionView(const QString &paragraph)
{
    if (m_selectionView.contains(paragraph))
        return;  // a failed look-up is reported once per refresh
    m_selectionView += QLatin1Char('\n') + shownPlainText(paragraph);
}

void Session::setPackLanguage(const QString &language)
{
    m_packLanguage = language;
    m_packTranslator.reset();
    if (language != packLanguages().constFirst())
        m_packTranslator.reset(loadTranslation(language, nullptr));
}

void Session::generate(const std::function<void()> &clickHardDifficulty)
{
    const TraceBatch batch;
    m_lastGenerationSucceeded = false;
    m_statusView.clear();
    if (!conflict(true))
        return;
    generate::GenerationHooks hooks;
    hooks.trace = &trace;
    hooks.forceHardDifficulty = clickHardDifficulty;
    if (const std::shared_ptr<QTranslator> translator = m_packTranslator) {
        hooks.packText = [translator](const QString &text) {
            return translator->translate("PackText", text.toUtf8().constData());
        };
    }
    // Memory that runs out ends the generation like any other failure.
    Result<generate::GenerationOutcome> done = outOfMemory();
    try {
        done = generate::Generation::run(m_state.baseFolder, m_state.selection, m_state.dictionaries, hooks);
    } catch (const std::bad_alloc &) {
        // What the generation held is freed on the way out, its lock released.
    }
    if (!done) {
        m_statusView += shownPlainText(generate::failureMessage(done.error()));
        return;
    }
    showLevel(done.value().level);
    m_statusView += shownPlainText(generate::successMessage(done.value().level));
    // A Chinese pack under Chinese messages goes unsaid: that message is the
    // one it has always been.
    if (m_packLanguage != packLanguages().constFirst() || messagesLanguage() != packLanguages().constFirst())
        m_statusView += QLatin1Char('\n')
            + QCoreApplication::translate("Session", "游戏内文字：%1").arg(languageName(m_packLanguage));
    m_lastGenerationSucceeded = true;
    m_archive = done.value().archive;
}

}  // namespace session
