// What files.h promises alike on every platform.
#include "output/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include "output/files_win.h"
#else
#include <unistd.h>
#endif

namespace generate {

int writeAllAt(int fd, const char *bytes, qint64 size, qint64 offset)
{
    for (qint64 done = 0; done < size;) {
#ifdef Q_OS_WIN
        const auto n = positionedWrite(fd, bytes + done, size_t(size - done), offset + done);
#else
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(size - done), offset + done);
#endif
        if (n > 0)
            done += n;
        else if (n == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

int readAllAt(int fd, char *bytes, qint64 size, qint64 offset)
{
    for (qint64 done = 0; done < size;) {
#ifdef Q_OS_WIN
        const auto n = positionedRead(fd, bytes + done, size_t(size - done), offset + done);
#else
        const ssize_t n = ::pread(fd, bytes + done, size_t(size - done), offset + done);
#endif
        if (n > 0)
            done += n;
        else if (n == 0)
            return EIO;  // cut short: the file holds less than was written to it
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

QString errorReason(int error)
{
    switch (error) {
    case kFileInUse:
        return QCoreApplication::translate("Files", "另一个程序正在使用它（例如打开着它的解压软件），请关闭后再试");
    case kReadOnlyFile:
        return QCoreApplication::translate("Files", "它是只读文件");
    default:
        return platform::systemReason(error);
    }
}

ErrorKind errorKind(int error)
{
    switch (error) {
    case ENOMEM:
        return ErrorKind::Memory;
    case kFileInUse:
        return ErrorKind::Busy;
    default:
        return ErrorKind::Io;
    }
}

Error cannotWriteFile(const QString &path, int error)
{
    if (error == ENOMEM)
        return outOfMemory();
    return Error{QCoreApplication::translate("Files", "无法写入文件 \"%1\"：%2")
                     .arg(QDir::toNativeSeparators(path), errorReason(error)),
                 errorKind(error)};
}

int replaceWhole(const QByteArray &target, const QByteArray &bytes)
{
    Replacement replacement;
    int error = replacement.open(target);
    if (error == 0)
        error = writeAll(replacement.fd(), bytes.constData(), bytes.size());
    if (error == 0)
        error = replacement.commit();
    return error;
}

Status FileBatch::add(const QString &path, const QByteArray &target, const QByteArray &bytes)
{
    auto file = std::make_unique<Replacement>();
    int error = file->open(target);
    if (error == 0)
        error = writeAll(file->fd(), bytes.constData(), bytes.size());
    if (error != 0)
        return cannotWriteFile(path, error);
    m_files.push_back(Pending{path, std::move(file), {}});
    return success();
}

void FileBatch::adopt(const QString &path, std::unique_ptr<Replacement> file, std::function<Error(int error)> failed)
{
    m_files.push_back(Pending{path, std::move(file), std::move(failed)});
}

Error FileBatch::failure(const Pending &pending, int error)
{
    return pending.failed ? pending.failed(error) : cannotWriteFile(pending.path, error);
}

Status FileBatch::place()
{
    for (Pending &pending : m_files) {
        if (const int placed = pending.file->place(); placed != 0)
            return failure(pending, placed);
    }
    return success();
}

Status FileBatch::commit()
{
    std::vector<Pending> files = std::move(m_files);
    m_files.clear();
    if (files.empty())
        return success();
    // Every temporary durable before any is renamed.
    for (Pending &pending : files) {
        if (const int synced = pending.file->sync(); synced != 0)
            return failure(pending, synced);
    }
    for (Pending &pending : files) {
        if (const int renamed = pending.file->rename(); renamed != 0)
            return failure(pending, renamed);
    }
    return success();
}

namespace {

// The marker and the random part's length that temporaryName gives.
constexpr char kMarker[] = ".oskenda-";
constexpr int kMarkerLength = sizeof kMarker - 1;
constexpr int kRandomDigits = 16;

bool isLowerHex(const QByteArray &digits)
{
    return std::all_of(digits.cbegin(), digits.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The name the temporary file was made for by temporaryName, or nothing.
QByteArray replacedBy(const QByteArray &temporary)
{
    const int random = temporary.size() - 4 - kRandomDigits;
    const int marker = random - kMarkerLength;
    if (marker < 2 || !temporary.startsWith('.') || !temporary.endsWith(".tmp")
        || temporary.mid(marker, kMarkerLength) != kMarker || !isLowerHex(temporary.mid(random, kRandomDigits)))
        return {};
    return temporary.mid(1, marker - 1);
}

// "<name>.<random>.tmp", the random part in [0-9a-z], as earlier releases
// named their temporary files: the name it was for, or nothing.
QByteArray earlierReplacedBy(const QByteArray &temporary)
{
    if (!temporary.endsWith(".tmp"))
        return {};
    const int dot = temporary.lastIndexOf('.', temporary.size() - 5);
    if (dot <= 0 || dot == temporary.size() - 5)
        return {};
    const QByteArray random = temporary.mid(dot + 1, temporary.size() - 5 - dot);
    if (!std::all_of(random.cbegin(), random.cend(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
        return {};
    return temporary.left(dot);
}

}  // namespace

QByteArray temporaryName(const QByteArray &target)
{
#ifdef Q_OS_WIN
    const int slash = std::max(target.lastIndexOf('/'), target.lastIndexOf('\\'));
#else
    const int slash = target.lastIndexOf('/');
#endif
    const QByteArray random =
        QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(kRandomDigits, '0');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + kMarker + random + ".tmp";
}

bool isTemporaryName(const QByteArray &name, const QStringList &ownEarlier)
{
    return !replacedBy(name).isEmpty() || ownEarlier.contains(fromFileSystemName(earlierReplacedBy(name)));
}

void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &name)> &isReplaced,
                            const QStringList &ownEarlier)
{
    const QByteArray native = fileSystemName(folder);
    platform::listFolder(native, [&](const platform::FolderEntry &entry) {
        // Links and folders are left alone: the temporary files are plain files.
        if (entry.type != platform::EntryType::File)
            return;
        const QByteArray replaced = replacedBy(entry.name);
        const bool ours = replaced.isEmpty() ? ownEarlier.contains(fromFileSystemName(earlierReplacedBy(entry.name)))
                                             : isReplaced(fromFileSystemName(replaced));
        if (ours)
            platform::removeFile(native + '/' + entry.name);
    });
}

}  // namespace generate
