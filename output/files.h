#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace generate {

// Owns an open file descriptor and closes it exactly once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // 0, or the errno of a close that failed: the last chance to hear of a
    // write the kernel could not complete.
    int close();

private:
    int m_fd;
};

// Writes the bytes to the open file from its current offset; 0 or the errno.
int writeAll(int fd, const char *bytes, qint64 size);

// Failures that no errno names: on Windows another program can hold a file
// open against its replacement, and a read-only file cannot be replaced.
constexpr int kFileInUse = -1;
constexpr int kReadOnlyFile = -2;
// The system's words for an errno, or ours for the codes above.
QString errorReason(int error);

// A path in the bytes the file calls here take: the locale's encoding, or
// UTF-8 on Windows, where every call takes it as UTF-16.
QByteArray fileSystemName(const QString &path);
QString fromFileSystemName(const QByteArray &name);

// A file replaced whole or not at all. Its new bytes go to a temporary file
// beside it, named "<file name>.<random>.tmp", which takes the earlier file's
// mode, is synced and then renamed over it. Until then the earlier file stands
// untouched; dropped uncommitted, the temporary file is removed.
class Replacement {
public:
    // target: the file's path as the file system names it. 0 or the errno.
    int open(const QByteArray &target);
    int fd() const { return m_file.get(); }
    // 0 or the errno; on failure the temporary file is gone too.
    int commit();
    ~Replacement();

private:
    QByteArray m_target;
    QByteArray m_temporary;
    FileDescriptor m_file;
};

// Removes the temporary files that replacements in the folder left when they
// were killed: "<name>.<random>.tmp" for every name the predicate accepts,
// regular files only. Only safe while nobody else replaces files there.
void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &name)> &isReplaced);

// Replaces the file whole with the text: UTF-8 without BOM, every '\n'
// written as CR LF. Never creates a folder. What stands at the path and is no
// regular file (a device, a folder) is written to in place, never replaced;
// a link is followed to the file it names.
Status writeTextFile(const QString &path, const QString &text);

}  // namespace generate
