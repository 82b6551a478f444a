#include "output/archive.h"

#include "output/files.h"
#include "output/zipwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include "output/files_win.h"

#include <io.h>
#else
#include <unistd.h>
#endif

namespace generate {

namespace {

// Bounded buffers: what a generation holds of the pack at any time.
constexpr int kReadBuffer = 256 * 1024;
constexpr int kWriteBuffer = 1024 * 1024;

QString shown(const QByteArray &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(fromFileSystemName(path)) + QLatin1Char('"');
}

// Memory may run out in zlib, in a system call or in our own code; each
// says so in its own words. The reason keeps the kind, so that
// the packing can fail with the one message for memory.
struct Reason {
    QString text;
    ErrorKind kind;
};

Reason reason(int error)
{
    return Reason{errorReason(error), errorKind(error)};
}

Reason zlibReason(int result)
{
    return Reason{QString::fromLatin1(zError(result)), result == Z_MEM_ERROR ? ErrorKind::Memory : ErrorKind::Io};
}

Reason itIsAFolder()
{
    return Reason{QCoreApplication::translate("Archive", "它是一个文件夹"), ErrorKind::Io};
}

Error cannotList(const QByteArray &folder, int error)
{
    const Reason why = reason(error);
    return Error{QCoreApplication::translate("Archive", "无法读取文件夹 %1：%2").arg(shown(folder), why.text),
                 why.kind};
}

Error cannotRead(const QByteArray &file, const Reason &why)
{
    return Error{QCoreApplication::translate("Archive", "无法读取文件 %1：%2").arg(shown(file), why.text), why.kind};
}

Error cannotWriteArchive(const QByteArray &archive, const Reason &why)
{
    return Error{QCoreApplication::translate("Archive", "无法写入压缩包 %1：%2").arg(shown(archive), why.text),
                 why.kind};
}

// A pipe or a device in the pack: the pack, not the system, is at fault.
Error notRegular(const QByteArray &path)
{
    return Error{QCoreApplication::translate("Archive", "无法打包 %1：它不是普通文件").arg(shown(path)),
                 ErrorKind::Input};
}

// Packed as it was when the walk found it, or not at all.
Error changedWhilePacked(const QByteArray &path, const QString &how)
{
    return Error{
        QCoreApplication::translate("Archive", "无法打包文件 %1：它在打包期间被改动了（%2）；请在它不再改动时重新生成")
            .arg(shown(path), how),
        ErrorKind::Busy};
}

// seen: the size when opened, or what reading it gave.
Error changedSize(const QByteArray &path, qint64 listed, qint64 seen, bool read)
{
    return changedWhilePacked(path,
                              (read ? QCoreApplication::translate("Archive", "列出时 %1 字节，读到 %2 字节")
                                    : QCoreApplication::translate("Archive", "列出时 %1 字节，打开时 %2 字节"))
                                  .arg(QString::number(listed), QString::number(seen)));
}

// The modification time to the nanosecond where the platform records it.
struct timespec modifiedAt(const struct stat &st)
{
#ifdef Q_OS_WIN
    return timespec{st.st_mtime, 0};
#else
    return st.st_mtim;
#endif
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// Plain ASCII, the usual case, needs no decoding.
bool isUtf8(const QByteArray &name)
{
    const bool ascii =
        std::all_of(name.cbegin(), name.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || QString::fromUtf8(name).toUtf8() == name;
}

Error notUtf8(const QByteArray &path)
{
    return Error{QCoreApplication::translate("Archive", "无法打包文件 %1：文件名不是有效的 UTF-8").arg(shown(path)),
                 ErrorKind::Input};
}

// The format stores local time from 1980 to 2107; the writer would clamp
// anything outside without a word, so such a file is refused here instead.
Status checkTime(const QByteArray &path, time_t mtime)
{
    std::tm local{};
#ifdef Q_OS_WIN
    // The C runtime, which the writer asks too, knows no local time before 1970
    // nor after 3000: such a time is outside the format either way.
    const int year = mtime < 0 ? 1969 : localtime_s(&local, &mtime) == 0 ? local.tm_year + 1900 : 3000;
#else
    if (!localtime_r(&mtime, &local))
        return cannotRead(path, reason(errno));
    const int year = local.tm_year + 1900;
#endif
    if (year >= 1980 && year <= 2107)
        return success();
    const QString when = QDateTime::fromSecsSinceEpoch(mtime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Error{QCoreApplication::translate("Archive", "无法打包文件 %1：修改时间 %2 %3，ZIP 格式无法记录")
                     .arg(shown(path), when,
                          year < 1980 ? QCoreApplication::translate("Archive", "早于 1980 年")
                                      : QCoreApplication::translate("Archive", "晚于 2107 年")),
                 ErrorKind::Input};
}

// The pack's side: each entry written whole as it comes, in entry order,
// so that nothing of it is held but its central directory record. A file is
// read only when packed and deflated with one stream for all files, since
// setting one up costs more than deflating a small file. An entry whose bytes
// an earlier one holds (a copy the overlays leave as it was) is deflated
// once: its data is that entry's compressed bytes, read back from the archive
// written so far, under its own headers.
class Packer {
public:
    Packer(QByteArray folder, QByteArray archive) : m_folder(std::move(folder)), m_archive(std::move(archive)) {}
    ~Packer()
    {
        if (m_streamReady)
            deflateEnd(&m_stream);
    }
    Packer(const Packer &) = delete;
    Packer &operator=(const Packer &) = delete;

    void setFile(int fd)
    {
        m_zip.setFile(fd);
        // Named as the deflated contents' temporary is, so that a killed run's
        // is swept alike; never renamed, removed with the packer.
        m_zip.setSpill([this] {
            const int created = m_spill.open(m_archive + kDeflatedSuffix);
            return created != 0 ? -created : m_spill.fd();
        });
    }

    // Files read already, by their entry names; each must be met by the walk.
    void setRead(const QVector<ArchiveFile> &read)
    {
        for (const ArchiveFile &file : read)
            m_given.emplace(file.name.toUtf8(), &file.bytes);
    }
    // Sorted indices rather than a map of names: a pack's every file may be
    // among them.
    void setRead(const DeflatedContents *contents, const QVector<DeflatedFile> &read)
    {
        m_deflated = contents;
        m_readDeflated = &read;
        m_readOrder.resize(size_t(read.size()));
        for (int i = 0; i < read.size(); ++i)
            m_readOrder[size_t(i)] = i;
        std::stable_sort(m_readOrder.begin(), m_readOrder.end(),
                         [&read](int a, int b) { return read.at(a).name < read.at(b).name; });
        m_readMet.assign(m_readOrder.size(), false);
    }
    // One of them the walk did not meet, if any.
    std::optional<QByteArray> unmet() const
    {
        for (size_t i = 0; i < m_readOrder.size(); ++i) {
            if (!m_readMet[i])
                return m_readDeflated->at(m_readOrder[i]).name.toUtf8();
        }
        return m_given.empty() ? std::nullopt : std::optional<QByteArray>(m_given.begin()->first);
    }

    // Writes the file found by the walk as the next entry.
    Status add(const QByteArray &name, const QByteArray &path, const platform::FileStatus &file)
    {
        const struct timespec mtime {
            time_t(file.modifiedSeconds), file.modifiedNanoseconds
        };
        const quint32 mode = quint32(S_IFREG | file.permissions);
        if (const DeflatedContents::Content *content = givenDeflated(name))
            return addDeflated(name, *content, mtime.tv_sec, mode);
        const auto given = m_given.find(name);
        if (given != m_given.end()) {
            const QByteArray *bytes = given->second;
            m_given.erase(given);
            return addBytes(name, path, *bytes, mtime.tv_sec, mode);
        }
        return addFile(name, path, qint64(file.size), mtime, mode);
    }

    // Writes a deflated content as the next entry.
    Status add(const QByteArray &name, const DeflatedContents::Content &content, time_t mtime)
    {
        return addDeflated(name, content, mtime, S_IFREG | 0644);
    }

    // Writes bytes that no file holds as the next entry.
    Status add(const QByteArray &name, const QByteArray &bytes, time_t mtime)
    {
        return addBytes(name, m_folder + '/' + name, bytes, mtime, S_IFREG | 0644);
    }

    Status finish()
    {
        const int written = m_zip.finish();
        return written == 0 ? success() : Status(writeFailed(written));
    }

    PackCounts counts() const
    {
        PackCounts counts;
        counts.entries = int(m_zip.entries());
        counts.deflated = m_deflatedHere + (m_deflated ? m_deflated->size() : 0);
        return counts;
    }

private:
    // Where an earlier entry's compressed bytes are: all a copy needs of it.
    struct Written {
        qint64 dataStart = 0;
        ZipWriter::Sizes sizes;
    };

    Error writeFailed(int error) const { return cannotWriteArchive(m_archive, reason(error)); }

    const DeflatedContents::Content *givenDeflated(const QByteArray &name)
    {
        if (m_readOrder.empty())
            return nullptr;
        const QString wanted = QString::fromUtf8(name);
        const auto &read = *m_readDeflated;
        auto at = std::lower_bound(m_readOrder.cbegin(), m_readOrder.cend(), wanted,
                                   [&read](int index, const QString &n) { return read.at(index).name < n; });
        if (at == m_readOrder.cend() || read.at(*at).name != wanted)
            return nullptr;
        const DeflatedContents::Content *content = &m_deflated->content(read.at(*at).content);
        // A name given twice is met once, as a map of names would hold it.
        for (auto same = at; same != m_readOrder.cend() && read.at(*same).name == wanted; ++same)
            m_readMet[size_t(same - m_readOrder.cbegin())] = true;
        return content;
    }

    Status addDeflated(const QByteArray &name, const DeflatedContents::Content &content, time_t mtime, quint32 mode)
    {
        const ZipWriter::Sizes sizes{content.crc, content.compressedSize, content.size};
        if (const int begun = m_zip.begin(name, mtime, mode, &sizes); begun != 0)
            return writeFailed(begun);
        for (qint64 at = 0; at < content.compressedSize;) {
            const qint64 size = std::min<qint64>(kReadBuffer, content.compressedSize - at);
            if (const int error = m_deflated->read(content, at, output(), size); error != 0)
                return cannotWriteArchive(m_deflated->archive(), reason(error));
            if (const int written = m_zip.write(output(), size); written != 0)
                return writeFailed(written);
            at += size;
        }
        const int ended = m_zip.end(sizes);
        return ended == 0 ? success() : Status(writeFailed(ended));
    }

    // Bytes known before packing are matched against the earlier entries'
    // (an empty file is not worth it).
    Status addBytes(const QByteArray &name, const QByteArray &path, const QByteArray &bytes, time_t mtime, quint32 mode)
    {
        const auto same = bytes.isEmpty() ? m_contents.cend() : m_contents.constFind(bytes);
        if (same != m_contents.cend())
            return addCopy(name, *same, mtime, mode);
        if (const int begun = m_zip.begin(name, mtime, mode, nullptr, bytes.size()); begun != 0)
            return writeFailed(begun);
        const qint64 dataStart = m_zip.dataStart();
        if (const Status s = startDeflate(path); !s)
            return s;
        if (const Status s = deflateChunk(bytes.constData(), bytes.size(), true, path); !s)
            return s;
        const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
        const ZipWriter::Sizes sizes{quint32(crc32(crc32(0, nullptr, 0), data, uInt(bytes.size()))),
                                     qint64(m_stream.total_out), bytes.size()};
        if (const int ended = m_zip.end(sizes); ended != 0)
            return writeFailed(ended);
        ++m_deflatedHere;
        if (!bytes.isEmpty())
            m_contents.insert(bytes, Written{dataStart, sizes});
        return success();
    }

    Status addCopy(const QByteArray &name, const Written &from, time_t mtime, quint32 mode)
    {
        if (const int begun = m_zip.begin(name, mtime, mode, &from.sizes); begun != 0)
            return writeFailed(begun);
        for (qint64 at = 0; at < from.sizes.compressed;) {
            const qint64 size = std::min<qint64>(kReadBuffer, from.sizes.compressed - at);
            if (const int read = m_zip.readBack(from.dataStart + at, output(), size); read != 0)
                return writeFailed(read);
            if (const int written = m_zip.write(output(), size); written != 0)
                return writeFailed(written);
            at += size;
        }
        const int ended = m_zip.end(from.sizes);
        return ended == 0 ? success() : Status(writeFailed(ended));
    }

    // Opened only now, so that no more than one file of the pack is open;
    // read up to the end, then held against what the walk saw: a file cut
    // short or grown meanwhile would be packed as neither version.
    Status addFile(const QByteArray &name, const QByteArray &path, qint64 listed, const struct timespec &mtime,
                   quint32 mode)
    {
        // A pipe put there since the walk must not wait for a writer.
        int error = 0;
        const FileDescriptor file = platform::openRegularFile(path, &error);
        if (!file.isOpen() && (error == 0 || error == EISDIR))
            return notRegular(path);
        struct stat st;
        if (!file.isOpen() || ::fstat(file.get(), &st) != 0)
            return cannotRead(path, reason(file.isOpen() ? errno : error));
        if (qint64(st.st_size) != listed)
            return changedSize(path, listed, qint64(st.st_size), false);
        if (!sameTime(modifiedAt(st), mtime))
            return changedWhilePacked(path, QCoreApplication::translate("Archive", "修改时间变了"));

        if (const int begun = m_zip.begin(name, mtime.tv_sec, mode, nullptr, listed); begun != 0)
            return writeFailed(begun);
        if (const Status s = startDeflate(path); !s)
            return s;
        if (m_input.empty())
            m_input.resize(kReadBuffer);
        uLong crc = crc32(0, nullptr, 0);
        qint64 read = 0;
        for (;;) {
            const auto got = ::read(file.get(), m_input.data(), m_input.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return cannotRead(path, reason(errno));
            }
            crc = crc32(crc, reinterpret_cast<const Bytef *>(m_input.data()), uInt(got));
            read += got;
            if (read > listed || (got == 0 && read != listed))
                return changedSize(path, listed, read, true);
            if (got == 0) {
                if (::fstat(file.get(), &st) == 0 && !sameTime(modifiedAt(st), mtime))
                    return changedWhilePacked(path, QCoreApplication::translate("Archive", "修改时间变了"));
                if (const Status s = deflateChunk(nullptr, 0, true, path); !s)
                    return s;
                break;
            }
            if (const Status s = deflateChunk(m_input.data(), got, false, path); !s)
                return s;
        }
        const int ended = m_zip.end(ZipWriter::Sizes{quint32(crc), qint64(m_stream.total_out), read});
        if (ended != 0)
            return writeFailed(ended);
        ++m_deflatedHere;
        return success();
    }

    // libzip's own deflate settings, so the bytes are those it wrote.
    Status startDeflate(const QByteArray &path)
    {
        const int ready = m_streamReady
            ? deflateReset(&m_stream)
            : deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
        if (ready != Z_OK)
            return cannotWriteArchive(path, zlibReason(ready));
        m_streamReady = true;
        return success();
    }

    // Deflates the bytes into the entry begun last; with `last`, to the end
    // of its stream.
    Status deflateChunk(const char *data, qint64 size, bool last, const QByteArray &path)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(output());
            m_stream.avail_out = uInt(kReadBuffer);
            const int result = deflate(&m_stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return cannotWriteArchive(path, zlibReason(result));
            const qint64 produced = kReadBuffer - qint64(m_stream.avail_out);
            if (produced > 0) {
                if (const int written = m_zip.write(output(), produced); written != 0)
                    return writeFailed(written);
            }
            if (last ? result == Z_STREAM_END : m_stream.avail_in == 0 && m_stream.avail_out > 0)
                return success();
        }
    }

    char *output()
    {
        if (m_output.empty())
            m_output.resize(kReadBuffer);
        return m_output.data();
    }

    QByteArray m_folder;
    QByteArray m_archive;
    Replacement m_spill;  // the central records past those held
    ZipWriter m_zip;
    // The first entry of each content known before packing.
    QHash<QByteArray, Written> m_contents;
    std::map<QByteArray, const QByteArray *> m_given;
    const DeflatedContents *m_deflated = nullptr;
    const QVector<DeflatedFile> *m_readDeflated = nullptr;
    std::vector<int> m_readOrder;  // into *m_readDeflated, by name
    std::vector<bool> m_readMet;
    int m_deflatedHere = 0;
    std::vector<char> m_input;
    std::vector<char> m_output;
    z_stream m_stream{};
    bool m_streamReady = false;
};

// The folders a walk has entered, so that none is packed twice; and the real
// paths of the trees it packs, so that a link into one of them adds nothing:
// the files there are packed under their own names.
struct Walked {
    std::set<platform::FolderId> folders;
    std::vector<QByteArray> trees;  // the pack's real path first, then each followed link's
    // The base folder, where the tool's own files stand, and which they are.
    std::optional<platform::FolderId> ownFolder;
    std::function<bool(const QString &name)> isOwn;

    bool isOwnFolder(const platform::FolderId *self) const
    {
        return self && ownFolder && !(*self < *ownFolder) && !(*ownFolder < *self);
    }

    bool within(const QByteArray &real) const
    {
        return std::any_of(trees.cbegin(), trees.cend(), [&real](const QByteArray &tree) {
            return real == tree || real.startsWith(tree == "/" ? tree : tree + '/');
        });
    }
};

#ifdef Q_OS_WIN
// Windows has links to folders of two kinds (links and junctions) that Linux
// checks out differently; neither is entered.
constexpr bool kEntersLinkedFolders = false;
#else
constexpr bool kEntersLinkedFolders = true;
#endif

std::optional<QByteArray> realPath(const QByteArray &path)
{
#ifdef Q_OS_WIN
    // A link to a folder is never entered on Windows: the path names the tree.
    return path;
#else
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QByteArray(resolved.get());
#endif
}

// Top-down and depth-first in the order the platform lists each folder:
// a folder's files, then each subfolder's whole tree in turn. Each file is
// checked here, then packed at once, read only then. A link
// to a folder outside the trees packed so far is entered like a subfolder,
// its files named through the link (on Windows a link to a folder is never
// entered). The folders and files of the top that `skipped` names are left
// out, and the tool's own files wherever the base folder is met. Each file is
// handed to `found`, the packer's or a listing's.
using Found = std::function<Status(const QByteArray &name, const QByteArray &path, const platform::FileStatus &file)>;

Status walk(const QByteArray &folder, const QByteArray &prefix, const Found &found, Walked &walked,
            const QStringList &skipped)
{
    using platform::EntryType;
    std::vector<QByteArray> subfolders;
    Status failed = success();
    const auto fail = [&failed](Error error) {
        failed = std::move(error);
        return false;
    };
    bool own = false;
    const int listed = platform::listFolderWithFiles(
        folder,
        // A loop guard too: a folder met again through some link adds nothing.
        [&walked, &own](const platform::FolderId *self) {
            own = walked.isOwnFolder(self);
            return !self || walked.folders.insert(*self).second;
        },
        [&](const platform::FolderEntry &entry) {
            const QByteArray path = folder + '/' + entry.name;
            if (own && walked.isOwn(fromFileSystemName(entry.name)))
                return true;
            if (entry.error != 0)
                return fail(cannotRead(path, reason(entry.error)));
            const bool left = prefix.isEmpty() && skipped.contains(fromFileSystemName(entry.name));
            if (entry.type == EntryType::Folder) {
                if (!left)
                    subfolders.push_back(entry.name);
                return true;
            }
            // Marked a link to a folder by the listing itself: never entered.
            if (entry.type == EntryType::FolderLink || left)
                return true;
            if (!entry.exactName)
                return fail(notUtf8(path));
            // Behind a link, the file linked to; a dangling link fails here.
            if (entry.fileError != 0)
                return fail(cannotRead(path, reason(entry.fileError)));
            if (entry.file.type == EntryType::Folder) {
                if (!kEntersLinkedFolders)
                    return true;
                const std::optional<QByteArray> real = realPath(path);
                if (!real)
                    return fail(cannotRead(path, reason(errno)));
                if (!walked.within(*real)) {
                    walked.trees.push_back(*real);
                    subfolders.push_back(entry.name);
                }
                return true;
            }
            // A pipe or a device has no end to pack.
            if (entry.file.type != EntryType::File)
                return fail(notRegular(path));
            const QByteArray entryName = prefix + entry.name;
            if (!isUtf8(entryName))
                return fail(notUtf8(path));
            const Status time = checkTime(path, time_t(entry.file.modifiedSeconds));
            if (!time)
                return fail(time.error());
            const Status added = found(entryName, path, entry.file);
            if (!added)
                return fail(added.error());
            return true;
        });
    if (!failed)
        return failed;
    if (listed != 0)
        return cannotList(folder, listed);
    for (const QByteArray &name : subfolders) {
        const Status below = walk(folder + '/' + name, prefix + name + '/', found, walked, {});
        if (!below)
            return below;
    }
    return success();
}

// The walk of the folder from its top, for the packer and a listing alike.
Status walkFolder(const QByteArray &folder, const Found &found, const QStringList &skipped, const OwnFiles &own)
{
    Walked walked;
    const std::optional<QByteArray> real = realPath(folder);
    if (!real)
        return cannotList(folder, errno);
    walked.trees.push_back(*real);
#ifndef Q_OS_WIN
    // Met only through a link to a folder, which Windows never enters.
    struct stat st;
    if (own.isOwn && ::stat(fileSystemName(own.folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        walked.ownFolder = platform::FolderId{quint64(st.st_dev), quint64(st.st_ino)};
        walked.isOwn = own.isOwn;
    }
#else
    Q_UNUSED(own)
#endif
    return walk(folder, QByteArray(), found, walked, skipped);
}

struct DeflatedEntries {
    const DeflatedContents *contents = nullptr;
    const AddedFiles *added = nullptr;
    const QVector<DeflatedFile> *read = nullptr;
    FileBatch *batch = nullptr;
};

Status pack(const QString &dirpath, const QByteArray &target, const QStringList &skipped,
            const QVector<ArchiveFile> &added, const QVector<ArchiveFile> &read, const OwnFiles &own,
            PackCounts *counts, const DeflatedEntries &deflated = {})
{
    const QByteArray folder = withoutTrailingSlash(fileSystemName(dirpath));
    auto replacement = std::make_unique<Replacement>();
    if (const int created = replacement->open(target); created != 0)
        return Error{
            QCoreApplication::translate("Archive", "无法创建压缩包 %1：%2").arg(shown(target), reason(created).text),
            errorKind(created)};
    Packer packer(folder, target);
    packer.setFile(replacement->fd());
    packer.setRead(read);
    if (deflated.contents)
        packer.setRead(deflated.contents, *deflated.read);
    // Each file is written as the walk finds it.
    const Status walked = walkFolder(
        folder,
        [&packer](const QByteArray &name, const QByteArray &path, const platform::FileStatus &file) {
            return packer.add(name, path, file);
        },
        skipped, own);
    if (!walked)
        return walked;
    if (const std::optional<QByteArray> gone = packer.unmet())
        return changedWhilePacked(folder + '/' + *gone, QCoreApplication::translate("Archive", "它已不在了"));
    const time_t now = std::time(nullptr);
    for (const ArchiveFile &file : added) {
        if (const Status put = packer.add(file.name.toUtf8(), file.bytes, now); !put)
            return put;
    }
    if (deflated.contents) {
        for (int index = 0; index < deflated.added->count; ++index) {
            const DeflatedFile file = deflated.added->at(index);
            if (const Status put = packer.add(file.name.toUtf8(), deflated.contents->content(file.content), now); !put)
                return put;
        }
    }
    if (const Status finished = packer.finish(); !finished)
        return finished;
    const auto failed = [target](int error) {
        return cannotWriteArchive(target, error == EISDIR ? itIsAFolder() : reason(error));
    };
    if (deflated.batch)
        deflated.batch->adopt(fromFileSystemName(target), std::move(replacement), failed);
    else if (const int committed = replacement->commit(); committed != 0)
        return failed(committed);
    if (counts)
        *counts = packer.counts();
    return success();
}

}  // namespace

Result<QVector<FoundFile>> listArchiveFiles(const QString &dirpath, const QStringList &skipped, const OwnFiles &own,
                                            const std::function<bool(const QString &name)> &wanted)
{
    try {
        QVector<FoundFile> files;
        const Status listed = walkFolder(
            withoutTrailingSlash(fileSystemName(dirpath)),
            [&](const QByteArray &name, const QByteArray &path, const platform::FileStatus &) -> Status {
                const QString entry = QString::fromUtf8(name);
                if (!wanted || wanted(entry))
                    files << FoundFile{entry, fromFileSystemName(path)};
                return success();
            },
            skipped, own);
        if (!listed)
            return listed.error().kind == ErrorKind::Memory ? outOfMemory() : listed.error();
        return files;
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

namespace {

Status packInto(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                const QVector<ArchiveFile> &added, const QVector<ArchiveFile> &read, const OwnFiles &own,
                PackCounts *counts, const DeflatedEntries &deflated)
{
    const QByteArray target = fileSystemName(archivePath);
#ifdef Q_OS_WIN
    const DWORD attributes = GetFileAttributesW(widePath(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
#else
    struct stat st;
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
#endif
        return cannotWriteArchive(target, itIsAFolder());
    // A pack too large for the memory left fails like any other; what it
    // holds is freed on the way out.
    try {
        const Status packed = pack(dirpath, target, skipped, added, read, own, counts, deflated);
        if (!packed && packed.error().kind == ErrorKind::Memory)
            return outOfMemory();
        return packed;
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

}  // namespace

Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                   const QVector<ArchiveFile> &added, const QVector<ArchiveFile> &read, const OwnFiles &own,
                   PackCounts *counts)
{
    return packInto(dirpath, archivePath, skipped, added, read, own, counts, {});
}

Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                   const DeflatedContents &contents, const QVector<DeflatedFile> &added,
                   const QVector<DeflatedFile> &read, const OwnFiles &own, PackCounts *counts, FileBatch *batch)
{
    const AddedFiles files{int(added.size()), [&added](int index) { return added.at(index); }};
    return packArchive(dirpath, archivePath, skipped, contents, files, read, own, counts, batch);
}

Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                   const DeflatedContents &contents, const AddedFiles &added, const QVector<DeflatedFile> &read,
                   const OwnFiles &own, PackCounts *counts, FileBatch *batch)
{
    return packInto(dirpath, archivePath, skipped, {}, {}, own, counts,
                    DeflatedEntries{&contents, &added, &read, batch});
}

constexpr int kRecent = 8;
constexpr int kRecentLargest = 256 * 1024;

namespace {

struct Deflater {
    z_stream stream{};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&stream);
    }
};

}  // namespace

struct DeflatedContents::State {
    QByteArray archive;
    Replacement file;
    bool opened = false;
    qint64 end = 0;
    // Contents known by their CRC, each match of size and CRC inflated to
    // compare: a table of chains through `nextSame`, four bytes a content.
    std::vector<int> buckets;  // the first content of each chain, or -1
    std::vector<int> nextSame;
    int knownCount = 0;
    // In blocks: a pack of many files never copies them all to grow.
    std::deque<Content> contents;

    // A content added, known hereafter by its bytes; its index.
    int known(const Content &content, const QByteArray &bytes)
    {
        contents.push_back(content);
        const int index = int(contents.size()) - 1;
        insertKnown(index);
        if (bytes.size() <= kRecentLargest && !bytes.isEmpty()) {
            recent.emplace_back(bytes, index);
            if (recent.size() > kRecent)
                recent.pop_front();
        }
        return index;
    }

    void insertKnown(int index)
    {
        if (size_t(knownCount + 1) * 2 > buckets.size()) {
            std::vector<int> grown(std::max<size_t>(1024, buckets.size() * 2), -1);
            for (int first : buckets) {
                for (int at = first; at >= 0;) {
                    const int next = nextSame[size_t(at)];
                    int &head = grown[contents[size_t(at)].crc & (grown.size() - 1)];
                    nextSame[size_t(at)] = head;
                    head = at;
                    at = next;
                }
            }
            buckets.swap(grown);
        }
        if (nextSame.size() <= size_t(index))
            nextSame.resize(size_t(index) + 1, -1);
        int &head = buckets[contents[size_t(index)].crc & (buckets.size() - 1)];
        nextSame[size_t(index)] = head;
        head = index;
        ++knownCount;
    }
    std::vector<std::vector<Piece>> pieces;
    // Streams for deflated(), which threads call side by side.
    QMutex idleMutex;
    std::vector<std::unique_ptr<Deflater>> idle;
    // The bytes from `end - pending.size()` on, not yet written: small
    // contents go to the file together.
    QByteArray pending;
    // The last small contents added, held: a copy that shares one's bytes
    // (a file an overlay holds as the base gives it) is known at once.
    std::deque<std::pair<QByteArray, int>> recent;

    int flush()
    {
        if (pending.isEmpty())
            return 0;
        const int written = writeAll(file.fd(), pending.constData(), pending.size());
        pending.clear();
        return written;
    }
};

DeflatedContents::DeflatedContents(const QString &archivePath) : d(new State)
{
    d->archive = fileSystemName(archivePath);
}

DeflatedContents::~DeflatedContents() = default;

const DeflatedContents::Content &DeflatedContents::content(int index) const
{
    return d->contents.at(size_t(index));
}

int DeflatedContents::size() const
{
    return int(d->contents.size());
}

QByteArray DeflatedContents::archive() const
{
    return d->archive;
}

namespace {

struct InflateEnd {
    z_stream *stream;
    ~InflateEnd() { inflateEnd(stream); }
};

}  // namespace

// Whether the content is the bytes: its compressed bytes read back, inflated
// and compared, so that no content is held for the comparison.
Result<bool> DeflatedContents::holds(int index, const QByteArray &bytes) const
{
    const Content &content = d->contents.at(size_t(index));
    if (content.size != bytes.size())
        return false;
    if (bytes.isEmpty())
        return true;
    z_stream in{};
    if (const int ready = inflateInit2(&in, -MAX_WBITS); ready != Z_OK)
        return ready == Z_MEM_ERROR ? outOfMemory() : cannotWriteArchive(d->archive, zlibReason(ready));
    const InflateEnd end{&in};
    std::vector<char> compressed(size_t(std::min<qint64>(kReadBuffer, content.compressedSize)));
    std::vector<char> out(kReadBuffer);
    qint64 readAt = 0;
    qint64 compared = 0;
    for (;;) {
        if (in.avail_in == 0 && readAt < content.compressedSize) {
            const qint64 size = std::min<qint64>(qint64(compressed.size()), content.compressedSize - readAt);
            if (const int error = read(content, readAt, compressed.data(), size); error != 0)
                return cannotWriteArchive(d->archive, reason(error));
            readAt += size;
            in.next_in = reinterpret_cast<Bytef *>(compressed.data());
            in.avail_in = uInt(size);
        }
        in.next_out = reinterpret_cast<Bytef *>(out.data());
        in.avail_out = uInt(out.size());
        const int result = inflate(&in, Z_NO_FLUSH);
        const qint64 produced = qint64(out.size()) - in.avail_out;
        if (compared + produced > bytes.size()
            || std::memcmp(out.data(), bytes.constData() + compared, size_t(produced)) != 0)
            return false;
        compared += produced;
        if (result == Z_STREAM_END)
            return compared == bytes.size();
        if (result == Z_MEM_ERROR)
            return outOfMemory();
        if (result != Z_OK && !(result == Z_BUF_ERROR && produced > 0))
            return cannotWriteArchive(d->archive, zlibReason(result == Z_BUF_ERROR ? Z_DATA_ERROR : result));
    }
}

// The index of an earlier content that is the bytes, or -1.
Result<int> DeflatedContents::known(const QByteArray &bytes, quint32 crc) const
{
    for (const auto &[held, index] : d->recent) {
        if (held.constData() == bytes.constData() && held.size() == bytes.size())
            return index;
    }
    if (d->buckets.empty())
        return -1;
    for (int at = d->buckets[crc & (d->buckets.size() - 1)]; at >= 0; at = d->nextSame[size_t(at)]) {
        const Content &content = d->contents[size_t(at)];
        if (content.crc != crc || content.size != bytes.size())
            continue;
        const auto same = holds(at, bytes);
        if (!same)
            return same.error();
        if (same.value())
            return at;
    }
    return -1;
}

Status DeflatedContents::writeCompressed(const char *data, qint64 size)
{
    // Beside the archive: a killed run's is removed like the archive's
    // temporary, which the name keeps apart.
    if (!d->opened) {
        if (const int created = d->file.open(d->archive + kDeflatedSuffix); created != 0)
            return Error{QCoreApplication::translate("Archive", "无法创建压缩包 %1：%2")
                             .arg(shown(d->archive), reason(created).text),
                         errorKind(created)};
        d->opened = true;
    }
    if (d->pending.size() + size > kWriteBuffer) {
        if (const int written = d->flush(); written != 0)
            return written == ENOMEM ? outOfMemory() : cannotWriteArchive(d->archive, reason(written));
    }
    if (size > kWriteBuffer) {
        if (const int written = writeAll(d->file.fd(), data, size); written != 0)
            return written == ENOMEM ? outOfMemory() : cannotWriteArchive(d->archive, reason(written));
    } else {
        if (d->pending.capacity() < kWriteBuffer)
            d->pending.reserve(kWriteBuffer);
        d->pending.append(data, int(size));
    }
    d->end += size;
    return success();
}

Result<int> DeflatedContents::addDeflated(const QByteArray &bytes, quint32 crc, const QByteArray &compressed)
{
    try {
        const auto found = known(bytes, crc);
        if (!found || found.value() >= 0)
            return found;
        Content content;
        content.offset = d->end;
        content.size = bytes.size();
        content.crc = crc;
        content.compressedSize = compressed.size();
        if (const Status s = writeCompressed(compressed.constData(), compressed.size()); !s)
            return s.error();
        return d->known(content, bytes);
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

Result<DeflatedContents::Piece> DeflatedContents::write(const QByteArray &compressed)
{
    try {
        const Piece piece{d->end, compressed.size()};
        if (const Status s = writeCompressed(compressed.constData(), compressed.size()); !s)
            return s.error();
        return piece;
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

Result<QByteArray> DeflatedContents::deflated(const QByteArray &bytes, const QByteArray &before, bool last) const
{
    // Streams used again: setting one up costs more than deflating a small
    // file. Not thread_local: a thread's destructor list can run out of memory.
    std::unique_ptr<Deflater> taken;
    {
        const QMutexLocker locker(&d->idleMutex);
        if (!d->idle.empty()) {
            taken = std::move(d->idle.back());
            d->idle.pop_back();
        }
    }
    try {
        if (!taken)
            taken = std::make_unique<Deflater>();
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
    const auto giveBack = qScopeGuard([&] {
        const QMutexLocker locker(&d->idleMutex);
        try {
            d->idle.push_back(std::move(taken));
        } catch (const std::bad_alloc &) {
        }
    });
    Deflater &deflater = *taken;
    z_stream &stream = deflater.stream;
    const int ready = deflater.ready
        ? deflateReset(&stream)
        : deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    if (ready != Z_OK)
        return ready == Z_MEM_ERROR ? outOfMemory() : cannotWriteArchive(d->archive, zlibReason(ready));
    deflater.ready = true;
    if (!before.isEmpty()) {
        const int window = std::min(before.size(), 1 << MAX_WBITS);
        const int set = deflateSetDictionary(
            &stream, reinterpret_cast<const Bytef *>(before.constData() + before.size() - window), uInt(window));
        if (set != Z_OK)
            return cannotWriteArchive(d->archive, zlibReason(set));
    }
    try {
        // Room for all of it at once; a sync flush adds an empty block.
        QByteArray out(int(deflateBound(&stream, uLong(bytes.size())) + 16), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result != (last ? Z_STREAM_END : Z_OK) || stream.avail_in != 0)
            return result == Z_MEM_ERROR
                ? outOfMemory()
                : cannotWriteArchive(d->archive, zlibReason(result == Z_OK ? Z_BUF_ERROR : result));
        out.truncate(int(stream.total_out));
        return out;
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

int DeflatedContents::addPieces(qint64 size, quint32 crc, std::vector<Piece> pieces)
{
    Content content;
    content.size = size;
    content.crc = crc;
    for (const Piece &piece : pieces)
        content.compressedSize += piece.size;
    content.pieces = int(d->pieces.size());
    d->pieces.push_back(std::move(pieces));
    d->contents.push_back(content);
    return int(d->contents.size()) - 1;
}

int DeflatedContents::read(const Content &content, qint64 at, char *data, qint64 size) const
{
    if (content.pieces < 0)
        return readBack(content.offset + at, data, size);
    for (const Piece &piece : d->pieces.at(size_t(content.pieces))) {
        if (size == 0)
            break;
        if (at >= piece.size) {
            at -= piece.size;
            continue;
        }
        const qint64 part = std::min(size, piece.size - at);
        if (const int error = readBack(piece.offset + at, data, part); error != 0)
            return error;
        data += part;
        size -= part;
        at = 0;
    }
    return size == 0 ? 0 : EIO;
}

Result<int> DeflatedContents::add(const QByteArray &bytes)
{
    try {
        const auto crc = quint32(
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
        if (const auto found = known(bytes, crc); !found || found.value() >= 0)
            return found;
        const auto compressed = deflated(bytes, {}, true);
        if (!compressed)
            return compressed.error();
        return addDeflated(bytes, crc, compressed.value());
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

int DeflatedContents::readBack(qint64 offset, char *data, qint64 size) const
{
    const qint64 pendingFrom = d->end - d->pending.size();
    if (offset >= pendingFrom) {
        std::memcpy(data, d->pending.constData() + (offset - pendingFrom), size_t(size));
        return 0;
    }
    if (const int written = d->flush(); written != 0)
        return written;
    return readAllAt(d->file.fd(), data, size, offset);
}

}  // namespace generate
