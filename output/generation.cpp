#include "output/generation.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "functions/functions.h"
#include "functions/tick.h"
#include "layout/packlayout.h"
#include "output/archive.h"
#include "output/files.h"
#include "output/identity.h"
#include "output/packcontents.h"
#include "releases/overlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace generate {

namespace {

QString below(const QString &baseFolder, const QString &relative)
{
    return QDir::cleanPath(baseFolder + QLatin1Char('/') + relative);
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

const QString kArchivePrefix = QStringLiteral("Oskenda");
const QString kArchiveSuffix = QStringLiteral("by_Velmaro.zip");

// The names archiveName gives, whatever the level.

const QString kLockName = QStringLiteral(".oskenda-generation.lock");

QString lockFilePath(const QString &baseFolder)
{
    return below(baseFolder, kLockName);
}

// What the lock file says of its holder, in QLockFile's form, so that either
// can name the other: process id, program, host, machine id, boot id.
QByteArray lockContents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
        + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
        + QSysInfo::bootUniqueId() + '\n';
}

Error lockFailed(const QString &baseFolder, const LockFile &lock, LockFile::State state)
{
    const QString path = lockFilePath(baseFolder);
    switch (state) {
    case LockFile::State::Held: {
        const QList<QByteArray> lines = lock.holder().split('\n');
        bool known = false;
        const qint64 pid = lines.value(0).toLongLong(&known);
        if (!known || lines.size() < 3)
            return Error{QCoreApplication::translate(
                             "Generation", "基础文件夹 %1 中另一个生成仍在进行，等了 %2 秒仍未结束；请等它结束后再生成")
                             .arg(quoted(baseFolder), QString::number(kLockWaitSeconds)),
                         ErrorKind::Busy};
        return Error{QCoreApplication::translate(
                         "Generation",
                         "基础文件夹 %1 中另一个生成仍在进行（%2，进程 %3，主机 %4），等了 %5 秒仍未结束；"
                         "请等它结束后再生成")
                         .arg(quoted(baseFolder), QString::fromUtf8(lines.at(1)), QString::number(pid),
                              QString::fromUtf8(lines.at(2)), QString::number(kLockWaitSeconds)),
                     ErrorKind::Busy};
    }
    case LockFile::State::NotAFile: {
        const QString what = lock.error() == EISDIR ? QCoreApplication::translate("Generation", "它是一个文件夹")
            : lock.error() == ELOOP ? QCoreApplication::translate("Generation", "它是一个符号链接")
                                    : QCoreApplication::translate("Generation", "它不是普通文件");
        return Error{
            QCoreApplication::translate("Generation", "无法使用锁文件 %1：%2，不是生成留下的锁；请移走它后再生成")
                .arg(quoted(path), what),
            ErrorKind::Io};
    }
    case LockFile::State::Failed:
    case LockFile::State::Taken:
        break;
    }
    if (lock.error() == ENOMEM)
        return outOfMemory();
    return Error{QCoreApplication::translate("Generation", "无法创建锁文件 %1：%2")
                     .arg(quoted(path), platform::systemReason(lock.error())),
                 errorKind(lock.error())};
}

// What a generation leaves in the base folder: the archives, the lock and
// their temporary files. A link in the pack that leads back there packs none.
OwnFiles ownFiles(const QString &baseFolder)
{
    return OwnFiles{baseFolder, [](const QString &name) {
                        return isArchiveName(name) || name == kLockName
                            || isTemporaryName(fileSystemName(name), {kLockName});
                    }};
}

}  // namespace

bool isArchiveName(const QString &name)
{
    if (!name.startsWith(kArchivePrefix) || !name.endsWith(kArchiveSuffix))
        return false;
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    return integer.match(name.mid(kArchivePrefix.size(), name.size() - kArchivePrefix.size() - kArchiveSuffix.size()))
        .hasMatch();
}

QString templatePackFolder(const QString &baseFolder)
{
    return below(baseFolder, QLatin1String(layout::kPackFolder));
}

