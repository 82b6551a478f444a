#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "session/appstate.h"
#include "session/session.h"
#include "ui_qxofminecraft.h"
#include "worlds/worlds.h"

#include <QMainWindow>

class QComboBox;
class QPushButton;

// The one window: the form on itself. A click calls the session's operation
// and shows what it left in the views and the level display.
class mywindow : public QMainWindow, public Ui_QXofMinecraft {
    Q_OBJECT

public:
    // Uses the AppState that is current when it is constructed.
    mywindow();

    // Selection.
    void insertqx(int code);
    void restart();
    void items();
    Result<Number> level();
    bool conflict(const QString &mode);  // "yes" at generation, "non" for the preview

    // Generation: write runs the whole sequence; each writer alone writes
    // its file under the folder's lock, and zipDir packs.
    void write();
    Status write_tellraw();
    Status write_dragon();
    Status write_firstload();
    Status write_tick();
    Status zipDir(const QString &dirpath, const QString &outFullName);

    // Opens the dialog that installs the last generated archive into a world.
    void installIntoWorld();
    // Where that dialog looks for worlds, besides the folders the player
    // added: this machine's launchers unless a test names a fixture.
    void setWorldPlaces(const worlds::Places &places) { m_worldPlaces = places; }

    // Outside the form, in its free space below the multiplier row.
    QPushButton *installButton;
    // Beside it: the language of the pack's texts in the game.
    QComboBox *packLanguageBox;

    const Selection &selection() const { return m_session.selection(); }
    // Whether the last press of the generate button produced an archive.
    bool lastGenerationSucceeded() const { return m_session.lastGenerationSucceeded(); }

Q_SIGNALS:
    // After a generation that wrote the archive, with its path.
    void archiveWritten(const QString &archivePath);
    // After an install into a world, with where the archive went and what
    // the status view says.
    void archiveInstalled(const QString &installedPath, const QString &message);

private:
    void showSelectionView();
    void showStatusView();
    void showLevelDisplay();

    AppState &m_state;
    session::Session m_session;
    worlds::Places m_worldPlaces;
};
