#include "worlds/install.h"

#include "output/files.h"
#include "worlds/nbt.h"
#include "worlds/packs.h"
#include "worlds/sessionlock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace worlds {

namespace {

// level.dat is a few kilobytes; one larger than this is read as having no
// Disabled list rather than read whole.
constexpr qint64 kLargestLevelDat = 32 * 1024 * 1024;

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString below(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

Error cannotRead(const QString &path, const QString &reason)
{
    return Error{QCoreApplication::translate("Install", "无法读取 %1：%2").arg(quoted(path), reason), ErrorKind::Io};
}

// The world's datapacks folder as it will be written to: its path (through a
// link that stays inside the world) and whether it exists yet.
struct Datapacks {
    QString path;
    bool exists = false;
};

Result<Datapacks> datapacksOf(const QString &world)
{
    const QString named = below(world, QStringLiteral("datapacks"));
    const QFileInfo info(named);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (target.isEmpty())
            return Error{
                QCoreApplication::translate("Install", "%1 是一个链接，但它指向的位置不存在；请把它换成普通文件夹")
                    .arg(quoted(named)),
                ErrorKind::Input};
        // Written through, a link out of the world would put the pack into
        // another world, or anywhere at all.
        if (!isInside(target, world))
            return Error{
                QCoreApplication::translate("Install",
                                            "%1 是一个指向存档之外（%2）的链接，本工具不会把数据包装到存档之外；"
                                            "请把它换成普通文件夹")
                    .arg(quoted(named), quoted(target)),
                ErrorKind::Input};
        if (!QFileInfo(target).isDir())
            return Error{QCoreApplication::translate("Install", "%1 是一个文件，不是文件夹；请移走它后再安装")
                             .arg(quoted(named)),
                         ErrorKind::Input};
        return Datapacks{target, true};
    }
    if (info.exists() && !info.isDir())
        return Error{
            QCoreApplication::translate("Install", "%1 是一个文件，不是文件夹；请移走它后再安装").arg(quoted(named)),
            ErrorKind::Input};
    return Datapacks{named, info.exists()};
}

Error notWritable(const QString &folder)
{
    return Error{QCoreApplication::translate("Install", "无法写入文件夹 %1：没有写入权限").arg(quoted(folder)),
                 ErrorKind::Io};
}

// The Disabled list of the world's level.dat, or of level.dat_old where
// level.dat cannot be read, as the game falls back; empty where neither reads.
QStringList disabledPacks(const QString &world)
{
    for (const char *name : {"level.dat", "level.dat_old"}) {
        QFile file(below(world, QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestLevelDat)
            continue;
        const LevelRead read = readLevelData(file.read(kLargestLevelDat));
        if (read.failure == LevelReadFailure::None)
            return read.data.disabledPacks;
    }
    return {};
}

// The game names the packs of the world's datapacks folder "file/<entry name>".
QString packId(const QString &name)
{
    return QStringLiteral("file/") + name;
}

// --- Copies into the working folder ---------------------------------------

// Copies the file's bytes to `to` through a Replacement: synced, renamed into
// place whole.
Status copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return cannotRead(from, in.errorString());
    generate::Replacement out;
    if (const int error = out.open(generate::fileSystemName(to)))
        return generate::cannotWriteFile(to, error);
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError)
            return cannotRead(from, in.errorString());
        if (chunk.isEmpty())
            break;
        if (const int error = generate::writeAll(out.fd(), chunk.constData(), chunk.size()))
            return generate::cannotWriteFile(to, error);
    }
    if (const int error = out.commit())
        return generate::cannotWriteFile(to, error);
    return success();
}

// The files below a folder as the game reads them (links followed, each
// folder once), relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

// What a kept copy is compared by: the file's bytes, or the folder's files'
// names and bytes. Empty where something cannot be read.
QByteArray digestOf(const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addFile = [&hash](const QString &file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QCryptographicHash content(QCryptographicHash::Sha256);
        if (!content.addData(&in))
            return false;
        hash.addData(content.result());
        return true;
    };
    if (QFileInfo(path).isDir()) {
        hash.addData("folder\n");
        for (const QString &file : filesBelow(path)) {
            hash.addData(file.toUtf8() + '\n');
            if (!addFile(below(path, file)))
                return {};
        }
    } else {
        hash.addData("file\n");
        if (!addFile(path))
            return {};
    }
    return hash.result();
}

