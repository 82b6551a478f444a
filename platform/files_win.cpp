// The Windows forms of files.h, through the wide Win32 calls, since the
// narrow ones know only the ANSI code page.
#include "platform/files.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace platform {

std::wstring widePath(const QByteArray &path)
{
    QString name = QString::fromUtf8(path);
    if (QDir::isRelativePath(name))
        name = QDir::current().absoluteFilePath(name);
    return extendedLengthPath(name).toStdWString();
}

int errnoFromWindows(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return kFileInUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}

int FileDescriptor::close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::_close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray fileSystemName(const QString &path)
{
    return path.toUtf8();
}

QString fromFileSystemName(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

FileDescriptor openRegularFile(const QByteArray &path, int *error)
{
    // No pipe stands in a folder on Windows: opening never waits.
    FileDescriptor file(::_wopen(widePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (!file.isOpen()) {
        *error = errno;
        return file;
    }
    struct _stat64 st;
    *error = ::_fstat64(file.get(), &st) != 0 ? errno
        : (st.st_mode & _S_IFMT) == _S_IFREG  ? 0
        : (st.st_mode & _S_IFMT) == _S_IFDIR  ? EISDIR
                                              : -1;
    if (*error != 0) {
        file.close();
        *error = std::max(*error, 0);
    }
    return file;
}

namespace {

int list(const QByteArray &folder, bool withFiles, const std::function<bool(const FolderEntry &entry)> &found)
{
    std::wstring wide = widePath(folder);
    // A drive's root ends in its separator already.
    if (wide.back() != L'\\')
        wide += L'\\';
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW((wide + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return errnoFromWindows(GetLastError());
    const std::unique_ptr<void, BOOL(WINAPI *)(HANDLE)> closing(find, FindClose);
    do {
        const QString name = QString::fromWCharArray(data.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        // A link to a folder carries both marks; it is a link all the same.
        const DWORD attributes = data.dwFileAttributes;
        const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
        FolderEntry listed;
        listed.name = name.toUtf8();
        listed.type = attributes & FILE_ATTRIBUTE_DIRECTORY ? link ? EntryType::FolderLink : EntryType::Folder
            : link                                          ? EntryType::Link
                                                            : EntryType::File;
        // A name with a lone surrogate has no UTF-8 form.
        listed.exactName = QString::fromUtf8(listed.name) == name;
        if (withFiles && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // Behind a link, the file linked to.
            WIN32_FILE_ATTRIBUTE_DATA file;
            if (GetFileAttributesExW((wide + data.cFileName).c_str(), GetFileExInfoStandard, &file)) {
                listed.file.type =
                    file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryType::Folder : EntryType::File;
                listed.file.size = (qint64(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
                const qint64 ticks =
                    (qint64(file.ftLastWriteTime.dwHighDateTime) << 32) | file.ftLastWriteTime.dwLowDateTime;
                // 100 ns since 1601 to seconds since 1970, rounded down as Linux's st_mtime is.
                listed.file.modifiedSeconds = ticks / 10000000 - 11644473600LL;
                // No modes on Windows: a plain file as Linux checks it out, read-only as 0444.
                listed.file.permissions = file.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0644;
            } else {
                listed.fileError = errnoFromWindows(GetLastError());
            }
        }
        if (!found(listed))
            return 0;
    } while (FindNextFileW(find, &data));
    const DWORD ended = GetLastError();
    return ended == ERROR_NO_MORE_FILES ? 0 : errnoFromWindows(ended);
}

}  // namespace

int listFolder(const QByteArray &folder, const std::function<void(const FolderEntry &entry)> &found)
{
    return list(folder, false, [&found](const FolderEntry &entry) {
        found(entry);
        return true;
    });
}

int listFolderWithFiles(const QByteArray &folder, const std::function<bool(const FolderId *folder)> &opened,
                        const std::function<bool(const FolderEntry &entry)> &found)
{
    return opened(nullptr) ? list(folder, true, found) : 0;
}

bool removeFile(const QByteArray &path)
{
    return DeleteFileW(widePath(path).c_str()) != 0;
}

}  // namespace platform
