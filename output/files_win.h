#pragma once

// What the Windows forms of the file code share (output/ only).

#include "platform/files.h"

#include <QByteArray>

#include <cstddef>

#include <windows.h>

namespace generate {

using platform::errnoFromWindows;
using platform::widePath;

// Writes at the offset, like pwrite: the bytes written, or -1 with errno set.
long long positionedWrite(int fd, const char *bytes, std::size_t size, long long offset);
// Reads at the offset, like pread: the bytes read, 0 at the end, or -1 with errno set.
long long positionedRead(int fd, char *bytes, std::size_t size, long long offset);

}  // namespace generate
