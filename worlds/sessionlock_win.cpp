#include "worlds/sessionlock.h"

#include "platform/files.h"

#include <windows.h>

namespace worlds {

// The game holds session.lock with Java's FileChannel.tryLock, a LockFileEx
// lock on Windows: any other handle's read of a locked byte then fails with
// ERROR_LOCK_VIOLATION. A one-byte read at offset 0 asks without locking;
// the file is opened sharing everything and never created.
OpenState worldOpenState(const QString &worldFolder)
{
    const std::wstring path =
        platform::widePath(platform::fileSystemName(worldFolder + QStringLiteral("/session.lock")));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? OpenState::Closed : OpenState::Unknown;
    }
    char byte = 0;
    DWORD read = 0;
    OVERLAPPED at = {};
    const BOOL ok = ReadFile(file, &byte, 1, &read, &at);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (ok || error == ERROR_HANDLE_EOF)
        return OpenState::Closed;
    return error == ERROR_LOCK_VIOLATION ? OpenState::Open : OpenState::Unknown;
}

}  // namespace worlds
