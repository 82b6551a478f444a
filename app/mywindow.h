#pragma once

#include "appstate.h"
#include "contracts/number.h"
#include "contracts/result.h"
#include "functions/functiontext.h"
#include "output/generation.h"
#include "ui_qxofminecraft.h"

#include <QMainWindow>

#include <memory>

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

    // Generation.
    void write();
    Status write_tellraw();
    Status write_dragon();
    Status write_firstload();
    Status write_tick();
    Status zipDir(const QString &dirpath, const QString &outFullName);

    const Selection &selection() const { return m_state.selection; }
    // Whether the last press of the generate button produced an archive.
    bool lastGenerationSucceeded() const { return m_lastGenerationSucceeded; }

private:
    // The steps of write after the conflict check; the level for the message.
    Result<Number> generateArchive();
    Status writeFunction(const Result<generate::FunctionText> &made);
    void appendToSelectionView(const QString &paragraph);
    void failGeneration(const Error &error);

    AppState &m_state;
    std::unique_ptr<generate::Generation> m_generation;  // while write runs
    bool m_lastGenerationSucceeded = false;
};
