#include "generate/files.h"

#include "generate/fileio.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace generate {

int writeWholeAndClose(int fd, const QByteArray &bytes)
{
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
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(errno);
    const int error = writeWholeAndClose(fd, bytes);
    if (error != 0)
        return failed(error);
    return success();
}

}  // namespace generate
