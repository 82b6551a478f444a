#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#ifdef Q_OS_WIN
#include <string>
#endif

// What the file code of every layer needs from the system, in one form for
// both platforms.
namespace platform {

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
    // Gives the descriptor up unclosed.
    int release();
    // 0, or the errno of a close that failed: the last chance to hear of a
    // write the kernel could not complete.
    int close();

private:
    int m_fd;
};

// Failures that no errno names: on Windows another program can hold a file
// open against its replacement, and a read-only file cannot be replaced.
constexpr int kFileInUse = -1;
constexpr int kReadOnlyFile = -2;

// The system's words for an errno.
QString systemReason(int error);

// A path in the bytes the file calls here take: the locale's encoding, or
// UTF-8 on Windows, where every call takes it as UTF-16.
QByteArray fileSystemName(const QString &path);
QString fromFileSystemName(const QByteArray &name);

// Opens a regular file for reading without waiting: a pipe in its place would
// wait for a writer for ever. Closed on failure, with *error set: the errno,
// EISDIR for a folder, 0 for anything else that is not a regular file.
FileDescriptor openRegularFile(const QByteArray &path, int *error);

// What a folder's listing says an entry is, links not followed. Windows marks
// a link to a folder as such in the listing (FolderLink); elsewhere every
// link is a Link.
enum class EntryType { File, Folder, Link, FolderLink, Other };

// A file as a walk packs it: behind a link, the file linked to.
struct FileStatus {
    EntryType type = EntryType::Other;  // File, Folder or Other
    qint64 size = 0;
    // The modification time; Windows gives whole seconds, rounded down, as
    // its C runtime's fstat does.
    qint64 modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    // The permission bits; Windows has none: 0644, or 0444 for a read-only file.
    unsigned permissions = 0;
};

struct FolderEntry {
    QByteArray name;  // as fileSystemName gives it
    EntryType type = EntryType::Other;
    // Only from listFolderWithFiles:
    bool exactName = true;  // false where fileSystemName has no form for it (a lone surrogate on Windows)
    int error = 0;          // the errno of a look-up of the type that failed
    FileStatus file;        // for an entry that is no Folder nor FolderLink
    int fileError = 0;      // the errno of looking that file up: a dangling link
};

// Calls `found` for each entry but "." and "..", in the order the system
// lists them. 0, or the errno of the listing that failed.
int listFolder(const QByteArray &folder, const std::function<void(const FolderEntry &entry)> &found);

// The identity of a folder, to know it again through another path.
struct FolderId {
    quint64 device;
    quint64 inode;
    bool operator<(const FolderId &other) const
    {
        return device < other.device || (device == other.device && inode < other.inode);
    }
};

// Like listFolder, with each entry's file looked up, for a walk of a tree.
// `opened` comes first with the folder's identity, or null on Windows, where
// no walk enters a link to a folder and so meets none twice. Either callback
// stops the listing by returning false. 0, or the errno of the listing.
int listFolderWithFiles(const QByteArray &folder, const std::function<bool(const FolderId *folder)> &opened,
                        const std::function<bool(const FolderEntry &entry)> &found);

// Removes the file at the path; false where it could not.
bool removeFile(const QByteArray &path);

// An absolute Windows path ("C:/a/b", "C:\\a", "//server/share/a") in the
// form that lifts the 260-character limit: "\\?\C:\a\b", "\\?\UNC\server\share\a".
// That form is taken literally, so "." and ".." are resolved here and every
// separator is a backslash. A path in that form already is returned as it
// is; a relative one too (the caller makes it absolute first).
QString extendedLengthPath(const QString &absolute);

#ifdef Q_OS_WIN
// The UTF-8 path (fileSystemName) as the wide calls take it: absolute, in the
// extended-length form, so that a folder deeper than 260 characters works.
std::wstring widePath(const QByteArray &path);

// The errno closest to a Windows error code (a DWORD); a file held open by
// another program is kFileInUse.
int errnoFromWindows(unsigned long error);
#endif

}  // namespace platform
