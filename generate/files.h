#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QString>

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

// Writes the bytes to the open file from its start, cuts a regular file to
// their length and closes it. Returns 0, or the errno of the first failure.
// Cut after writing rather than emptied on opening: on ext4, emptying a file
// frees (and discards) its blocks and flushes the new ones at close, which
// costs many times the write itself.
int writeWholeAndClose(FileDescriptor file, const QByteArray &bytes);

// Creates or truncates the file and writes the text whole: UTF-8 without BOM,
// every '\n' written as CR LF. Never creates a folder.
Status writeTextFile(const QString &path, const QString &text);

}  // namespace generate
