#pragma once

// What the Windows forms of the file code share (output/ only).

#include <QByteArray>

#include <cstddef>
#include <string>

#include <windows.h>

namespace generate {

// The UTF-8 path (fileSystemName) as the wide calls take it.
std::wstring widePath(const QByteArray &path);

// The errno closest to a Windows error code; a file held open by another
// program is kFileInUse.
int errnoFromWindows(DWORD error);

// Writes at the offset, like pwrite: the bytes written, or -1 with errno set.
long long positionedWrite(int fd, const char *bytes, std::size_t size, long long offset);

// Opens an existing file for reading, like open(O_RDONLY): the descriptor,
// or -1 with errno set.
int openForReading(const QByteArray &path);

}  // namespace generate