// A name in the folder that nothing stands at: the name itself, else
// "<name> (2).zip", "<name> (3).zip", … (for a folder, "<name> (2)").
QString freeName(const QString &folder, const QString &name, bool isFolder)
{
    const bool zip = !isFolder && name.endsWith(QLatin1String(".zip"));
    const QString stem = zip ? name.left(name.size() - 4) : name;
    const QString suffix = zip ? QStringLiteral(".zip") : QString();
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(below(folder, candidate)) || QFileInfo(below(folder, candidate)).isSymLink(); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    return candidate;
}

Error cannotCreateFolder(const QString &folder)
{
    return Error{QCoreApplication::translate("Install", "无法创建文件夹 %1").arg(quoted(folder)), ErrorKind::Io};
}

// Keeps the pack in the folder, unless the same bytes are there already (then
// that copy's path). A folder is copied under a temporary name and renamed
// into place, so a kept copy is never half there under its own name.
Result<QString> keep(const PackOfThisTool &pack, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return cannotCreateFolder(folder);
    if (!pack.folder) {
        QFile file(pack.path);
        if (!file.open(QIODevice::ReadOnly))
            return cannotRead(pack.path, file.errorString());
    }
    const QByteArray digest = digestOf(pack.path);
    if (digest.isEmpty())
        return cannotRead(pack.path, QCoreApplication::translate("Install", "无法读取其中的文件"));
    const QFileInfoList kept =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : kept) {
        if (entry.isDir() == pack.folder && !generate::isTemporaryName(generate::fileSystemName(entry.fileName()))
            && digestOf(entry.filePath()) == digest)
            return entry.filePath();
    }
    const QString target = below(folder, freeName(folder, pack.name, pack.folder));
    if (!pack.folder) {
        if (const Status copied = copyFile(pack.path, target); !copied)
            return copied.error();
        return target;
    }
    const QString temporary = generate::fromFileSystemName(generate::temporaryName(generate::fileSystemName(target)));
    const auto dropTemporary = [&temporary] { QDir(temporary).removeRecursively(); };
    if (!QDir().mkpath(temporary))
        return cannotCreateFolder(temporary);
    for (const QString &file : filesBelow(pack.path)) {
        const QString to = below(temporary, file);
        if (!QDir().mkpath(QFileInfo(to).path())) {
            dropTemporary();
            return cannotCreateFolder(QFileInfo(to).path());
        }
        if (const Status copied = copyFile(below(pack.path, file), to); !copied) {
            dropTemporary();
            return copied.error();
        }
    }
    if (!QDir().rename(temporary, target)) {
        dropTemporary();
        return Error{
            QCoreApplication::translate("Install", "无法把 %1 改名为 %2").arg(quoted(temporary), quoted(target)),
            ErrorKind::Io};
    }
    return target;
}

QString freshFolder(const QString &parent, const QString &name)
{
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(below(parent, candidate)); ++n)
        candidate = QStringLiteral("%1-%2").arg(name).arg(n);
    return below(parent, candidate);
}

// --- Taking packs out of datapacks/ ----------------------------------------

// A pack taken out of the game's sight, and how to put it back. The game
// loads a file named *.zip and a folder holding pack.mcmeta, under any name:
// an archive (or a link) is renamed to a temporary name, which ends in .tmp;
// a folder first has its pack.mcmeta renamed so, then is renamed itself.
struct SetAside {
    QString original;
    QString aside;
    QString metaAside;  // a folder's pack.mcmeta, below `aside`; else empty
};

QString asideName(const QString &path)
{
    return generate::fromFileSystemName(generate::temporaryName(generate::fileSystemName(path)));
}

