#pragma once

#include <QByteArray>

namespace generate {

// Writes the bytes to the open file from its start, cuts a regular file to
// their length and closes it. Returns 0, or the errno of the first failure.
// Cut after writing rather than emptied on opening: on ext4, emptying a file
// frees (and discards) its blocks and flushes the new ones at close, which
// costs many times the write itself.
int writeWholeAndClose(int fd, const QByteArray &bytes);

}  // namespace generate
