#include "appstate.h"

namespace {
AppState *g_current = nullptr;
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
