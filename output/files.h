#pragma once

#include "contracts/result.h"
#include "platform/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace generate {

using platform::FileDescriptor;
using platform::fileSystemName;
using platform::fromFileSystemName;
using platform::kFileInUse;
using platform::kReadOnlyFile;

// Writes the bytes to the open file from its current offset; 0 or the errno.
int writeAll(int fd, const char *bytes, qint64 size);
// Writes the bytes at the offset, the file's own offset untouched; 0, ENOSPC
// where nothing more goes in, or the errno.
int writeAllAt(int fd, const char *bytes, qint64 size, qint64 offset);
// Reads that many bytes from the offset; 0, EIO where the file holds fewer,
// or the errno.
int readAllAt(int fd, char *bytes, qint64 size, qint64 offset);

// The system's words for an errno, or ours for kFileInUse and kReadOnlyFile.
QString errorReason(int error);
// What kind of failure an errno, or one of those codes, is.
ErrorKind errorKind(int error);

// The name of a temporary file beside the target, one no player gives a file
// by chance: ".<file name>.oskenda-<16 random hex digits>.tmp".
QByteArray temporaryName(const QByteArray &target);

// Whether the name is one temporaryName gives, or an earlier release's
// "<name>.<random>.tmp" for one of the names in `ownEarlier`.
bool isTemporaryName(const QByteArray &name, const QStringList &ownEarlier = {});

// A file replaced whole or not at all. Its new bytes go to a temporary file
// beside it, named by temporaryName, which takes the earlier file's
// mode, is synced and then renamed over it. Until then the earlier file stands
// untouched; dropped uncommitted, the temporary file is removed.
class Replacement {
public:
    // target: the file's path as the file system names it. 0 or the errno.
    int open(const QByteArray &target);
    int fd() const { return m_file.get(); }
    // 0 or the errno; on failure the temporary file is gone too.
    int commit();
    // commit() in its two steps, for a batch: the file made durable and
    // closed, then renamed over its target. 0 or the errno.
    int sync();
    int rename();
    // Renamed over its target now, ahead of its sync, for a file the next
    // step must find in place; sync() makes it durable where it stands and
    // rename() has nothing left to do. 0 or the errno.
    int place();
    ~Replacement();

private:
    int move();

    QByteArray m_target;
    QByteArray m_temporary;
    FileDescriptor m_file;
    bool m_placed = false;
};

// Writes the bytes through a Replacement of the target: 0 or the errno.
int replaceWhole(const QByteArray &target, const QByteArray &bytes);

// Files replaced together: each written whole to its temporary at once, then
// on commit all made durable and only then each renamed over its target, in
// the order added. Written before any is synced, the temporaries go to disk in
// one journal commit: the first file's sync writes them all, and no rename
// between two syncs starts another. Until the renames every target stands as
// it was; dropped uncommitted, the temporaries are removed.
class FileBatch {
public:
    // path: the target as the user names it, for messages; target: as the
    // file system names it.
    Status add(const QString &path, const QByteArray &target, const QByteArray &bytes);
    // A replacement written elsewhere, its temporary complete, to be committed
    // with the others; `failed` words its failure (by default as add's).
    void adopt(const QString &path, std::unique_ptr<Replacement> file, std::function<Error(int error)> failed = {});
    // Renames the files added so far over their targets now, ahead of their
    // syncs (Replacement::place): for a file that must stand in place before
    // the batch is committed; a kill leaves it whole, a power cut before the
    // commit may leave it empty.
    Status place();
    // The failure names the file.
    Status commit();
    bool empty() const { return m_files.empty(); }

private:
    struct Pending {
        QString path;
        std::unique_ptr<Replacement> file;
        std::function<Error(int error)> failed;
    };
    static Error failure(const Pending &pending, int error);
    std::vector<Pending> m_files;
};

// Removes the temporary files that replacements in the folder left when they
// were killed: those temporaryName gives for every name the predicate accepts,
// regular files only. Earlier releases named theirs "<name>.<random>.tmp", as
// a player may name a copy; those are removed only for the names in
// `ownEarlier`, which no player gives a file. Only safe while nobody else
// replaces files there.
void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &name)> &isReplaced,
                            const QStringList &ownEarlier = {});

// The failure to write the file at the path: the system's reason, or the one
// message for memory that ran out.
Error cannotWriteFile(const QString &path, int error);

// Replaces the file whole with the text: UTF-8 without BOM, every '\n'
// written as CR LF. Never creates a folder. A device or a folder standing at
// the path is written to in place, never replaced; a pipe or a socket is
// refused, since nothing could be written there without waiting for a reader.
// A link is followed to the file it names. With a batch, a file replaced is
// left in it, to be made durable and renamed when the batch is committed.
Status writeTextFile(const QString &path, const QString &text, FileBatch *batch = nullptr);

// A lock file that tells a stale lock from a held one: it is written whole
// beside its name and linked into place, so it never stands empty or half
// written, and its holder keeps an flock on it while it stands. A lock file
// that no process holds an flock on is stale, whatever it says.
class LockFile {
public:
    enum class State {
        Taken,     // ours until unlock()
        Held,      // another process holds it; holder() says what it wrote
        NotAFile,  // a folder, a link or a pipe stands at the name
        Failed,    // error() says why
    };

    explicit LockFile(QByteArray path) : m_path(std::move(path)) {}
    ~LockFile() { unlock(); }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // One attempt, never waiting; contents: what the lock file says of us.
    State tryLock(const QByteArray &contents);
    void unlock();

    int error() const { return m_error; }                  // after Failed, or NotAFile: what stands there
    const QByteArray &holder() const { return m_holder; }  // after Held: the holder's lock file, read at once

private:
    State probe();

    QByteArray m_path;
    FileDescriptor m_file;
    int m_error = 0;
    QByteArray m_holder;
};

}  // namespace generate
