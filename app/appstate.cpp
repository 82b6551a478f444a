#include "appstate.h"

#include <QtGlobal>

namespace {
AppState *g_current = nullptr;
}

Result<AppState> AppState::load(const QString &baseFolder)
{
    auto dictionaries = Dictionaries::load(baseFolder);
    if (!dictionaries)
        return dictionaries.error();
    AppState state;
    state.baseFolder = baseFolder;
    state.dictionaries = std::move(dictionaries).value();
    return state;
}

AppState *AppState::current()
{
    return g_current;
}

ScopedAppState::ScopedAppState(AppState &state) : m_previous(g_current)
{
    g_current = &state;
}

ScopedAppState::~ScopedAppState()
{
    g_current = m_previous;
}

void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
