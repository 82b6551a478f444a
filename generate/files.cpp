#include "generate/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

int writeWholeAndClose(FileDescriptor file, const QByteArray &bytes)
{
    const int fd = file.get();
    int error = 0;
    for (qint64 at = 0; at < bytes.size() && error == 0;) {
        const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (written > 0)
            at += written;
        else if (written == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    // Also when the length is unchanged: like emptying, it stamps the time.
    struct stat st;
    if (error == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, bytes.size()) != 0)
        error = errno;
    const int closed = file.close();
    return error != 0 ? error : closed;
}

Status writeTextFile(const QString &path, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', "\r\n");

    const auto failed = [&path](int error) {
        return Error{QStringLiteral("无法写入文件 \"%1\"：%2")
                         .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)))};
    };

    // Written in place, not through a temporary file and a rename: whatever
    // stands at the path (a link, a device) is written to, never replaced.
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return failed(errno);
    const int error = writeWholeAndClose(std::move(file), bytes);
    if (error != 0)
        return failed(error);
    return success();
}

}  // namespace generate