Status packTemplatePack(const QString &packFolder, const QString &archivePath, const std::function<void()> &derived,
                        QStringList *written, const PackTextTranslation &translate, FileBatch *batch)
{
    const QString metaPath = below(packFolder, QStringLiteral("pack.mcmeta"));
    QFile meta(metaPath);
    if (!meta.open(QIODevice::ReadOnly))
        return Error{
            QCoreApplication::translate("Generation", "无法读取文件 %1：%2").arg(quoted(metaPath), meta.errorString()),
            ErrorKind::Io};
    const QByteArray folderMeta = meta.readAll();
    if (meta.error() != QFileDevice::NoError)
        return Error{
            QCoreApplication::translate("Generation", "无法读取文件 %1：%2").arg(quoted(metaPath), meta.errorString()),
            ErrorKind::Io};
    auto packMeta = releases::packMetaFor(folderMeta, quoted(metaPath));
    if (!packMeta)
        return packMeta.error();
    // The description the game's pack list shows is a text of the pack too.
    if (translate)
        packMeta = translatedFunctionBytes(packMeta.value(), translate);
    // The archive lands in the base folder, beside the tool's own files.
    const OwnFiles own = ownFiles(QFileInfo(archivePath).absolutePath());
    QStringList skipped = releases::overlayFolders();
    // Each distinct content deflated once, into a temporary file beside the
    // archive: what the archive packs is never held whole.
    DeflatedContents contents(archivePath);
    QVector<DeflatedFile> read;
    QVector<DeflatedFile> added;
    const auto deflated = [&contents](const QString &name, const QByteArray &bytes, QVector<DeflatedFile> &into) {
        auto content = contents.add(bytes);
        if (!content)
            return Status(content.error());
        into << DeflatedFile{name, content.value()};
        return success();
    };
    // A declaration written anew takes the folder file's place.
    if (packMeta.value() != folderMeta) {
        skipped << QStringLiteral("pack.mcmeta");
        if (const Status s = deflated(QStringLiteral("pack.mcmeta"), packMeta.value(), added); !s)
            return s;
    } else if (const Status s = deflated(QStringLiteral("pack.mcmeta"), folderMeta, read); !s) {
        return s;
    }
    const QString identityPath = releases::functionPath(QLatin1String(layout::kIdentityFile));
    PackContents made;
    if (const Status s = deflatePackContents(packFolder, skipped, own, translate, contents, made); !s)
        return s;
    read << made.read;
    made.read = {};
    const QByteArray identityBytes = made.identity;
    // The copies named one at a time as they are packed, after the declaration.
    const AddedFiles copies = addedFiles(made);
    const AddedFiles allAdded{int(added.size()) + copies.count, [&added, &copies](int index) {
                                  return index < added.size() ? added.at(index) : copies.at(index - added.size());
                              }};
    // In the folder before the archive's walk, which must find it there; the
    // archive packs these bytes, not whatever the folder holds by then.
    const QString identityFile = below(packFolder, identityPath);
    const QString identityName = QFileInfo(identityFile).fileName();
    removeStaleTemporaries(QFileInfo(identityFile).path(),
                           [&identityName](const QString &replaced) { return replaced == identityName; });
    // With a batch, placed now and synced with the archive, in one wait.
    if (const Status wrote = writeTextFile(identityFile, QString::fromUtf8(identityBytes), batch); !wrote)
        return wrote;
    if (batch) {
        if (const Status placed = batch->place(); !placed)
            return placed;
    }
    if (written)
        *written << identityPath;
    if (derived)
        derived();
    return packArchive(packFolder, archivePath, skipped, contents, allAdded, read, own, nullptr, batch);
}

QString archiveName(const Number &level)
{
    return kArchivePrefix + numberforms::truncatedInteger(level) + kArchiveSuffix;
}

QString archivePath(const QString &baseFolder, const Number &level)
{
    return below(baseFolder, archiveName(level));
}

QString successMessage(const Number &level)
{
    return QCoreApplication::translate("Generation", "生成成功!\n您的合约等级为") + numberforms::levelText(level);
}

QString failureMessage(const Error &error)
{
    return QCoreApplication::translate("Generation", "生成失败：") + error.message;
}

Generation::Generation(const QString &baseFolder)
    : m_baseFolder(baseFolder), m_lock(fileSystemName(lockFilePath(baseFolder)))
{
}

Result<std::unique_ptr<Generation>> Generation::begin(const QString &baseFolder)
{
    std::unique_ptr<Generation> generation(new Generation(baseFolder));
    const QByteArray contents = lockContents();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const LockFile::State state = generation->m_lock.tryLock(contents);
        if (state == LockFile::State::Taken)
            break;
        if (state != LockFile::State::Held || waited.hasExpired(kLockWaitSeconds * 1000))
            return lockFailed(baseFolder, generation->m_lock, state);
        QThread::msleep(20);
    }
    removeStaleTemporaries(baseFolder,
                           [](const QString &name) {
                               const bool deflated = name.endsWith(QLatin1String(kDeflatedSuffix));
                               return isArchiveName(deflated ? name.chopped(int(std::strlen(kDeflatedSuffix))) : name)
                                   || name == kLockName;
                           },
                           {kLockName});
    return generation;
}

