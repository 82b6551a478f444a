#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "contracts/selection.h"
#include "session/appstate.h"
#include "worlds/worlds.h"

#include <QString>

#include <functional>
#include <memory>

class QTranslator;

// The form's operations on one program run's state, for every front end: an
// option's click, the refresh after it, the generate button's press. The
// window shows what they leave in its widgets; the command line reports it.
namespace session {

// The level display's width in digits, as the form's display has it.
constexpr int kLevelDigits = 5;

// The text as a plain-text view gives it back after showing it: a carriage
// return (alone or before a line break), a line, paragraph or frame separator
// becomes one line break, a no-break space a plain space.
QString shownPlainText(const QString &text);

class Session {
public:
    // Works on the state for its lifetime.
    explicit Session(AppState &state);

    // An option's click: the selection changes as the code says, the change
    // and the lists are traced, then the views are refreshed.
    void click(int code);
    // The refresh after a click: the summary, the level, the conflict preview.
    void restart();
    // The selection view anew: the summary, or the error that stopped it.
    void items();
    // The level, traced and shown; on an error "--" and its message.
    Result<Number> level();
    // True when no forbidden combination is chosen. Otherwise its message goes
    // to the status view for a generation, to the selection view for the preview.
    bool conflict(bool generation);

    // The generate button's press. Under hardcore the generation chooses the
    // hard difficulty through clickHardDifficulty, which must end in
    // click(kHardDifficulty): the window clicks its option so that it shows
    // checked, and pauses.
    void generate(const std::function<void()> &clickHardDifficulty);

    // The language of the pack's in-game texts, one of packLanguages(): "zh",
    // the texts as delivered, unless chosen otherwise. A language without a
    // translation keeps them too.
    void setPackLanguage(const QString &language);
    const QString &packLanguage() const { return m_packLanguage; }

    const Selection &selection() const { return m_state.selection; }
    // The views' texts as they read back; the level display's digits or "--",
    // empty before a level was shown.
    const QString &selectionView() const { return m_selectionView; }
    const QString &statusView() const { return m_statusView; }
    const QString &levelDisplay() const { return m_levelDisplay; }
    // Whether the last press produced an archive, and that archive's path.
    bool lastGenerationSucceeded() const { return m_lastGenerationSucceeded; }
    const QString &archive() const { return m_archive; }

    // An archive into a world, the working folder keeping what is taken out.
    // Each question the install needs a yes to goes to `agree` first; a no
    // ends it with nothing changed and the status view as it was. The
    // outcome, or why it was refused or failed, goes to the status view.
    enum class InstallOutcome { Installed, Declined, Failed };
    InstallOutcome installArchive(const QString &archive, const worlds::World &world,
                                  const std::function<bool(const QString &question)> &agree);
    // Where the last install put the archive.
    const QString &installedArchive() const { return m_installedArchive; }

private:
    void showLevel(const Number &value);
    void appendToSelectionView(const QString &paragraph);

    AppState &m_state;
    QString m_selectionView;
    QString m_statusView;
    QString m_levelDisplay;
    bool m_lastGenerationSucceeded = false;
    QString m_archive;
    QString m_installedArchive;
    QString m_packLanguage = QStringLiteral("zh");
    std::shared_ptr<QTranslator> m_packTranslator;
};

}  // namespace session
