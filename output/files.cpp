#include "output/files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <dirent.h>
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

int writeAll(int fd, const char *bytes, qint64 size)
{
    for (qint64 at = 0; at < size;) {
        const ssize_t written = ::write(fd, bytes + at, size_t(size - at));
        if (written > 0)
            at += written;
        else if (written == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

QString errorReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray fileSystemName(const QString &path)
{
    return QFile::encodeName(path);
}

QString fromFileSystemName(const QByteArray &name)
{
    return QFile::decodeName(name);
}

int Replacement::open(const QByteArray &target)
{
    m_target = target;
    struct stat earlier;
    const bool replacing = ::stat(target.constData(), &earlier) == 0 && S_ISREG(earlier.st_mode);
    // A name of our own, created exclusively; 0666 so that a new file gets the
    // usual permissions.
    for (int attempt = 0;; ++attempt) {
        m_temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        m_file = FileDescriptor(::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (m_file.isOpen())
            break;
        if (errno != EEXIST || attempt == 100) {
            m_temporary.clear();
            return errno;
        }
    }
    // The earlier file's mode, as a save in place would have kept it.
    if (replacing && ::fchmod(m_file.get(), earlier.st_mode & 07777) != 0)
        return errno;
    return 0;
}

int Replacement::commit()
{
    // Synced first: a write the disk refuses late (a full disk behind a
    // network file system) must fail here, not after the rename.
    int error = ::fdatasync(m_file.get()) == 0 ? 0 : errno;
    const int closed = m_file.close();
    if (error == 0)
        error = closed;
    if (error == 0 && std::rename(m_temporary.constData(), m_target.constData()) != 0)
        error = errno;
    if (error != 0)
        return error;
    m_temporary.clear();
    return 0;
}

Replacement::~Replacement()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &name)> &isReplaced)
{
    // Read with readdir, not QDir: this runs for every file a generation writes.
    const QByteArray native = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(native.constData()), ::closedir);
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir.get())) {
        // "<name>.<random>.tmp", the random part in [0-9a-z].
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".tmp"))
            continue;
        const int dot = name.lastIndexOf('.', name.size() - 5);
        if (dot <= 0 || dot == name.size() - 5)
            continue;
        const QByteArray random = name.mid(dot + 1, name.size() - 5 - dot);
        if (!std::all_of(random.cbegin(), random.cend(),
                         [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
            continue;
        if (!isReplaced(QFile::decodeName(name.left(dot))))
            continue;
        // Links are left alone: the temporary files are plain files.
        struct stat st;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

Status writeTextFile(const QString &path, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', "\r\n");

    const auto failed = [&path](int error) {
        return Error{QStringLiteral("无法写入文件 \"%1\"：%2")
                         .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)))};
    };

    QByteArray target = QFile::encodeName(path);
    char resolved[PATH_MAX];
    struct stat st;
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(target.constData(), resolved))
        target = resolved;
    if (::stat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC));
        if (!file.isOpen())
            return failed(errno);
        const int error = writeAll(file.get(), bytes.constData(), bytes.size());
        const int closed = file.close();
        return error == 0 && closed == 0 ? success() : failed(error != 0 ? error : closed);
    }

    Replacement replacement;
    int error = replacement.open(target);
    if (error == 0)
        error = writeAll(replacement.fd(), bytes.constData(), bytes.size());
    if (error == 0)
        error = replacement.commit();
    return error == 0 ? success() : failed(error);
}

}  // namespace generate
