#include "worlds/sessionlock.h"

namespace worlds {

OpenState worldOpenState(const QString &)
{
    return OpenState::Unknown;
}

}  // namespace worlds