// Right after a rename failed: why, as far as the system says.
Error cannotTakeOut(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt's rename keeps no error code there; a file the game holds open is the usual cause.
    const QString reason = QCoreApplication::translate("Install", "它可能正被游戏占用，请先退出这个存档再安装");
#else
    const QString reason =
        errno != 0 ? platform::systemReason(errno) : QCoreApplication::translate("Install", "系统没有给出原因");
#endif
    return Error{QCoreApplication::translate("Install", "无法把 %1 从数据包文件夹里移走：%2").arg(quoted(path), reason),
                 ErrorKind::Io};
}

Result<SetAside> setAside(const PackOfThisTool &pack)
{
    SetAside aside{pack.path, asideName(pack.path), {}};
    const bool realFolder = pack.folder && !QFileInfo(pack.path).isSymLink();
    QString meta;
    if (realFolder) {
        meta = below(pack.path, QStringLiteral("pack.mcmeta"));
        const QString metaAside = asideName(meta);
        errno = 0;
        if (!QDir().rename(meta, metaAside))
            return cannotTakeOut(pack.path);
        aside.metaAside = below(aside.aside, QFileInfo(metaAside).fileName());
    }
    errno = 0;
    if (!QDir().rename(pack.path, aside.aside)) {
        const Error failed = cannotTakeOut(pack.path);
        if (realFolder)
            QDir().rename(below(pack.path, QFileInfo(aside.metaAside).fileName()), meta);
        return failed;
    }
    return aside;
}

void putBack(const SetAside &aside)
{
    if (!QDir().rename(aside.aside, aside.original))
        return;
    if (!aside.metaAside.isEmpty())
        QDir().rename(below(aside.original, QFileInfo(aside.metaAside).fileName()),
                      below(aside.original, QStringLiteral("pack.mcmeta")));
}

void remove(const SetAside &aside)
{
    const QFileInfo info(aside.aside);
    if (info.isDir() && !info.isSymLink())
        QDir(aside.aside).removeRecursively();
    else
        QFile::remove(aside.aside);
}

// What an install cut short left in datapacks/: packs set aside (kept in the
// working folder before they were) and the new archive's temporary file. The
// game loads none of them; they go before the next install.
void removeLeftovers(const QString &datapacks)
{
    const QFileInfoList entries =
        QDir(datapacks).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!generate::isTemporaryName(generate::fileSystemName(entry.fileName())))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QString nextStepFor(OpenState open, bool archiveDisabled, const QString &archiveName)
{
    QString step;
    switch (open) {
    case OpenState::Closed:
        step = QCoreApplication::translate("Install", "进入存档即可，数据包在载入存档时开始运行。");
        break;
    case OpenState::Open:
        step =
            QCoreApplication::translate("Install", "存档正在游戏中打开：在游戏里执行 /reload，新的数据包即开始运行。");
        break;
    case OpenState::Unknown:
        step = QCoreApplication::translate(
            "Install", "存档正在游戏中打开的话，在游戏里执行 /reload；没有打开的话，进入存档即可。");
        break;
    }
    if (archiveDisabled)
        step += QCoreApplication::translate("Install",
                                            "这个存档停用过同名的数据包，游戏会让它保持停用：在游戏里执行 "
                                            "/datapack enable \"%1\" 启用它。")
                    .arg(packId(archiveName));
    return step;
}

}  // namespace

QString replacedFolder(const QString &workingFolder, const QString &worldFolder)
{
    return below(below(workingFolder, QStringLiteral("replaced")), QFileInfo(worldFolder).fileName());
}

QString backupsFolder(const QString &workingFolder)
{
    return below(workingFolder, QStringLiteral("backups"));
}

