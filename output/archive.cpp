#include "output/archive.h"

#include "output/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>

#include <zip.h>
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

// Memory may run out in libzip, in zlib, in a system call or in our own
// code; each says so in its own words. The reason keeps the kind, so that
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

// zip_error_strerror keeps its text inside the error, and a kept source's
// error is not freed with it; the text is taken from a copy freed here.
Reason reason(const zip_error_t *error)
{
    // libzip 1.7 fails some of its own allocations without a word: a
    // failure that names no error is one of those.
    const bool memory = zip_error_code_zip(error) == ZIP_ER_MEMORY || zip_error_code_system(error) == ENOMEM
        || zip_error_code_zip(error) == ZIP_ER_OK;
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, zip_error_code_zip(error), zip_error_code_system(error));
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&copy));
    zip_error_fini(&copy);
    return Reason{text, memory ? ErrorKind::Memory : ErrorKind::Io};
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
Error changedSize(const QByteArray &path, zip_uint64_t listed, zip_uint64_t seen, bool read)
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

// The format stores local time from 1980 to 2107; libzip clamps anything
// outside without a word, so such a file is refused here instead.
Status checkTime(const QByteArray &path, time_t mtime)
{
    std::tm local{};
#ifdef Q_OS_WIN
    // The C runtime, which libzip asks too, knows no local time before 1970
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

struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;

// The archive's side of libzip: a source that writes the temporary file
// through one bounded buffer. libzip writes each entry's header, its data,
// then seeks back to complete the header; inside the buffer that costs no
// system call.
class ArchiveOutput {
public:
    explicit ArchiveOutput(QByteArray archive) : m_archive(std::move(archive)) { zip_error_init(&m_error); }
    ~ArchiveOutput() { zip_error_fini(&m_error); }
    ArchiveOutput(const ArchiveOutput &) = delete;
    ArchiveOutput &operator=(const ArchiveOutput &) = delete;

    void setFile(int fd) { m_fd = fd; }
    qint64 size() const { return m_end; }
    // Where libzip writes next: at an entry's first read, where its data begins.
    qint64 position() const { return m_position; }

    // Bytes written earlier, from the buffer or the file; false when the
    // system fails, the failure kept.
    bool readBack(qint64 offset, char *data, qint64 size)
    {
        if (offset >= m_bufferStart && offset + size <= m_bufferStart + m_buffered) {
            std::memcpy(data, m_buffer.constData() + (offset - m_bufferStart), size_t(size));
            return true;
        }
        if (!flush())
            return false;
        if (const int error = readAllAt(m_fd, data, size, offset); error != 0) {
            m_failure = cannotWriteArchive(m_archive, reason(error));
            zip_error_set(&m_error, ZIP_ER_READ, error);
            return false;
        }
        return true;
    }
    const std::optional<Error> &failure() const { return m_failure; }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *output = static_cast<ArchiveOutput *>(state);
        // No exception may cross libzip's C frames.
        try {
            return output->handle(data, length, command);
        } catch (const std::bad_alloc &) {
            // An empty message: saying more would need memory.
            output->m_failure = Error{QString(), ErrorKind::Memory};
            zip_error_set(&output->m_error, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

private:
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_STAT:
            // Nothing there yet: libzip starts a new archive.
            zip_error_set(&m_error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_BEGIN_WRITE:
            m_position = m_end = 0;
            return 0;
        case ZIP_SOURCE_WRITE:
            return write(static_cast<const char *>(data), qint64(length)) ? zip_int64_t(length) : -1;
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at =
                zip_source_seek_compute_offset(zip_uint64_t(m_position), zip_uint64_t(m_end), data, length, &m_error);
            if (at < 0)
                return -1;
            m_position = at;
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return m_position;
        case ZIP_SOURCE_COMMIT_WRITE:
            return flush() ? 0 : -1;
        case ZIP_SOURCE_ROLLBACK_WRITE:  // the caller removes the temporary file
        case ZIP_SOURCE_REMOVE:          // an archive without entries: the caller writes it
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            // Reading back: never asked for an archive begun anew.
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // The buffer holds the bytes from m_bufferStart on, one run without gaps.
    bool write(const char *data, qint64 size)
    {
        const bool outside = m_position < m_bufferStart || m_position > m_bufferStart + m_buffered;
        if (m_buffered > 0 && (outside || m_position - m_bufferStart + size > kWriteBuffer) && !flush())
            return false;
        if (m_buffered == 0)
            m_bufferStart = m_position;
        if (size >= kWriteBuffer) {
            if (!writeAt(data, size, m_position))
                return false;
        } else {
            if (m_buffer.isEmpty())
                m_buffer.resize(kWriteBuffer);
            const qint64 at = m_position - m_bufferStart;
            std::memcpy(m_buffer.data() + at, data, size_t(size));
            m_buffered = std::max(m_buffered, at + size);
        }
        m_position += size;
        m_end = std::max(m_end, m_position);
        return true;
    }

    bool flush()
    {
        if (m_buffered == 0)
            return true;
        const bool written = writeAt(m_buffer.constData(), m_buffered, m_bufferStart);
        m_buffered = 0;
        return written;
    }

    bool writeAt(const char *data, qint64 size, qint64 offset)
    {
        if (const int error = writeAllAt(m_fd, data, size, offset); error != 0) {
            m_failure = cannotWriteArchive(m_archive, reason(error));
            zip_error_set(&m_error, ZIP_ER_WRITE, error);
            return false;
        }
        return true;
    }

    QByteArray m_archive;  // for messages
    int m_fd = -1;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    qint64 m_buffered = 0;
    qint64 m_position = 0;
    qint64 m_end = 0;
    zip_error_t m_error;
    std::optional<Error> m_failure;
};

// The pack's side: every entry's source reads its file when libzip asks for
// its data, in entry order, and deflates it into libzip's buffer with one
// stream for all files, since setting one up costs more than deflating a
// small file. libzip copies data that is compressed already as it is. An
// entry whose bytes an earlier one holds (a copy the overlays leave as it
// was) is deflated once: its data is that entry's compressed bytes, read
// back from the archive written so far, under its own headers.
class PackReader {
    struct Entry;

public:
    explicit PackReader(QByteArray folder) : m_folder(std::move(folder)) { zip_error_init(&m_error); }
    ~PackReader()
    {
        if (m_streamReady)
            deflateEnd(&m_stream);
        zip_error_fini(&m_error);
    }
    PackReader(const PackReader &) = delete;
    PackReader &operator=(const PackReader &) = delete;

    void setArchive(zip_t *zip) { m_zip = zip; }
    void setOutput(ArchiveOutput *output) { m_output = output; }

    // Registers the file found by the walk as the next entry.
    Status add(const QByteArray &name, const QByteArray &path, const platform::FileStatus &file)
    {
        const auto failed = [&] {
            const Reason why = reason(zip_get_error(m_zip));
            return Error{QCoreApplication::translate("Archive", "无法打包文件 %1：%2").arg(shown(path), why.text),
                         why.kind};
        };
        const struct timespec mtime {
            time_t(file.modifiedSeconds), file.modifiedNanoseconds
        };
        const auto given = m_given.find(name);
        const QByteArray *bytes = given == m_given.end() ? nullptr : given->second;
        if (bytes)
            m_given.erase(given);
        const auto deflated = m_givenDeflated.find(name);
        if (deflated != m_givenDeflated.end()) {
            m_entries.push_back(Entry{this, 0, zip_uint64_t(deflated->second->size), mtime});
            m_entries.back().packed = deflated->second;
            m_givenDeflated.erase(deflated);
            return addEntry(name, mtime.tv_sec, mode_t(S_IFREG | file.permissions), failed);
        }
        m_entries.push_back(
            Entry{this, 0, bytes ? zip_uint64_t(bytes->size()) : zip_uint64_t(file.size), mtime, bytes});
        matchContent(m_entries.back());
        return addEntry(name, mtime.tv_sec, mode_t(S_IFREG | file.permissions), failed);
    }

    // Files read already, by their entry names; each must be met by the walk.
    void setRead(const QVector<ArchiveFile> &read)
    {
        for (const ArchiveFile &file : read)
            m_given.emplace(file.name.toUtf8(), &file.bytes);
    }
    void setRead(const DeflatedContents *contents, const QVector<DeflatedFile> &read)
    {
        m_deflated = contents;
        for (const DeflatedFile &file : read)
            m_givenDeflated.emplace(file.name.toUtf8(), &contents->content(file.content));
    }
    // One of them the walk did not meet, if any.
    std::optional<QByteArray> unmet() const
    {
        if (!m_givenDeflated.empty())
            return m_givenDeflated.begin()->first;
        return m_given.empty() ? std::nullopt : std::optional<QByteArray>(m_given.begin()->first);
    }

    // Registers a deflated content as the next entry.
    Status add(const QByteArray &name, const DeflatedContents::Content &content, time_t mtime,
               const QByteArray &archive)
    {
        const auto failed = [&] {
            const Reason why = reason(zip_get_error(m_zip));
            return cannotWriteArchive(
                archive,
                Reason{QCoreApplication::translate("Archive", "%1：%2").arg(QString::fromUtf8(name), why.text),
                       why.kind});
        };
        m_entries.push_back(Entry{this, 0, zip_uint64_t(content.size), timespec{mtime, 0}});
        m_entries.back().packed = &content;
        return addEntry(name, mtime, S_IFREG | 0644, failed);
    }

    // Registers bytes that no file holds as the next entry; they must stay
    // where they are until the archive is closed.
    Status add(const QByteArray &name, const QByteArray &bytes, time_t mtime, const QByteArray &archive)
    {
        const auto failed = [&] {
            const Reason why = reason(zip_get_error(m_zip));
            return cannotWriteArchive(
                archive,
                Reason{QCoreApplication::translate("Archive", "%1：%2").arg(QString::fromUtf8(name), why.text),
                       why.kind});
        };
        m_entries.push_back(Entry{this, 0, zip_uint64_t(bytes.size()), timespec{mtime, 0}, &bytes});
        matchContent(m_entries.back());
        return addEntry(name, mtime, S_IFREG | 0644, failed);
    }

    bool empty() const { return m_entries.empty(); }
    PackCounts counts() const
    {
        PackCounts counts;
        counts.entries = int(m_entries.size());
        counts.deflated = int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                                            [](const Entry &e) { return !e.same && !e.packed; }))
            + (m_deflated ? m_deflated->size() : 0);
        return counts;
    }
    const std::optional<Error> &failure() const { return m_failure; }

private:
    // Bytes known before packing are matched against the earlier entries'
    // (an empty file is not worth it).
    void matchContent(Entry &entry)
    {
        if (!entry.bytes || entry.bytes->isEmpty())
            return;
        const auto found = m_contents.constFind(*entry.bytes);
        if (found != m_contents.cend())
            entry.same = *found;
        else
            m_contents.insert(*entry.bytes, &entry);
    }

    template <typename Failed>
    Status addEntry(const QByteArray &name, time_t mtime, mode_t mode, const Failed &failed)
    {
        zip_source_t *source = zip_source_function(m_zip, &PackReader::callback, &m_entries.back());
        if (!source)
            return failed();
        const zip_int64_t index = zip_file_add(m_zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return failed();
        }
        const auto entry = zip_uint64_t(index);
        m_entries.back().index = entry;
        // Deflate named on the entry too, so libzip never stores the data or
        // compresses it again.
        if (zip_set_file_compression(m_zip, entry, ZIP_CM_DEFLATE, 0) != 0
            || zip_file_set_mtime(m_zip, entry, mtime, 0) != 0
            || zip_file_set_external_attributes(m_zip, entry, 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode & 0xffff) << 16)
                != 0)
            return failed();
        return success();
    }

    struct Entry {
        PackReader *reader;
        zip_uint64_t index;
        zip_uint64_t size;  // as the walk found it
        struct timespec mtime;
        const QByteArray *bytes = nullptr;  // an added entry's, read in place of a file
        // Deflated already: its data is copied from there.
        const DeflatedContents::Content *packed = nullptr;
        // The earlier entry of the same bytes, whose compressed data this one copies.
        const Entry *same = nullptr;
        // Once written: where its compressed data begins in the archive, how
        // long it is, and the CRC of what it holds.
        bool written = false;
        zip_uint64_t dataStart = 0;
        zip_uint64_t compressedSize = 0;
        zip_uint32_t crc = 0;
    };

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &entry = *static_cast<Entry *>(state);
        // No exception may cross libzip's C frames.
        try {
            return entry.reader->handle(entry, data, length, command);
        } catch (const std::bad_alloc &) {
            // An empty message: saying more would need memory.
            entry.reader->m_failure = Error{QString(), ErrorKind::Memory};
            zip_error_set(&entry.reader->m_error, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

    zip_int64_t handle(Entry &entry, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            if (entry.packed) {
                m_entry = &entry;
                m_current = entry.index;
                m_copiedAt = 0;
                return 0;
            }
            return (entry.same ? openCopy(entry) : open(entry)) ? 0 : -1;
        case ZIP_SOURCE_READ:
            if (entry.packed)
                return readDeflated(static_cast<char *>(data), length);
            return entry.same ? readCopy(static_cast<char *>(data), length)
                              : read(entry, static_cast<Bytef *>(data), length);
        case ZIP_SOURCE_CLOSE:
            m_file.close();
            return 0;
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = entry.size;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            if (entry.packed) {
                st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
                st->crc = entry.packed->crc;
                st->comp_size = zip_uint64_t(entry.packed->compressedSize);
            }
            if (entry.same && entry.same->written) {
                st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
                st->crc = entry.same->crc;
                st->comp_size = entry.same->compressedSize;
            }
            // Once read, the file as it was read: libzip takes the CRC and the size from here.
            if (!entry.same && !entry.packed && m_done && m_current == entry.index) {
                st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
                st->size = m_read;
                st->crc = zip_uint32_t(m_crc);
                st->comp_size = m_stream.total_out;
            }
            return sizeof(*st);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto *attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &m_error);
            if (!attributes)
                return -1;
            // What libzip's own deflate marks: "maximum compression".
            attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            attributes->general_purpose_bit_flags = 1 << 1;
            attributes->general_purpose_bit_mask = 3 << 1;
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES,
                                                  -1);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // The earlier entry is written whole before this one begins: libzip
    // writes the entries in order.
    bool openCopy(const Entry &entry)
    {
        m_entry = &entry;
        m_current = entry.index;
        m_copiedAt = 0;
        if (!entry.same->written)
            return fail(cannotWriteArchive(
                            m_folder,
                            Reason{QCoreApplication::translate("Archive", "内部错误：副本先于其来源"), ErrorKind::Io}),
                        ZIP_ER_INTERNAL, 0);
        return true;
    }

    zip_int64_t readCopy(char *out, zip_uint64_t length)
    {
        const Entry &from = *m_entry->same;
        const auto size = std::min<zip_uint64_t>(length, from.compressedSize - m_copiedAt);
        if (size > 0 && !m_output->readBack(qint64(from.dataStart + m_copiedAt), out, qint64(size))) {
            fail(*m_output->failure(), ZIP_ER_READ, 0);
            return -1;
        }
        m_copiedAt += size;
        return zip_int64_t(size);
    }

    zip_int64_t readDeflated(char *out, zip_uint64_t length)
    {
        const DeflatedContents::Content &from = *m_entry->packed;
        const auto size = std::min<zip_uint64_t>(length, zip_uint64_t(from.compressedSize) - m_copiedAt);
        if (size > 0) {
            if (const int error = m_deflated->read(from, qint64(m_copiedAt), out, qint64(size)); error != 0) {
                fail(cannotWriteArchive(m_deflated->archive(), reason(error)), ZIP_ER_READ, error);
                return -1;
            }
        }
        m_copiedAt += size;
        return zip_int64_t(size);
    }

    // Opened only now, so that no more than one file of the pack is open.
    bool open(const Entry &entry)
    {
        m_entry = &entry;
        m_current = entry.index;
        m_done = false;
        m_path = m_folder + '/' + zip_get_name(m_zip, entry.index, ZIP_FL_ENC_RAW);
        m_memory = entry.bytes;
        if (!m_memory) {
            // A pipe put there since the walk must not wait for a writer.
            int error = 0;
            m_file = platform::openRegularFile(m_path, &error);
            if (!m_file.isOpen() && (error == 0 || error == EISDIR))
                return fail(notRegular(m_path), ZIP_ER_OPEN, 0);
            struct stat st;
            if (!m_file.isOpen() || ::fstat(m_file.get(), &st) != 0) {
                error = m_file.isOpen() ? errno : error;
                return fail(cannotRead(m_path, reason(error)), ZIP_ER_OPEN, error);
            }
            if (zip_uint64_t(st.st_size) != entry.size)
                return fail(changedSize(m_path, entry.size, zip_uint64_t(st.st_size), false), ZIP_ER_CHANGED, 0);
            if (!sameTime(modifiedAt(st), entry.mtime))
                return fail(changedWhilePacked(m_path, QCoreApplication::translate("Archive", "修改时间变了")),
                            ZIP_ER_CHANGED, 0);
        }
        if (m_input.empty())
            m_input.resize(kReadBuffer);
        // libzip's own deflate settings, so the bytes are those it would write.
        const int ready = m_streamReady
            ? deflateReset(&m_stream)
            : deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
        if (ready != Z_OK)
            return fail(cannotWriteArchive(m_path, zlibReason(ready)), ZIP_ER_MEMORY, 0);
        m_streamReady = true;
        m_stream.avail_in = 0;
        m_crc = crc32(0, nullptr, 0);
        m_read = 0;
        m_atEnd = false;
        return true;
    }

    // Up to the end, then held against what the walk saw: a file cut short or
    // grown meanwhile would be packed as neither version.
    zip_int64_t read(Entry &entry, Bytef *out, zip_uint64_t length)
    {
        if (m_read == 0 && m_stream.total_out == 0)
            entry.dataStart = zip_uint64_t(m_output->position());
        m_stream.next_out = out;
        m_stream.avail_out = uInt(std::min<zip_uint64_t>(length, UINT_MAX));
        while (m_stream.avail_out > 0 && !m_done) {
            if (m_stream.avail_in == 0 && !m_atEnd && m_memory) {
                // All of it at once; the next pass finds the input used up and ends.
                const auto got = uInt(m_read == 0 ? m_memory->size() : 0);
                m_atEnd = true;
                m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(m_memory->constData()), got);
                m_read += got;
                m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_memory->constData()));
                m_stream.avail_in = got;
            } else if (m_stream.avail_in == 0 && !m_atEnd) {
                const ssize_t got = ::read(m_file.get(), m_input.data(), m_input.size());
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    fail(cannotRead(m_path, reason(errno)), ZIP_ER_READ, errno);
                    return -1;
                }
                m_atEnd = got == 0;
                m_crc = crc32(m_crc, m_input.data(), uInt(got));
                m_read += zip_uint64_t(got);
                if (m_read > m_entry->size || (m_atEnd && m_read != m_entry->size)) {
                    fail(changedSize(m_path, m_entry->size, m_read, true), ZIP_ER_CHANGED, 0);
                    return -1;
                }
                struct stat st;
                if (m_atEnd && ::fstat(m_file.get(), &st) == 0 && !sameTime(modifiedAt(st), m_entry->mtime)) {
                    fail(changedWhilePacked(m_path, QCoreApplication::translate("Archive", "修改时间变了")),
                         ZIP_ER_CHANGED, 0);
                    return -1;
                }
                m_stream.next_in = m_input.data();
                m_stream.avail_in = uInt(got);
            }
            const int result = deflate(&m_stream, m_atEnd ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                m_done = true;
                entry.written = true;
                entry.compressedSize = m_stream.total_out;
                entry.crc = zip_uint32_t(m_crc);
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                fail(cannotWriteArchive(m_path, zlibReason(result)), ZIP_ER_INTERNAL, 0);
                return -1;
            }
        }
        return zip_int64_t(length - m_stream.avail_out);
    }

    bool fail(Error error, int zipError, int systemError)
    {
        m_failure = std::move(error);
        zip_error_set(&m_error, zipError, systemError);
        return false;
    }

    QByteArray m_folder;
    zip_t *m_zip = nullptr;
    ArchiveOutput *m_output = nullptr;
    // The first entry of each content known before packing.
    QHash<QByteArray, const Entry *> m_contents;
    zip_uint64_t m_copiedAt = 0;
    // Stable addresses: libzip holds a pointer to each until the archive is closed.
    std::deque<Entry> m_entries;
    std::map<QByteArray, const QByteArray *> m_given;
    const DeflatedContents *m_deflated = nullptr;
    std::map<QByteArray, const DeflatedContents::Content *> m_givenDeflated;
    std::vector<Bytef> m_input;
    z_stream m_stream{};
    bool m_streamReady = false;
    // The entry being read, or read last.
    const Entry *m_entry = nullptr;
    FileDescriptor m_file;
    const QByteArray *m_memory = nullptr;
    QByteArray m_path;
    zip_uint64_t m_current = 0;
    zip_uint64_t m_read = 0;
    uLong m_crc = 0;
    bool m_atEnd = false;
    bool m_done = false;
    zip_error_t m_error;
    std::optional<Error> m_failure;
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
// checked here, before the archive exists, and read only when packed. A link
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
    const QVector<DeflatedFile> *added = nullptr;
    const QVector<DeflatedFile> *read = nullptr;
};

