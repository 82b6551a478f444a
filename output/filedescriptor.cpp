// What files.h promises alike on every platform.
#include "output/files.h"

#include <QCoreApplication>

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

Error outOfMemory()
{
    return Error{QCoreApplication::translate("Files", "内存不足")};
}

}  // namespace generate