Result<InstallPlan> planInstall(const QString &archive, const QString &worldFolder, const QString &workingFolder)
{
    const QFileInfo archiveInfo(archive);
    if (!archiveInfo.exists())
        return Error{QCoreApplication::translate("Install", "找不到要安装的压缩包 %1").arg(quoted(archive)),
                     ErrorKind::Input};
    if (!archiveInfo.isFile() || !archiveInfo.fileName().endsWith(QLatin1String(".zip")))
        return Error{QCoreApplication::translate("Install", "%1 不是数据包压缩文件（.zip）").arg(quoted(archive)),
                     ErrorKind::Input};
    const Result<bool> ours = isPackOfThisTool(archive);
    if (!ours)
        return ours.error();
    if (!ours.value())
        return Error{QCoreApplication::translate("Install", "%1 不是本工具生成的数据包，不能安装").arg(quoted(archive)),
                     ErrorKind::Input};

    const QString world = QFileInfo(worldFolder).canonicalFilePath();
    if (world.isEmpty() || !QFileInfo(world).isDir())
        return Error{QCoreApplication::translate("Install", "找不到存档文件夹 %1").arg(quoted(worldFolder)),
                     ErrorKind::Input};
    if (!QFileInfo(below(world, QStringLiteral("level.dat"))).isFile())
        return Error{QCoreApplication::translate("Install", "%1 不是 Java 版的存档文件夹：里面没有 level.dat")
                         .arg(quoted(worldFolder)),
                     ErrorKind::Input};
    const QFileInfo working(workingFolder);
    if (!working.isDir())
        return Error{QCoreApplication::translate("Install", "找不到工作文件夹 %1").arg(quoted(workingFolder)),
                     ErrorKind::Input};
    if (!working.isWritable())
        return notWritable(workingFolder);

    const auto datapacks = datapacksOf(world);
    if (!datapacks)
        return datapacks.error();
    // A missing datapacks/ is created in the world folder.
    const QString writtenFolder = datapacks.value().exists ? datapacks.value().path : world;
    if (!QFileInfo(writtenFolder).isWritable())
        return notWritable(writtenFolder);

    InstallPlan plan;
    plan.archive = archiveInfo.absoluteFilePath();
    plan.worldFolder = world;
    plan.workingFolder = working.absoluteFilePath();
    if (datapacks.value().exists)
        plan.earlier = packsOfThisTool(datapacks.value().path);
    const QString name = archiveInfo.fileName();
    const QFileInfo standing(below(datapacks.value().path, name));
    const bool standingIsOurs = std::any_of(plan.earlier.cbegin(), plan.earlier.cend(),
                                            [&name](const PackOfThisTool &pack) { return pack.name == name; });
    if ((standing.exists() || standing.isSymLink()) && !standingIsOurs)
        return Error{QCoreApplication::translate("Install",
                                                 "数据包文件夹里已有 %1，但它不是本工具生成的数据包；请先移走它再安装")
                         .arg(quoted(standing.filePath())),
                     ErrorKind::Input};
    // A damaged file of our name tells nothing of a run the world holds.
    plan.firstInstall = std::none_of(plan.earlier.cbegin(), plan.earlier.cend(),
                                     [](const PackOfThisTool &pack) { return !pack.damaged; });
    const QStringList disabled = disabledPacks(world);
    for (const PackOfThisTool &pack : plan.earlier) {
        if (disabled.contains(packId(pack.name)))
            plan.disabledEarlier << pack.name;
    }
    plan.archiveDisabled = disabled.contains(packId(name));
    plan.open = worldOpenState(world);
#ifdef Q_OS_WIN
    // The game holds an open world's pack archives open, and Windows lets
    // no one rename or remove a file held so.
    const bool archiveThere = std::any_of(plan.earlier.cbegin(), plan.earlier.cend(),
                                          [](const PackOfThisTool &pack) { return !pack.folder; });
    if (plan.open == OpenState::Open && archiveThere)
        return Error{
            QCoreApplication::translate("Install",
                                        "存档 %1 正在游戏中打开，游戏占用着其中的数据包压缩文件：请先退出这个存档"
                                        "（回到标题画面），再安装")
                .arg(quoted(world)),
            ErrorKind::Busy};
#endif
    return plan;
}

