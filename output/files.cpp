#include "output/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace generate {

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

int Replacement::open(const QByteArray &target)
{
    m_target = target;
    struct stat earlier;
    const bool replacing = ::stat(target.constData(), &earlier) == 0 && S_ISREG(earlier.st_mode);
    // A name of our own, created exclusively; 0666 so that a new file gets the
    // usual permissions.
    for (int attempt = 0;; ++attempt) {
        m_temporary = temporaryName(target);
        // Readable too: the archive copies an entry's compressed bytes from it.
        m_file = FileDescriptor(::open(m_temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (m_file.isOpen())
            break;
        if (errno != EEXIST || attempt == 100) {
            m_temporary.clear();
            return errno;
        }
    }
    // The earlier file's mode, as a save in place would have kept it. A file
    // system that keeps no modes (a FUSE FAT mount) may say so instead.
    if (replacing && ::fchmod(m_file.get(), earlier.st_mode & 07777) != 0 && errno != ENOSYS && errno != ENOTSUP
        && errno != EOPNOTSUPP)
        return errno;
    return 0;
}

int Replacement::commit()
{
    const int synced = sync();
    return synced != 0 ? synced : rename();
}

int Replacement::sync()
{
    // Synced first: a write the disk refuses late (a full disk behind a
    // network file system) must fail here, not after the rename.
    const int error = ::fdatasync(m_file.get()) == 0 ? 0 : errno;
    const int closed = m_file.close();
    return error != 0 ? error : closed;
}

int Replacement::rename()
{
    return m_placed ? 0 : move();
}

int Replacement::move()
{
    if (std::rename(m_temporary.constData(), m_target.constData()) != 0)
        return errno;
    m_temporary.clear();
    return 0;
}

// Kept open: the sync goes to the file wherever it is named.
int Replacement::place()
{
    if (m_placed)
        return 0;
    const int moved = move();
    m_placed = moved == 0;
    return moved;
}

Replacement::~Replacement()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

Status writeTextFile(const QString &path, const QString &text, FileBatch *batch)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', "\r\n");

    const auto failed = [&path](int error) { return cannotWriteFile(path, error); };
    const auto notWritable = [&path] {
        return Error{QCoreApplication::translate("Files", "无法写入文件 \"%1\"：它不是普通文件")
                         .arg(QDir::toNativeSeparators(path)),
                     ErrorKind::Io};
    };

    QByteArray target = QFile::encodeName(path);
    char resolved[PATH_MAX];
    struct stat st;
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(target.constData(), resolved))
        target = resolved;
    if (::stat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A pipe would wait for a reader for ever, holding the generation's lock.
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
            return notWritable();
        // O_NONBLOCK: a pipe put there since the look must not wait either.
        FileDescriptor file(::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
        if (!file.isOpen())
            return errno == ENXIO ? notWritable() : failed(errno);
        if (::fstat(file.get(), &st) != 0)
            return failed(errno);
        if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
            return notWritable();
        const int error = writeAll(file.get(), bytes.constData(), bytes.size());
        const int closed = file.close();
        return error == 0 && closed == 0 ? success() : failed(error != 0 ? error : closed);
    }

    if (batch)
        return batch->add(path, target, bytes);
    const int error = replaceWhole(target, bytes);
    return error == 0 ? success() : failed(error);
}

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LockFile::State LockFile::tryLock(const QByteArray &contents)
{
    unlock();
    m_error = 0;
    m_holder.clear();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Written whole under a name of its own, locked before anyone can see
        // it under the lock's name.
        const QByteArray temporary = temporaryName(m_path);
        FileDescriptor file(::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.isOpen()) {
            if (errno == EEXIST)
                continue;
            m_error = errno;
            return State::Failed;
        }
        int error = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (error == 0)
            error = writeAll(file.get(), contents.constData(), contents.size());
        if (error != 0) {
            ::unlink(temporary.constData());
            m_error = error;
            return State::Failed;
        }
        const int linked = ::link(temporary.constData(), m_path.constData()) == 0 ? 0 : errno;
        ::unlink(temporary.constData());
        if (linked == 0) {
            m_file = std::move(file);
            return State::Taken;
        }
        if (linked == ENOENT)
            continue;  // the temporary file was swept away as a killed run's: again
        if (linked == EPERM || linked == EOPNOTSUPP) {
            // No hard links here (FAT): created in place, unlocked for a moment,
            // when another generation may take it for stale and remove it. Ours
            // only once locked while its name still names it.
            file = FileDescriptor(::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file.isOpen()) {
                error = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
                struct stat held;
                struct stat named;
                const bool namedOurs =
                    ::fstat(file.get(), &held) == 0 && ::stat(m_path.constData(), &named) == 0 && sameFile(held, named);
                if (error == 0 && !namedOurs)
                    continue;  // removed as stale meanwhile: again
                if (error == 0)
                    error = writeAll(file.get(), contents.constData(), contents.size());
                if (error == 0) {
                    m_file = std::move(file);
                    return State::Taken;
                }
                if (error != EWOULDBLOCK) {
                    if (namedOurs)
                        ::unlink(m_path.constData());
                    m_error = error;
                    return State::Failed;
                }
                // Another generation is looking at it: found held, or stale.
            } else if (errno != EEXIST) {
                m_error = errno;
                return State::Failed;
            }
        } else if (linked != EEXIST) {
            m_error = linked;
            return State::Failed;
        }
        const State found = probe();
        if (found != State::Taken)
            return found;
        // Stale and removed: try again.
    }
    m_error = EAGAIN;
    return State::Failed;
}

// Taken: the lock file standing there was stale and is gone.
LockFile::State LockFile::probe()
{
    FileDescriptor file(::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return State::Taken;  // released meanwhile
        m_error = errno;
        return errno == ELOOP ? State::NotAFile : State::Failed;
    }
    if (::fstat(file.get(), &st) != 0) {
        m_error = errno;
        return State::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return State::NotAFile;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            m_error = errno;
            return State::Failed;
        }
        char text[1024];
        const ssize_t got = ::pread(file.get(), text, sizeof text, 0);
        m_holder = got > 0 ? QByteArray(text, int(got)) : QByteArray();
        return State::Held;
    }
    // Nobody holds it. Removed only if the name still names it: another
    // process may have removed it and taken the lock since it was opened.
    struct stat named;
    if (::stat(m_path.constData(), &named) == 0 && sameFile(named, st) && ::unlink(m_path.constData()) != 0
        && errno != ENOENT) {
        m_error = errno;
        return State::Failed;
    }
    return State::Taken;
}

void LockFile::unlock()
{
    if (!m_file.isOpen())
        return;
    // Removed before it is unlocked, so that nobody finds it standing free.
    struct stat held;
    struct stat named;
    if (::fstat(m_file.get(), &held) == 0 && ::stat(m_path.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(m_path.constData());
    m_file.close();
}

}  // namespace generate
