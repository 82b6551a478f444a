#pragma once

#include "contracts/dictionary.h"
#include "contracts/result.h"
#include "contracts/selection.h"

#include <QString>

#include <cstddef>
#include <functional>

// Process-wide state: created before the window and alive until the process
// ends. The window reads the one that is current when it is constructed.
struct AppState {
    QString baseFolder;
    Dictionaries dictionaries;
    Selection selection;

    // The start-up of every program and test: the dictionaries of the base
    // folder, or the error of the first that fails.
    static Result<AppState> load(const QString &baseFolder);
    // load for the working directory, the programs' base folder; fails when
    // its path cannot be written as a file name's text.
    static Result<AppState> loadWorkingDirectory();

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

// Whether the address space left holds `bytes` more than is mapped already.
// Parts of the toolkit's start-up crash, not throw, when memory runs out, so
// the programs look first; a reservation without access costs no memory.
bool startupMemoryAvailable(std::size_t bytes);

// A program's main with memory guarded: without `startupMemory` left it fails
// at once through `fail`; memory that runs out later in `run` ends it with
// `status` and the same message after `prefix`, made before, so that saying
// it needs no memory.
int runGuardingMemory(std::size_t startupMemory, const std::function<int(const QString &message)> &fail,
                      const char *prefix, int status, const std::function<int()> &run);

// For programs that drive the window without showing it: the offscreen
// platform unless QT_QPA_PLATFORM names another. Call before QApplication.
void preferOffscreenPlatform();
