#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "session/appstate.h"
#include "session/session.h"
#include "ui_qxofminecraft.h"

#include <QMainWindow>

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

    const Selection &selection() const { return m_session.selection(); }
    // Whether the last press of the generate button produced an archive.
    bool lastGenerationSucceeded() const { return m_session.lastGenerationSucceeded(); }

Q_SIGNALS:
    // After a generation that wrote the archive, with its path.
    void archiveWritten(const QString &archivePath);

private:
    void showSelectionView();
    void showStatusView();
    void showLevelDisplay();

    AppState &m_state;
    session::Session m_session;
};
