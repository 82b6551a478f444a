#include "worlds/sessionlock.h"

#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace worlds {

// The game holds session.lock with Java's FileChannel.tryLock, which on Linux
// is an fcntl record lock over the whole file: F_GETLK sees it from another
// process without taking it. A flock(2) lock is another kind that F_GETLK
// does not see, and the game never takes one. Opened read-only and never
// created: the listing changes nothing in the world.
OpenState worldOpenState(const QString &worldFolder)
{
    const QByteArray path = platform::fileSystemName(worldFolder + QStringLiteral("/session.lock"));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? OpenState::Closed : OpenState::Unknown;
    const platform::FileDescriptor file(fd);
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (::fcntl(file.get(), F_GETLK, &probe) != 0)
        return OpenState::Unknown;
    return probe.l_type == F_UNLCK ? OpenState::Closed : OpenState::Open;
}

}  // namespace worlds
