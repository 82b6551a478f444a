// What files.h promises alike on every platform.
#include "output/files.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace generate {

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int FileDescriptor::close()
{
    if (m_fd < 0)
        return 0;
#ifdef Q_OS_WIN
    const int result = ::_close(m_fd);
#else
    const int result = ::close(m_fd);
#endif
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

ErrorKind errorKind(int error)
{
    switch (error) {
    case ENOMEM:
        return ErrorKind::Memory;
    case kFileInUse:
        return ErrorKind::Busy;
    default:
        return ErrorKind::Io;
    }
}

}  // namespace generate
