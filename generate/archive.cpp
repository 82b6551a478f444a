#include "generate/archive.h"

#include "generate/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace generate {

namespace {

struct PackedFile {
    QByteArray path;  // as the file system names it
    QByteArray name;  // entry name: relative to the packed folder, joined by '/'
    mode_t mode;      // of the file itself, also behind a link
    time_t mtime;
    QByteArray content;  // read during the walk, so a read error names its file
};

QString shown(const QByteArray &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(QFile::decodeName(path)) + QLatin1Char('"');
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// zip_error_strerror keeps its text inside the error, and a kept source's
// error is not freed with it; the text is taken from a copy freed here.
QString reason(const zip_error_t *error)
{
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, zip_error_code_zip(error), zip_error_code_system(error));
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&copy));
    zip_error_fini(&copy);
    return text;
}

Error cannotList(const QByteArray &folder, int error)
{
    return Error{QStringLiteral("无法读取文件夹 %1：%2").arg(shown(folder), reason(error))};
}

Error cannotRead(const QByteArray &file, const QString &why)
{
    return Error{QStringLiteral("无法读取文件 %1：%2").arg(shown(file), why)};
}

Error cannotWriteArchive(const QByteArray &archive, const QString &why)
{
    return Error{QStringLiteral("无法写入压缩包 %1：%2").arg(shown(archive), why)};
}

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The format stores local time from 1980 to 2107; libzip clamps anything
// outside without a word, so such a file is refused here instead.
Status checkTime(const QByteArray &path, time_t mtime)
{
    std::tm local{};
    if (!localtime_r(&mtime, &local))
        return cannotRead(path, reason(errno));
    const int year = local.tm_year + 1900;
    if (year >= 1980 && year <= 2107)
        return success();
    const QString when = QDateTime::fromSecsSinceEpoch(mtime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return Error{
        QStringLiteral("无法打包文件 %1：修改时间 %2 %3，ZIP 格式无法记录")
            .arg(shown(path), when, year < 1980 ? QStringLiteral("早于 1980 年") : QStringLiteral("晚于 2107 年"))};
}

// Read whole here, from the one open, so that a file that cannot be read is
// named by the walk; its metadata comes from the open file, which behind a
// link is the file linked to.
Status readFile(int folder, const char *entry, const QByteArray &path, const QByteArray &name,
                std::vector<PackedFile> &files)
{
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    const FileDescriptor file(::openat(folder, entry, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return cannotRead(path, reason(errno));
    struct stat st;
    if (::fstat(file.get(), &st) != 0)
        return cannotRead(path, reason(errno));
    // A pipe or a device has no end to pack.
    if (!S_ISREG(st.st_mode))
        return Error{QStringLiteral("无法打包 %1：它不是普通文件").arg(shown(path))};
    if (QString::fromUtf8(name).toUtf8() != name)
        return Error{QStringLiteral("无法打包文件 %1：文件名不是有效的 UTF-8").arg(shown(path))};
    const Status time = checkTime(path, st.st_mtime);
    if (!time)
        return time;

    // Up to the end, not to st_size: the file may change meanwhile, and some
    // (in /proc) report no size at all.
    QByteArray content;
    content.resize(static_cast<int>(std::min<off_t>(st.st_size, 1 << 30)) + 1);
    int size = 0;
    for (;;) {
        if (size == content.size()) {
            if (size >= (1 << 30))
                return cannotRead(path, reason(EFBIG));
            content.resize(size * 2);
        }
        const ssize_t got = ::read(file.get(), content.data() + size, static_cast<size_t>(content.size() - size));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return cannotRead(path, reason(errno));
        }
        size += static_cast<int>(got);
    }
    content.resize(size);
    files.push_back(PackedFile{path, name, st.st_mode, st.st_mtime, std::move(content)});
    return success();
}

// Top-down and depth-first in the order the platform lists each folder:
// a folder's files, then each subfolder's whole tree in turn.
Status walk(const QByteArray &folder, const QByteArray &prefix, std::vector<PackedFile> &files)
{
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return cannotList(folder, errno);
    // The folder's entries are looked up relative to it, and by the type the
    // listing gives where it gives one.
    const int at = ::dirfd(dir.get());
    std::vector<QByteArray> subfolders;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return cannotList(folder, errno);
            break;
        }
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QByteArray path = folder + '/' + name;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return cannotRead(path, reason(errno));
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            subfolders.emplace_back(name);
            continue;
        }
        // A link to a folder is a subfolder that is never entered, so a link
        // back up the tree cannot loop. A dangling link fails in readFile.
        struct stat target;
        if (type == DT_LNK && ::fstatat(at, name, &target, 0) == 0 && S_ISDIR(target.st_mode))
            continue;
        const Status read = readFile(at, name, path, prefix + name, files);
        if (!read)
            return read;
    }
    dir.reset();
    for (const QByteArray &name : subfolders) {
        const Status walked = walk(folder + '/' + name, prefix + name + '/', files);
        if (!walked)
            return walked;
    }
    return success();
}

struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct SourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

// One file's bytes, deflated already, as libzip reads them.
struct DeflatedFile {
    QByteArray bytes;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    qint64 read = 0;
    zip_error_t error;
};

// A source whose data is compressed: libzip copies it as it is instead of
// setting up a compressor of its own for every entry.
zip_int64_t deflatedSource(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto &file = *static_cast<DeflatedFile *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        file.read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const auto left = static_cast<zip_uint64_t>(file.bytes.size() - file.read);
        const auto n = static_cast<qint64>(std::min(length, left));
        std::memcpy(data, file.bytes.constData() + file.read, static_cast<size_t>(n));
        file.read += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file.error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = file.size;
        st->comp_size = static_cast<zip_uint64_t>(file.bytes.size());
        st->crc = file.crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto *attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &file.error);
        if (!attributes)
            return -1;
        // What libzip's own deflate marks: "maximum compression".
        attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->general_purpose_bit_flags = 1 << 1;
        attributes->general_purpose_bit_mask = 3 << 1;
        return 0;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file.error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&file.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// libzip's own deflate settings, so the bytes are those it would write; one
// stream for all files, since setting one up costs more than deflating a
// small file.
Status deflateAll(const std::vector<PackedFile> &files, const QByteArray &archive, std::vector<DeflatedFile> &deflated)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return cannotWriteArchive(archive, reason(ENOMEM));
    deflated.resize(files.size());
    int result = Z_STREAM_END;
    for (std::size_t i = 0; i < files.size() && result == Z_STREAM_END; ++i) {
        const QByteArray &content = files[i].content;
        DeflatedFile &out = deflated[i];
        zip_error_init(&out.error);
        out.size = static_cast<zip_uint64_t>(content.size());
        out.crc = static_cast<zip_uint32_t>(
            crc32(0, reinterpret_cast<const Bytef *>(content.constData()), static_cast<uInt>(content.size())));
        out.bytes.resize(static_cast<int>(deflateBound(&stream, static_cast<uLong>(content.size()))));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        stream.avail_in = static_cast<uInt>(content.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.bytes.data());
        stream.avail_out = static_cast<uInt>(out.bytes.size());
        result = deflate(&stream, Z_FINISH);
        out.bytes.resize(static_cast<int>(stream.total_out));
        deflateReset(&stream);
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return cannotWriteArchive(archive, QString::fromLatin1(zError(result)));
    return success();
}

Status addEntries(zip_t *zip, const std::vector<PackedFile> &files, std::vector<DeflatedFile> &deflated)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PackedFile &file = files[i];
        const auto failed = [&] {
            return Error{QStringLiteral("无法打包文件 %1：%2").arg(shown(file.path), reason(zip_get_error(zip)))};
        };
        // The state stays in deflated until the archive is finished.
        zip_source_t *source = zip_source_function(zip, deflatedSource, &deflated[i]);
        if (!source)
            return failed();
        const zip_int64_t index = zip_file_add(zip, file.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return failed();
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // Deflate named on the entry too, so libzip never stores the data or
        // compresses it again.
        if (zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, 0) != 0
            || zip_file_set_mtime(zip, entry, file.mtime, 0) != 0
            || zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX,
                                                static_cast<zip_uint32_t>(file.mode & 0xffff) << 16)
                != 0)
            return failed();
    }
    return success();
}

