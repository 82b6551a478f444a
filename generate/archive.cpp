#include "generate/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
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
    return Error{QStringLiteral("无法打包文件 %1：修改时间 %2 %3，ZIP 格式无法记录")
                     .arg(shown(path), when,
                          year < 1980 ? QStringLiteral("早于 1980 年") : QStringLiteral("晚于 2107 年"))};
}

// libzip opens the files only in zip_close, where a failure no longer says
// which file it was; so each one is opened here once, and its metadata taken
// from the open file, which behind a link is the file linked to.
Status checkFile(const QByteArray &path, const QByteArray &name, std::vector<PackedFile> &files)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return cannotRead(path, reason(errno));
    struct stat st;
    const int statted = ::fstat(fd, &st);
    const int statError = errno;
    ::close(fd);
    if (statted != 0)
        return cannotRead(path, reason(statError));
    // A pipe or a device has no end to pack.
    if (!S_ISREG(st.st_mode))
        return Error{QStringLiteral("无法打包 %1：它不是普通文件").arg(shown(path))};
    if (QString::fromUtf8(name).toUtf8() != name)
        return Error{QStringLiteral("无法打包文件 %1：文件名不是有效的 UTF-8").arg(shown(path))};
    const Status time = checkTime(path, st.st_mtime);
    if (!time)
        return time;
    files.push_back(PackedFile{path, name, st.st_mode, st.st_mtime});
    return success();
}

// Top-down and depth-first in the order the platform lists each folder:
// a folder's files, then each subfolder's whole tree in turn.
Status walk(const QByteArray &folder, const QByteArray &prefix, std::vector<PackedFile> &files)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return cannotList(folder, errno);
    std::vector<QByteArray> names;
    int listError = 0;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            listError = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (listError != 0)
        return cannotList(folder, listError);

    std::vector<QByteArray> subfolders;
    for (const QByteArray &name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return cannotRead(path, reason(errno));
        if (S_ISDIR(st.st_mode)) {
            subfolders.push_back(name);
            continue;
        }
        // A link to a folder is a subfolder that is never entered, so a link
        // back up the tree cannot loop. A dangling link fails in checkFile.
        struct stat target;
        if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            continue;
        const Status checked = checkFile(path, prefix + name, files);
        if (!checked)
            return checked;
    }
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

// libzip deletes an archive without entries in zip_close; the end record
// alone is the valid empty archive.
Status writeEmptyArchive(int fd, const QByteArray &archive)
{
    char endRecord[22] = {'P', 'K', 5, 6};
    const ssize_t written = ::write(fd, endRecord, sizeof endRecord);
    const int writeError = errno;
    if (written != static_cast<ssize_t>(sizeof endRecord)) {
        ::close(fd);
        return cannotWriteArchive(archive, written < 0 ? reason(writeError) : reason(ENOSPC));
    }
    if (::close(fd) != 0)
        return cannotWriteArchive(archive, reason(errno));
    return success();
}

Status addEntries(zip_t *zip, const std::vector<PackedFile> &files, std::vector<SourceHandle> &sources)
{
    for (const PackedFile &file : files) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_file_create(file.path.constData(), 0, -1, &error);
        if (!source) {
            const Error failed = cannotRead(file.path, reason(&error));
            zip_error_fini(&error);
            return failed;
        }
        zip_error_fini(&error);
        const zip_int64_t index = zip_file_add(zip, file.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return Error{QStringLiteral("无法打包文件 %1：%2").arg(shown(file.path), reason(zip_get_error(zip)))};
        }
        // Kept past zip_close so a read failure there can be traced to its file.
        zip_source_keep(source);
        sources.emplace_back(source);
        const auto entry = static_cast<zip_uint64_t>(index);
        // libzip's default method stores small, empty and incompressible files.
        if (zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, 0) != 0
            || zip_file_set_mtime(zip, entry, file.mtime, 0) != 0
            || zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX,
                                                static_cast<zip_uint32_t>(file.mode & 0xffff) << 16)
                   != 0)
            return Error{QStringLiteral("无法打包文件 %1：%2").arg(shown(file.path), reason(zip_get_error(zip)))};
    }
    return success();
}

Status writeArchive(const std::vector<PackedFile> &files, const QByteArray &archive)
{
    // Created (or emptied) here, so an archive that cannot be written fails
    // before any file's content is read.
    const int fd = ::open(archive.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return Error{QStringLiteral("无法创建压缩包 %1：%2").arg(shown(archive), reason(errno))};
    if (files.empty())
        return writeEmptyArchive(fd, archive);
    ::close(fd);

    int code = 0;
    // Without ZIP_TRUNCATE libzip would update an existing archive.
    ArchiveHandle zip(zip_open(archive.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const Error failed{QStringLiteral("无法创建压缩包 %1：%2").arg(shown(archive), reason(&error))};
        zip_error_fini(&error);
        return failed;
    }
    std::vector<SourceHandle> sources;
    const Status added = addEntries(zip.get(), files, sources);
    if (!added)
        return added;
    if (zip_close(zip.get()) == 0) {
        zip.release();
        return success();
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        zip_error_t *error = zip_source_error(sources[i].get());
        if (zip_error_code_zip(error) != ZIP_ER_OK)
            return cannotRead(files[i].path, reason(error));
    }
    return cannotWriteArchive(archive, reason(zip_get_error(zip.get())));
}

Status writeArchiveOrRemove(const std::vector<PackedFile> &files, const QByteArray &archive)
{
    const Status written = writeArchive(files, archive);
    if (!written)
        ::unlink(archive.constData());
    return written;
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

Status zipDir(const QString &dirpath, const QString &outFullName)
{
    // The whole tree is checked before the archive exists.
    const auto files = collect(dirpath);
    if (!files)
        return files.error();
    return writeArchiveOrRemove(files.value(), QFile::encodeName(outFullName));
}

Status packArchive(const QString &dirpath, const QString &archivePath)
{
    const QByteArray target = QFile::encodeName(archivePath);
    struct stat st;
    if (::stat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return cannotWriteArchive(target, QStringLiteral("它是一个文件夹"));

    const auto files = collect(dirpath);
    if (!files)
        return files.error();

    // A name of our own beside the archive, created exclusively; 0666 so the
    // archive gets the usual permissions after the rename.
    QByteArray temp;
    for (int attempt = 0;; ++attempt) {
        temp = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST || attempt == 100)
            return Error{QStringLiteral("无法创建压缩包 %1：%2").arg(shown(target), reason(errno))};
    }

    const Status written = writeArchiveOrRemove(files.value(), temp);
    if (!written)
        return written;
    if (std::rename(temp.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        return cannotWriteArchive(target, renameError == EISDIR ? QStringLiteral("它是一个文件夹") : reason(renameError));
    }
    return success();
}

}  // namespace generate
