// The POSIX forms of files.h.
#include "platform/files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int FileDescriptor::close()
{
    if (m_fd < 0)
        return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

QString systemReason(int error)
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

FileDescriptor openRegularFile(const QByteArray &path, int *error)
{
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        *error = errno;
        return file;
    }
    struct stat st;
    *error = ::fstat(file.get(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : -1;
    if (*error != 0) {
        file.close();
        *error = std::max(*error, 0);
        return file;
    }
    // Reading a regular file never waits; the flag is dropped all the same.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

namespace {

EntryType typeOf(mode_t mode)
{
    return S_ISREG(mode) ? EntryType::File
        : S_ISDIR(mode)  ? EntryType::Folder
        : S_ISLNK(mode)  ? EntryType::Link
                         : EntryType::Other;
}

// Read with readdir, not QDir: this runs for every file a generation writes
// and for every folder of the pack.
int list(const QByteArray &folder, bool withFiles, const std::function<bool(const FolderId *folder)> &opened,
         const std::function<bool(const FolderEntry &entry)> &found)
{
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return errno;
    // The entries are looked up relative to the folder.
    const int at = ::dirfd(dir.get());
    if (opened) {
        struct stat self;
        if (::fstat(at, &self) != 0)
            return errno;
        const FolderId id{quint64(self.st_dev), quint64(self.st_ino)};
        if (!opened(&id))
            return 0;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry)
            return errno;
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        FolderEntry listed;
        listed.name = QByteArray(name);
        listed.type = entry->d_type == DT_REG ? EntryType::File
            : entry->d_type == DT_DIR         ? EntryType::Folder
            : entry->d_type == DT_LNK         ? EntryType::Link
                                              : EntryType::Other;
        // Some file systems leave the type to a look of its own.
        struct stat st;
        if (entry->d_type == DT_UNKNOWN) {
            if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                listed.type = typeOf(st.st_mode);
            else
                listed.error = errno;
        }
        if (withFiles && listed.error == 0 && listed.type != EntryType::Folder) {
            if (::fstatat(at, name, &st, 0) == 0) {
                listed.file.type = typeOf(st.st_mode);
                listed.file.size = qint64(st.st_size);
                listed.file.modifiedSeconds = qint64(st.st_mtim.tv_sec);
                listed.file.modifiedNanoseconds = long(st.st_mtim.tv_nsec);
                listed.file.permissions = unsigned(st.st_mode & 07777);
            } else {
                listed.fileError = errno;
            }
        }
        if (!found(listed))
            return 0;
    }
}

}  // namespace

int listFolder(const QByteArray &folder, const std::function<void(const FolderEntry &entry)> &found)
{
    return list(folder, false, {}, [&found](const FolderEntry &entry) {
        found(entry);
        return true;
    });
}

int listFolderWithFiles(const QByteArray &folder, const std::function<bool(const FolderId *folder)> &opened,
                        const std::function<bool(const FolderEntry &entry)> &found)
{
    return list(folder, true, opened, found);
}

bool removeFile(const QByteArray &path)
{
    return ::unlink(path.constData()) == 0;
}

}  // namespace platform
