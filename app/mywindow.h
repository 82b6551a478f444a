#pragma once

#include "appstate.h"
#include "contracts/number.h"
#include "contracts/result.h"
#include "output/generation.h"
#include "ui_qxofminecraft.h"

#include <QMainWindow>

// The one window: the form on itself, and every operation of the tool. The
// methods read the widgets, call the core and show the result.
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

    const Selection &selection() const { return m_state.selection; }
    // Whether the last press of the generate button produced an archive.
    bool lastGenerationSucceeded() const { return m_lastGenerationSucceeded; }

Q_SIGNALS:
    // After a generation that wrote the archive, with its path.
    void archiveWritten(const QString &archivePath);

private:
    void showLevel(const Number &value);
    void appendToSelectionView(const QString &paragraph);
    void failGeneration(const Error &error);

    AppState &m_state;
    bool m_lastGenerationSucceeded = false;
};
