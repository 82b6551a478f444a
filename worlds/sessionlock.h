#pragma once

#include <QString>

namespace worlds {

// Whether the game has the world open: it holds an exclusive lock on the
// world's session.lock while it does (a POSIX record lock on Linux, a
// LockFileEx lock on Windows). Probed without taking the lock.
enum class OpenState { Closed, Open, Unknown };
OpenState worldOpenState(const QString &worldFolder);

}  // namespace worlds