// The order of the steps, so that a failure or a crash at any point loses
// nothing and never leaves the world running two packs of this tool:
//  1. look again (the world may have changed since the plan);
//  2. on a first install, back up level.dat and data/scoreboard.dat into the
//     working folder;
//  3. keep a copy of every earlier pack in the working folder, synced;
//  4. copy the archive into datapacks/ under a temporary name the game does
//     not load; a full disk fails here, with nothing of the world changed;
//  5. take the earlier packs out of the game's sight (renames, each undone
//     if a later one fails);
//  6. sync the new archive and rename it into place (on failure, step 5 is
//     undone);
//  7. remove what step 5 set aside.
// A crash after 5 and before 6 leaves the world with no pack of this tool and
// the earlier ones kept; after 6 and before 7, leftovers the game does not
// load, which the next install removes.
Result<InstallReport> install(const InstallPlan &plan)
{
    const auto again = planInstall(plan.archive, plan.worldFolder, plan.workingFolder);
    if (!again)
        return again.error();
    const InstallPlan &now = again.value();
    const bool newQuestion = now.firstInstall != plan.firstInstall || now.archiveDisabled != plan.archiveDisabled
        || std::any_of(now.disabledEarlier.cbegin(), now.disabledEarlier.cend(),
                       [&plan](const QString &name) { return !plan.disabledEarlier.contains(name); });
    if (newQuestion)
        return Error{QCoreApplication::translate("Install", "存档 %1 在检查之后有了变化；请重新选择这个存档再安装")
                         .arg(quoted(now.worldFolder)),
                     ErrorKind::Input};

    const QString world = now.worldFolder;
    const auto datapacks = datapacksOf(world);
    if (!datapacks)
        return datapacks.error();
    const QString folder = datapacks.value().path;
    const QString name = QFileInfo(now.archive).fileName();
    InstallReport report;
    report.installed = below(folder, name);

    if (now.firstInstall) {
        const QString backup =
            freshFolder(backupsFolder(now.workingFolder),
                        QFileInfo(world).fileName() + QLatin1Char('-')
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        for (const QString &file : {QStringLiteral("level.dat"), QStringLiteral("data/scoreboard.dat")}) {
            const QString from = below(world, file);
            if (!QFileInfo(from).isFile())
                continue;
            const QString to = below(backup, file);
            if (!QDir().mkpath(QFileInfo(to).path()))
                return cannotCreateFolder(QFileInfo(to).path());
            if (const Status copied = copyFile(from, to); !copied)
                return copied.error();
            report.backups << to;
        }
        report.restore = QCoreApplication::translate("Install",
                                                     "要恢复开局前的存档设置和计分板：退出存档后，把 %1 里的文件"
                                                     "按原来的位置复制回存档文件夹 %2（覆盖同名文件）。")
                             .arg(quoted(backup), quoted(world));
    }

    const QString keptFolder = replacedFolder(now.workingFolder, world);
    for (const PackOfThisTool &pack : now.earlier) {
        const auto kept = keep(pack, keptFolder);
        if (!kept)
            return kept.error();
        report.keptEarlier << kept.value();
    }

    if (!datapacks.value().exists && !QDir().mkdir(folder))
        return cannotCreateFolder(folder);
    removeLeftovers(folder);

    QFile in(now.archive);
    if (!in.open(QIODevice::ReadOnly))
        return cannotRead(now.archive, in.errorString());
    generate::Replacement copy;
    if (const int error = copy.open(generate::fileSystemName(report.installed)))
        return generate::cannotWriteFile(report.installed, error);
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError)
            return cannotRead(now.archive, in.errorString());
        if (chunk.isEmpty())
            break;
        if (const int error = generate::writeAll(copy.fd(), chunk.constData(), chunk.size()))
            return generate::cannotWriteFile(report.installed, error);
    }

    QVector<SetAside> asides;
    const auto undo = [&asides] {
        for (auto it = asides.crbegin(); it != asides.crend(); ++it)
            putBack(*it);
    };
    for (const PackOfThisTool &pack : now.earlier) {
        const auto aside = setAside(pack);
        if (!aside) {
            undo();
            return aside.error();
        }
        asides << aside.value();
    }
    if (const int error = copy.commit()) {
        undo();
        return generate::cannotWriteFile(report.installed, error);
    }
    for (const SetAside &aside : asides)
        remove(aside);

    report.nextStep = nextStepFor(now.open, now.archiveDisabled, name);
    return report;
}

}  // namespace worlds
