// The Windows forms of files.cpp: the same promises through the wide Win32
// calls, since the narrow ones know only the ANSI code page.
#include "output/files_win.h"
#include "output/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace generate {

namespace {

// How long a replacement waits for a program that holds the file open (an
// archiver showing it, a virus scanner) before it gives up.
constexpr int kReplaceAttempts = 40;
constexpr int kReplacePauseMs = 50;

DWORD attributesOf(const QByteArray &path)
{
    return GetFileAttributesW(widePath(path).c_str());
}

}  // namespace

long long positionedWrite(int fd, const char *bytes, std::size_t size, long long offset)
{
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xffffffff);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD written = 0;
    if (!WriteFile(file, bytes, DWORD(std::min<std::size_t>(size, 1u << 30)), &written, &at)) {
        errno = errnoFromWindows(GetLastError());
        return -1;
    }
    return written;
}

long long positionedRead(int fd, char *bytes, std::size_t size, long long offset)
{
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xffffffff);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD read = 0;
    if (!ReadFile(file, bytes, DWORD(std::min<std::size_t>(size, 1u << 30)), &read, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        errno = errnoFromWindows(error);
        return -1;
    }
    return read;
}

int writeAll(int fd, const char *bytes, qint64 size)
{
    for (qint64 at = 0; at < size;) {
        const int written = _write(fd, bytes + at, unsigned(std::min<qint64>(size - at, INT_MAX)));
        if (written > 0)
            at += written;
        else if (written == 0)
            return ENOSPC;
        else
            return errno;
    }
    return 0;
}

int Replacement::open(const QByteArray &target)
{
    m_target = target;
    // Windows refuses to replace a read-only file; so does the replacement,
    // before it writes anything.
    const DWORD earlier = attributesOf(target);
    if (earlier != INVALID_FILE_ATTRIBUTES && !(earlier & FILE_ATTRIBUTE_DIRECTORY)
        && (earlier & FILE_ATTRIBUTE_READONLY))
        return kReadOnlyFile;
    for (int attempt = 0;; ++attempt) {
        m_temporary = temporaryName(target);
        m_file = FileDescriptor(_wopen(widePath(m_temporary).c_str(),
                                       _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
        if (m_file.isOpen())
            break;
        if (errno != EEXIST || attempt == 100) {
            m_temporary.clear();
            return errno;
        }
    }
    return 0;
}

int Replacement::commit()
{
    const int synced = sync();
    return synced != 0 ? synced : rename();
}

int Replacement::sync()
{
    if (m_placed) {
        // Closed to be moved: flushed through a handle of its own.
        const HANDLE file = CreateFileW(widePath(m_target).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return errnoFromWindows(GetLastError());
        const int error = FlushFileBuffers(file) ? 0 : errnoFromWindows(GetLastError());
        CloseHandle(file);
        return error;
    }
    // Flushed first: a write the disk refuses late must fail here, not after the move.
    const int error =
        FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(m_file.get()))) ? 0 : errnoFromWindows(GetLastError());
    const int closed = m_file.close();
    return error != 0 ? error : closed;
}

int Replacement::rename()
{
    return m_placed ? 0 : move();
}

// An open file is not moved here: closed first, its sync reopens it.
int Replacement::place()
{
    if (m_placed)
        return 0;
    if (const int closed = m_file.close(); closed != 0)
        return closed;
    const int moved = move();
    m_placed = moved == 0;
    return moved;
}

int Replacement::move()
{
    const std::wstring from = widePath(m_temporary);
    const std::wstring to = widePath(m_target);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD failed = GetLastError();
        const DWORD now = attributesOf(m_target);
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
            return EISDIR;
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_READONLY))
            return kReadOnlyFile;
        // An open reader without delete sharing blocks the move for as long as it reads.
        const bool held =
            failed == ERROR_ACCESS_DENIED || failed == ERROR_SHARING_VIOLATION || failed == ERROR_LOCK_VIOLATION;
        if (!held)
            return errnoFromWindows(failed);
        if (attempt == kReplaceAttempts)
            return kFileInUse;
        QThread::msleep(kReplacePauseMs);
    }
    m_temporary.clear();
    return 0;
}

Replacement::~Replacement()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        DeleteFileW(widePath(m_temporary).c_str());
}

Status writeTextFile(const QString &path, const QString &text, FileBatch *batch)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', "\r\n");

    const auto failed = [&path](int error) { return cannotWriteFile(path, error); };

    const QByteArray target = fileSystemName(path);
    const DWORD attributes = attributesOf(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failed(EISDIR);

    if (batch)
        return batch->add(path, target, bytes);
    const int error = replaceWhole(target, bytes);
    return error == 0 ? success() : failed(error);
}

// The lock is the lock file opened for writing with no one else let write:
// another generation's open fails with a sharing violation, and reads what
// the holder wrote. The system closes the handle with the process, so a lock
// whose process died is free.
LockFile::State LockFile::tryLock(const QByteArray &contents)
{
    unlock();
    m_error = 0;
    m_holder.clear();
    const std::wstring wide = widePath(m_path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        m_error = attributes & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : 0;
        return State::NotAFile;
    }
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            const HANDLE reading =
                CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (reading != INVALID_HANDLE_VALUE) {
                char text[1024];
                DWORD got = 0;
                if (ReadFile(reading, text, sizeof text, &got, nullptr))
                    m_holder = QByteArray(text, int(got));
                CloseHandle(reading);
            }
            return State::Held;
        }
        // Being removed by the generation that just ended: held a moment longer.
        if (error == ERROR_ACCESS_DENIED)
            return State::Held;
        m_error = errnoFromWindows(error);
        return State::Failed;
    }
    DWORD written = 0;
    if (!WriteFile(handle, contents.constData(), DWORD(contents.size()), &written, nullptr)
        || written != DWORD(contents.size()) || !SetEndOfFile(handle)) {
        m_error = errnoFromWindows(GetLastError());
        CloseHandle(handle);
        return State::Failed;
    }
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDWR);
    if (fd < 0) {
        m_error = errno;
        CloseHandle(handle);
        return State::Failed;
    }
    m_file = FileDescriptor(fd);
    return State::Taken;
}

LockFile::State LockFile::probe()
{
    return State::Taken;
}

void LockFile::unlock()
{
    if (!m_file.isOpen())
        return;
    // Removed while held, so that nobody finds it standing free; the name
    // goes once the handle is closed.
    DeleteFileW(widePath(m_path).c_str());
    m_file.close();
}

}  // namespace generate