Status Generation::writeFile(const QString &path, const QString &text)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    removeStaleTemporaries(file.path(), [&name](const QString &replaced) { return replaced == name; });
    return writeTextFile(path, text, &m_files);
}

Status Generation::commitFiles()
{
    return m_files.commit();
}

Status Generation::writeFunction(const FunctionText &function, QStringList *written)
{
    const QString pack = templatePackFolder(m_baseFolder);
    const QString path = releases::functionPath(function.fileName);
    const auto wrote = [&](const QString &file, const QString &text) {
        const Status status = writeFile(below(pack, file), text);
        if (status && written)
            *written << QLatin1String(layout::kPackFolder) + QLatin1Char('/') + file;
        return status;
    };
    const Status status = wrote(path, function.text);
    if (!status || !releases::isTick(path))
        return status;
    // The twin stands beside the tick; the overlays' copies go into the archive alone.
    const auto twin = releases::twinOf(releases::PackFile{path, function.text.toUtf8()});
    if (!twin)
        return twin.error();
    return wrote(twin.value().path, QString::fromUtf8(twin.value().bytes));
}

Result<GenerationOutcome> Generation::run(const QString &baseFolder, const Selection &selection,
                                          const Dictionaries &dictionaries, const GenerationHooks &hooks)
{
    const auto level = [&]() -> Result<Number> {
        auto value = contracts::contractLevel(selection, dictionaries.factors);
        if (value && hooks.trace)
            hooks.trace(numberforms::levelText(value.value()));
        return value;
    };
    // A level that cannot be computed would fail half-way; refuse up front.
    if (const auto before = contracts::contractLevel(selection, dictionaries.factors); !before)
        return before.error();
    auto begun = begin(baseFolder);
    if (!begun)
        return begun.error();
    // From the first function file to the archive's rename.
    const std::unique_ptr<Generation> generation = std::move(begun).value();

    GenerationOutcome outcome;
    const auto write = [&](Result<FunctionText> made) -> Status {
        if (!made)
            return made.error();
        if (hooks.packText) {
            FunctionText &function = made.value();
            function.text = translatedFunctionText(function.text, hooks.packText);
            for (QString &line : function.trace)
                line = translatedFunctionText(line, hooks.packText);
        }
        if (hooks.trace) {
            for (const QString &line : made.value().trace)
                hooks.trace(line);
        }
        return generation->writeFunction(made.value(), &outcome.written);
    };
    if (const Status s = write(tellrawFunction(selection)); !s)
        return s.error();
    if (const Status s = write(dragonFunction(selection)); !s)
        return s.error();
    const auto chosen = level();
    if (!chosen)
        return chosen.error();
    // The text is fixed before the forced choice: #dif holds the level without it.
    const auto firstload = firstloadFunction(selection, chosen.value());
    if (selection.mpqx.contains(contracts::kHardcore) && hooks.forceHardDifficulty)
        hooks.forceHardDifficulty();
    if (const Status s = write(firstload); !s)
        return s.error();
    if (const Status s = write(tickFunction(selection)); !s)
        return s.error();
    // Durable and in place before they are packed.
    if (const Status s = generation->commitFiles(); !s)
        return s.error();

    const auto packed = level();
    if (!packed)
        return packed.error();
    outcome.archive = archivePath(baseFolder, packed.value());
    QStringList identity;
    if (const Status s = packTemplatePack(templatePackFolder(baseFolder), outcome.archive, {}, &identity,
                                          hooks.packText, &generation->m_files);
        !s)
        return s.error();
    // The identity and the archive made durable together, then the archive renamed.
    if (const Status s = generation->commitFiles(); !s)
        return s.error();
    for (const QString &file : identity)
        outcome.written << QLatin1String(layout::kPackFolder) + QLatin1Char('/') + file;
    const auto final = level();
    if (!final)
        return final.error();
    outcome.level = final.value();
    return outcome;
}

Status Generation::writeAlone(const QString &baseFolder, const Result<FunctionText> &function)
{
    if (!function)
        return function.error();
    auto generation = begin(baseFolder);
    if (!generation)
        return generation.error();
    if (const Status s = generation.value()->writeFunction(function.value()); !s)
        return s;
    return generation.value()->commitFiles();
}

}  // namespace generate