// The archive is built in memory and written by the caller in one go: libzip
// writing a file itself would add a temporary file and a rename of its own.
Result<QByteArray> buildArchive(const std::vector<PackedFile> &files, const QByteArray &archive)
{
    // libzip deletes an archive without entries in zip_close; the end record
    // alone is the valid empty archive.
    if (files.empty())
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

    std::vector<DeflatedFile> deflated;
    const Status compressed = deflateAll(files, archive, deflated);
    if (!compressed)
        return compressed.error();
    // Declared after deflated: libzip's sources point into it until they are freed.
    const auto failed = [&archive](const zip_error_t *error) { return cannotWriteArchive(archive, reason(error)); };
    zip_error_t error;
    zip_error_init(&error);
    SourceHandle buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    // Without ZIP_TRUNCATE libzip would update an existing archive.
    ArchiveHandle zip(buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr);
    if (!zip) {
        const Error open = failed(&error);
        zip_error_fini(&error);
        return open;
    }
    zip_error_fini(&error);
    // The archive takes the buffer over; kept, it outlives zip_close to be read.
    zip_source_keep(buffer.get());

    const Status added = addEntries(zip.get(), files, deflated);
    if (!added)
        return added.error();
    if (zip_close(zip.get()) != 0)
        return failed(zip_get_error(zip.get()));
    zip.release();

    zip_stat_t st;
    if (zip_source_stat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) != 0)
        return failed(zip_source_error(buffer.get()));
    QByteArray bytes(static_cast<int>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    if (got != static_cast<zip_int64_t>(st.size))
        return failed(zip_source_error(buffer.get()));
    return bytes;
}

// Into a file already open, then cut to length; a failure removes it.
Status writeArchive(FileDescriptor file, const QByteArray &path, const QByteArray &shownPath, const QByteArray &bytes)
{
    const int error = writeWholeAndClose(std::move(file), bytes);
    if (error == 0)
        return success();
    ::unlink(path.constData());
    return cannotWriteArchive(shownPath, reason(error));
}

Result<std::vector<PackedFile>> collect(const QString &dirpath)
{
    std::vector<PackedFile> files;
    const Status walked = walk(withoutTrailingSlash(QFile::encodeName(dirpath)), QByteArray(), files);
    if (!walked)
        return walked.error();
    return files;
}

}  // namespace

Status packArchive(const QString &dirpath, const QString &archivePath)
{
    const QByteArray target = QFile::encodeName(archivePath);
    struct stat st;
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return cannotWriteArchive(target, QStringLiteral("它是一个文件夹"));

    const auto files = collect(dirpath);
    if (!files)
        return files.error();
    const auto bytes = buildArchive(files.value(), target);
    if (!bytes)
        return bytes.error();

    // A name of our own beside the archive, created exclusively; 0666 so the
    // archive gets the usual permissions after the rename.
    QByteArray temp;
    FileDescriptor file;
    for (int attempt = 0; !file.isOpen(); ++attempt) {
        temp = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        file = FileDescriptor(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.isOpen() && (errno != EEXIST || attempt == 100))
            return Error{QStringLiteral("无法创建压缩包 %1：%2").arg(shown(target), reason(errno))};
    }

    const Status written = writeArchive(std::move(file), temp, target, bytes.value());
    if (!written)
        return written;
    if (std::rename(temp.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        return cannotWriteArchive(target,
                                  renameError == EISDIR ? QStringLiteral("它是一个文件夹") : reason(renameError));
    }
    return success();
}

}  // namespace generate