Status pack(const QString &dirpath, const QByteArray &target, const QStringList &skipped,
            const QVector<ArchiveFile> &added, const QVector<ArchiveFile> &read, const OwnFiles &own,
            PackCounts *counts, const DeflatedEntries &deflated = {})
{
    // Both outlive the archive: libzip calls the sources that point into them
    // until it has freed them.
    const QByteArray folder = withoutTrailingSlash(fileSystemName(dirpath));
    ArchiveOutput output(target);
    PackReader reader(folder);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *destination = zip_source_function_create(&ArchiveOutput::callback, &output, &error);
    // Without ZIP_TRUNCATE libzip would update an existing archive.
    ArchiveHandle zip(destination ? zip_open_from_source(destination, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr);
    if (!zip) {
        if (destination)
            zip_source_free(destination);
        const Error open = cannotWriteArchive(target, reason(&error));
        zip_error_fini(&error);
        return open;
    }
    zip_error_fini(&error);

    // The whole tree is walked before the archive exists.
    reader.setArchive(zip.get());
    reader.setOutput(&output);
    reader.setRead(read);
    if (deflated.contents)
        reader.setRead(deflated.contents, *deflated.read);
    const Status listed = walkFolder(
        folder,
        [&reader](const QByteArray &name, const QByteArray &path, const platform::FileStatus &file) {
            return reader.add(name, path, file);
        },
        skipped, own);
    if (!listed)
        return listed;
    if (const std::optional<QByteArray> gone = reader.unmet())
        return changedWhilePacked(folder + '/' + *gone, QCoreApplication::translate("Archive", "它已不在了"));
    // Their bytes stay where they are until the archive is closed.
    const time_t now = std::time(nullptr);
    for (const ArchiveFile &file : added) {
        const Status put = reader.add(file.name.toUtf8(), file.bytes, now, target);
        if (!put)
            return put;
    }
    if (deflated.contents) {
        for (const DeflatedFile &file : *deflated.added) {
            const Status put = reader.add(file.name.toUtf8(), deflated.contents->content(file.content), now, target);
            if (!put)
                return put;
        }
    }

    Replacement replacement;
    if (const int created = replacement.open(target); created != 0)
        return Error{
            QCoreApplication::translate("Archive", "无法创建压缩包 %1：%2").arg(shown(target), reason(created).text),
            errorKind(created)};
    output.setFile(replacement.fd());
    if (zip_close(zip.get()) != 0) {
        const int systemError = errno;
        for (const std::optional<Error> *failure : {&reader.failure(), &output.failure()}) {
            if (*failure && (*failure)->kind == ErrorKind::Memory)
                return outOfMemory();
        }
        if (reader.failure())
            return *reader.failure();
        if (output.failure())
            return *output.failure();
        // libzip 1.7 fails some of its own allocations without a word; malloc
        // has said it in errno then.
        const zip_error_t *error = zip_get_error(zip.get());
        if (zip_error_code_zip(error) == ZIP_ER_OK && systemError == ENOMEM)
            return outOfMemory();
        return cannotWriteArchive(target, reason(error));
    }
    zip.release();
    // libzip writes no archive without entries; the end record alone is the
    // valid empty archive.
    if (reader.empty() && output.size() == 0) {
        static const char endRecord[22] = {'P', 'K', 5, 6};
        if (const int written = writeAll(replacement.fd(), endRecord, sizeof endRecord); written != 0)
            return cannotWriteArchive(target, reason(written));
    }
    if (const int committed = replacement.commit(); committed != 0)
        return cannotWriteArchive(target, committed == EISDIR ? itIsAFolder() : reason(committed));
    if (counts)
        *counts = reader.counts();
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
                   const QVector<DeflatedFile> &read, const OwnFiles &own, PackCounts *counts)
{
    return packInto(dirpath, archivePath, skipped, {}, {}, own, counts, DeflatedEntries{&contents, &added, &read});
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
    z_stream stream{};
    bool ready = false;
    QMultiHash<QPair<qint64, quint32>, int> known;  // by size and CRC, each match inflated to compare
    std::vector<Content> contents;
    std::vector<std::vector<Piece>> pieces;
    // Streams for deflated(), which threads call side by side.
    QMutex idleMutex;
    std::vector<std::unique_ptr<Deflater>> idle;
    std::vector<char> output;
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

    ~State()
    {
        if (ready)
            deflateEnd(&stream);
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
    const QPair<qint64, quint32> key{bytes.size(), crc};
    for (auto found = d->known.constFind(key); found != d->known.cend() && found.key() == key; ++found) {
        const auto same = holds(found.value(), bytes);
        if (!same)
            return same.error();
        if (same.value())
            return found.value();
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
        d->contents.push_back(content);
        const int index = int(d->contents.size()) - 1;
        d->known.insert({bytes.size(), crc}, index);
        if (bytes.size() <= kRecentLargest && !bytes.isEmpty()) {
            d->recent.emplace_back(bytes, index);
            if (d->recent.size() > kRecent)
                d->recent.pop_front();
        }
        return index;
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
        const auto *data = reinterpret_cast<const Bytef *>(bytes.constData());
        const auto crc = quint32(crc32(crc32(0, nullptr, 0), data, uInt(bytes.size())));
        const QPair<qint64, quint32> key{bytes.size(), crc};
        if (const auto found = known(bytes, crc); !found || found.value() >= 0)
            return found;
        if (const Status opened = writeCompressed(nullptr, 0); !opened)
            return opened.error();
        // libzip's own deflate settings, so the bytes are those it would write.
        const int ready = d->ready
            ? deflateReset(&d->stream)
            : deflateInit2(&d->stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
        if (ready != Z_OK)
            return ready == Z_MEM_ERROR ? outOfMemory() : cannotWriteArchive(d->archive, zlibReason(ready));
        d->ready = true;
        if (d->output.empty())
            d->output.resize(kReadBuffer);
        Content content;
        content.offset = d->end;
        content.size = bytes.size();
        content.crc = crc;
        d->stream.next_in = const_cast<Bytef *>(data);
        d->stream.avail_in = uInt(bytes.size());
        for (int result = Z_OK; result != Z_STREAM_END;) {
            d->stream.next_out = reinterpret_cast<Bytef *>(d->output.data());
            d->stream.avail_out = uInt(d->output.size());
            result = deflate(&d->stream, Z_FINISH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return result == Z_MEM_ERROR ? outOfMemory() : cannotWriteArchive(d->archive, zlibReason(result));
            const qint64 produced = qint64(d->output.size()) - d->stream.avail_out;
            if (d->pending.size() + produced > kWriteBuffer) {
                if (const int written = d->flush(); written != 0)
                    return written == ENOMEM ? outOfMemory() : cannotWriteArchive(d->archive, reason(written));
            }
            if (d->pending.capacity() < kWriteBuffer)
                d->pending.reserve(kWriteBuffer);
            d->pending.append(d->output.data(), int(produced));
            d->end += produced;
        }
        content.compressedSize = d->end - content.offset;
        d->contents.push_back(content);
        const int index = int(d->contents.size()) - 1;
        d->known.insert(key, index);
        if (bytes.size() <= kRecentLargest && !bytes.isEmpty()) {
            d->recent.emplace_back(bytes, index);
            if (d->recent.size() > kRecent)
                d->recent.pop_front();
        }
        return index;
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
