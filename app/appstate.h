#pragma once

#include "contracts/dictionary.h"
#include "contracts/selection.h"

#include <QString>

// Process-wide state: created before the window and alive until the process
// ends. The window reads the one that is current when it is constructed.
struct AppState {
    QString baseFolder;  // the working directory at start-up
    Dictionaries dictionaries;
    Selection selection;

    static AppState *current();
};

// Makes a state current for its lifetime (main, and each test).
class ScopedAppState {
public:
    explicit ScopedAppState(AppState &state);
    ~ScopedAppState();
    ScopedAppState(const ScopedAppState &) = delete;
    ScopedAppState &operator=(const ScopedAppState &) = delete;

private:
    AppState *m_previous;
};
