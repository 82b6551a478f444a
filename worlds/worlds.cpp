#include "worlds/worlds.h"

#include "layout/packlayout.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <array>
#include <cerrno>

namespace worlds {

namespace {

// A level.dat is a few KB compressed; a larger one is refused unread.
constexpr qint64 kMaxLevelFileBytes = 16 << 20;
// The launchers' small JSON and INI files.
constexpr qint64 kMaxConfigBytes = 4 << 20;

// The DataVersion 1.16.2 writes, and the highest of a release candidate of
// 26.3 (docs/releases.md): below the first a world was last saved before the
// archive's releases, above the second by a release after them.
constexpr int kFirstDataVersion = 2578;
constexpr int kLastKnownDataVersion = 5022;

using Release = std::array<int, 3>;

bool parseRelease(const QString &text, Release &release)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})\\.(\\d{1,4})(?:\\.(\\d{1,4}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    release = {match.captured(1).toInt(), match.captured(2).toInt(),
               match.captured(3).isEmpty() ? 0 : match.captured(3).toInt()};
    return true;
}

// The first and last release of the archive's ranges, "1.16.2" and "26.3".
Release rangeEnd(bool last)
{
    const auto &range =
        last ? layout::kReleaseRanges[std::size(layout::kReleaseRanges) - 1] : layout::kReleaseRanges[0];
    const QStringList ends = QString::fromUtf8(range.releases).split(QChar(0x2013));
    Release release{};
    parseRelease(last ? ends.last() : ends.first(), release);
    return release;
}

QString rangeEndName(bool last)
{
    const Release r = rangeEnd(last);
    return r[2] ? QStringLiteral("%1.%2.%3").arg(r[0]).arg(r[1]).arg(r[2])
                : QStringLiteral("%1.%2").arg(r[0]).arg(r[1]);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct FileRead {
    bool missing = false;
    QString error;  // the reason it could not be read, for the player
    QByteArray bytes;
};

// Reads at most `limit` bytes of a regular file, refusing a larger one
// without reading it.
FileRead readBounded(const QString &path, const QString &name, qint64 limit)
{
    FileRead read;
    int error = 0;
    platform::FileDescriptor fd = platform::openRegularFile(platform::fileSystemName(path), &error);
    if (!fd.isOpen()) {
        if (error == ENOENT) {
            read.missing = true;
            read.error = QCoreApplication::translate("Worlds", "没有 %1").arg(name);
        } else if (error == 0) {
            read.error = QCoreApplication::translate("Worlds", "%1 不是普通文件").arg(name);
        } else {
            read.error =
                QCoreApplication::translate("Worlds", "无法读取 %1：%2").arg(name, platform::systemReason(error));
        }
        return read;
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        read.error = QCoreApplication::translate("Worlds", "无法读取 %1：%2").arg(name, file.errorString());
        return read;
    }
    if (file.size() > limit) {
        read.error = QCoreApplication::translate("Worlds", "%1 过大（%2 MiB，不超过 %3 MiB 才读取）")
                         .arg(name)
                         .arg(file.size() >> 20)
                         .arg(limit >> 20);
        return read;
    }
    read.bytes = file.read(limit + 1);
    if (read.bytes.size() > limit) {
        read.bytes.clear();
        read.error = QCoreApplication::translate("Worlds", "%1 过大（读取时超过 %2 MiB）").arg(name).arg(limit >> 20);
    } else if (file.error() != QFileDevice::NoError) {
        read.bytes.clear();
        read.error = QCoreApplication::translate("Worlds", "无法读取 %1：%2").arg(name, file.errorString());
    }
    return read;
}

QJsonObject readJsonObject(const QString &path)
{
    const FileRead read = readBounded(path, QFileInfo(path).fileName(), kMaxConfigBytes);
    if (!read.error.isEmpty())
        return {};
    return QJsonDocument::fromJson(read.bytes).object();
}

// A value of an INI file as Prism Launcher writes them (QSettings' INI
// format, UTF-8), where the file is small enough to be one of its own.
QString iniValue(const QString &path, const QString &key)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxConfigBytes)
        return {};
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(key).toString();
}

// A value of a Java properties file (server.properties): `key=value`,
// `key: value` or `key value`, with Java's escapes (a world named in Chinese
// may stand as \uXXXX). The server reads it as UTF-8, else as Latin-1.
QString propertyValue(const QString &path, const QString &key)
{
    const FileRead read = readBounded(path, QFileInfo(path).fileName(), kMaxConfigBytes);
    if (!read.error.isEmpty())
        return {};
    QString text = QString::fromUtf8(read.bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(read.bytes);
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('!')))
            continue;
        int end = 0;
        while (end < line.size() && line.at(end) != QLatin1Char('=') && line.at(end) != QLatin1Char(':')
               && !line.at(end).isSpace())
            end += line.at(end) == QLatin1Char('\\') ? 2 : 1;
        if (line.left(end) != key)
            continue;
        int at = end;
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        if (at < line.size() && (line.at(at) == QLatin1Char('=') || line.at(at) == QLatin1Char(':')))
            ++at;
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        QString value;
        for (int i = at; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c != QLatin1Char('\\') || i + 1 >= line.size()) {
                value.append(c);
                continue;
            }
            const QChar e = line.at(++i);
            if (e == QLatin1Char('u')) {
                bool ok = false;
                const QString digits = line.mid(i + 1, 4);
                const ushort unit = digits.toUShort(&ok, 16);
                if (ok && digits.size() == 4) {
                    value.append(QChar(unit));
                    i += 4;
                    continue;
                }
            }
            value.append(e == QLatin1Char('t')       ? QChar(QLatin1Char('\t'))
                             : e == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                                     : e);
        }
        return value;
    }
    return {};
}

// The release a version folder's JSON names, in the order PCL reads it
// (ModMinecraft.vb): PCL's own clientVersion, HMCL's patch "game", a Forge
// version's --fml.mcVersion argument, a modded version's jar or inheritsFrom,
// then the id; the first of them that is a release.
QString releaseOfVersionJson(const QJsonObject &json)
{
    QStringList candidates{json.value(QStringLiteral("clientVersion")).toString()};
    for (const QJsonValue &patch : json.value(QStringLiteral("patches")).toArray()) {
        const QJsonObject p = patch.toObject();
        if (p.value(QStringLiteral("id")).toString() == QLatin1String("game"))
            candidates << p.value(QStringLiteral("version")).toString();
    }
    const QJsonArray arguments =
        json.value(QStringLiteral("arguments")).toObject().value(QStringLiteral("game")).toArray();
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i).toString() == QLatin1String("--fml.mcVersion"))
            candidates << arguments.at(i + 1).toString();
    }
    const QString inherits = json.value(QStringLiteral("inheritsFrom")).toString();
    if (!inherits.isEmpty())
        candidates << json.value(QStringLiteral("jar")).toString() << inherits;
    candidates << json.value(QStringLiteral("id")).toString();
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && releasePosition(candidate) != ReleasePosition::Unknown)
            return candidate;
    }
    return {};
}

// Prism's mmc-pack.json: the component net.minecraft's version.
QString releaseOfPrismInstance(const QString &instance)
{
    const QJsonObject pack = readJsonObject(instance + QStringLiteral("/mmc-pack.json"));
    for (const QJsonValue &component : pack.value(QStringLiteral("components")).toArray()) {
        const QJsonObject c = component.toObject();
        if (c.value(QStringLiteral("uid")).toString() != QLatin1String("net.minecraft"))
            continue;
        QString version = c.value(QStringLiteral("version")).toString();
        if (version.isEmpty())
            version = c.value(QStringLiteral("cachedVersion")).toString();
        return releasePosition(version) == ReleasePosition::Unknown ? QString() : version;
    }
    return {};
}

QString releaseOfCurseForgeInstance(const QString &instance)
{
    const QString version = readJsonObject(instance + QStringLiteral("/minecraftinstance.json"))
                                .value(QStringLiteral("gameVersion"))
                                .toString();
    return releasePosition(version) == ReleasePosition::Unknown ? QString() : version;
}

QStringList subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

LevelRead readLevelFile(const QString &worldFolder, const QString &name, bool *missing)
{
    const FileRead read = readBounded(worldFolder + QLatin1Char('/') + name, name, kMaxLevelFileBytes);
    *missing = read.missing;
    if (!read.error.isEmpty()) {
        LevelRead failed;
        failed.failure = LevelReadFailure::Damaged;
        failed.reason = read.error;
        return failed;
    }
    return readLevelData(read.bytes, name);
}

QString lastSavedName(const LevelData &data)
{
    if (!data.versionName.isEmpty())
        return data.versionName;
    return QCoreApplication::translate("Worlds", "数据版本为 %1 的版本").arg(data.dataVersion);
}

void judge(World &world)
{
    if (world.level.failure != LevelReadFailure::None) {
        world.verdict = Verdict::NotOffered;
        world.verdictReason = world.level.reason;
        return;
    }
    const QString first = rangeEndName(false);
    const QString last = rangeEndName(true);
    const ReleasePosition opening = releasePosition(world.gameRelease);
    if (opening != ReleasePosition::Unknown) {
        if (opening == ReleasePosition::Before) {
            world.verdict = Verdict::Refused;
            world.verdictReason =
                QCoreApplication::translate("Worlds", "这个存档由 %1 打开，它早于 %2，载入不了本数据包")
                    .arg(world.gameRelease, first);
        } else if (opening == ReleasePosition::After) {
            world.verdict = Verdict::FitsWithWarning;
            world.verdictReason =
                QCoreApplication::translate("Worlds", "这个存档由 %1 打开，它晚于 %2：本数据包没有在这个版本上检查过")
                    .arg(world.gameRelease, last);
        } else {
            world.verdict = Verdict::Fits;
            world.verdictReason.clear();
        }
        return;
    }
    const LevelData &data = world.level.data;
    ReleasePosition saved = releasePosition(data.versionName, data.dataVersion);
    // Neither field: saved before 1.9, which added both.
    if (data.versionName.isEmpty() && data.dataVersion < 0)
        saved = ReleasePosition::Before;
    if (saved == ReleasePosition::Before) {
        world.verdict = Verdict::FitsWithWarning;
        world.verdictReason = data.versionName.isEmpty() && data.dataVersion < 0
            ? QCoreApplication::translate("Worlds",
                                          "这个存档最后由 1.9 之前的版本保存，早于 %1：请用 %1 或更新的版本打开它")
                  .arg(first)
            : QCoreApplication::translate("Worlds", "这个存档最后由 %1 保存，早于 %2：请用 %2 或更新的版本打开它")
                  .arg(lastSavedName(data), first);
    } else if (saved == ReleasePosition::After) {
        world.verdict = Verdict::FitsWithWarning;
        world.verdictReason =
            QCoreApplication::translate("Worlds", "这个存档最后由 %1 保存，晚于 %2：本数据包没有在这个版本上检查过")
                .arg(lastSavedName(data), last);
    } else {
        world.verdict = Verdict::Fits;
        world.verdictReason.clear();
    }
}

QString canonical(const QString &path)
{
#ifdef Q_OS_WIN
    // Windows takes a name in any case: C:\Users\A\.minecraft is c:\users\a\.MINECRAFT.
    return QFileInfo(path).canonicalFilePath().toLower();
#else
    return QFileInfo(path).canonicalFilePath();
#endif
}

class Lister {
public:
    QVector<World> worlds;

    // A game folder: saves/*, and each version folder's saves/* with the
    // release its JSON names.
    void gameFolder(const QString &folder, const QString &source, const QString &release)
    {
        if (!firstTime(m_folders, folder))
            return;
        savesFolder(folder + QStringLiteral("/saves"), source, release);
        const QString versions = folder + QStringLiteral("/versions");
        for (const QString &version : subfolders(versions)) {
            const QString versionFolder = versions + QLatin1Char('/') + version;
            if (!isFolder(versionFolder + QStringLiteral("/saves")))
                continue;
            const QString named = releaseOfVersionJson(
                readJsonObject(versionFolder + QLatin1Char('/') + version + QStringLiteral(".json")));
            savesFolder(versionFolder + QStringLiteral("/saves"),
                        QCoreApplication::translate("Worlds", "%1，版本 %2").arg(source, version), named);
        }
    }

    void savesFolder(const QString &saves, const QString &source, const QString &release)
    {
        for (const QString &name : subfolders(saves)) {
            const QString folder = saves + QLatin1Char('/') + name;
            if (isFile(folder + QStringLiteral("/level.dat")) || isFile(folder + QStringLiteral("/level.dat_old")))
                world(folder, source, release);
        }
    }

    void world(const QString &folder, const QString &source, const QString &release)
    {
        if (firstTime(m_worlds, folder))
            worlds.append(readWorld(folder, source, release));
    }

    // A Prism Launcher (or MultiMC) data folder: its instances folder, which
    // prismlauncher.cfg may name.
    void prismRoot(const QString &root, const QString &label)
    {
        QString instances = iniValue(root + QStringLiteral("/prismlauncher.cfg"), QStringLiteral("InstanceDir"));
        if (instances.isEmpty())
            instances = QStringLiteral("instances");
        if (QDir::isRelativePath(instances))
            instances = root + QLatin1Char('/') + instances;
        for (const QString &id : subfolders(instances))
            prismInstance(instances + QLatin1Char('/') + id, label);
    }

    void prismInstance(const QString &instance, const QString &label)
    {
        QString name = iniValue(instance + QStringLiteral("/instance.cfg"), QStringLiteral("name"));
        if (name.isEmpty())
            name = QFileInfo(instance).fileName();
        // The game folder is minecraft/, or .minecraft/ where only that exists.
        QString gameRoot = instance + QStringLiteral("/minecraft");
        if (!isFolder(gameRoot) && isFolder(instance + QStringLiteral("/.minecraft")))
            gameRoot = instance + QStringLiteral("/.minecraft");
        gameFolder(gameRoot, QCoreApplication::translate("Worlds", "%1：%2").arg(label, name),
                   releaseOfPrismInstance(instance));
    }

    // Folders each of which is a game folder: Modrinth App profiles,
    // CurseForge instances.
    void instancesFolder(const QString &folder, const QString &label, bool curseForge)
    {
        for (const QString &name : subfolders(folder)) {
            const QString instance = folder + QLatin1Char('/') + name;
            gameFolder(instance, QCoreApplication::translate("Worlds", "%1：%2").arg(label, name),
                       curseForge ? releaseOfCurseForgeInstance(instance) : QString());
        }
    }

    void added(const QString &path)
    {
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(path));
        const QString source = QCoreApplication::translate("Worlds", "添加的文件夹 %1").arg(shown(folder));
        if (isFile(folder + QStringLiteral("/level.dat")) || isFile(folder + QStringLiteral("/level.dat_old"))) {
            world(folder, source, QString());
        } else if (isFile(folder + QStringLiteral("/server.properties"))) {
            QString level = propertyValue(folder + QStringLiteral("/server.properties"), QStringLiteral("level-name"));
            if (level.isEmpty())
                level = QStringLiteral("world");
            world(QDir::cleanPath(QDir(folder).absoluteFilePath(level)),
                  QCoreApplication::translate("Worlds", "服务器 %1").arg(shown(folder)), QString());
        } else if (isFile(folder + QStringLiteral("/mmc-pack.json"))
                   || isFile(folder + QStringLiteral("/instance.cfg"))) {
            prismInstance(folder, QCoreApplication::translate("Worlds", "添加的实例"));
        } else if (isFile(folder + QStringLiteral("/minecraftinstance.json"))) {
            gameFolder(folder, source, releaseOfCurseForgeInstance(folder));
        } else if (isFolder(folder + QStringLiteral("/saves")) || isFolder(folder + QStringLiteral("/versions"))) {
            gameFolder(folder, source, QString());
        } else if (isFolder(folder + QStringLiteral("/instances"))) {
            const QString instances = folder + QStringLiteral("/instances");
            for (const QString &id : subfolders(instances)) {
                const QString instance = instances + QLatin1Char('/') + id;
                if (isFile(instance + QStringLiteral("/mmc-pack.json"))
                    || isFile(instance + QStringLiteral("/instance.cfg")))
                    prismInstance(instance, source);
                else
                    gameFolder(instance, QCoreApplication::translate("Worlds", "%1：%2").arg(source, id), QString());
            }
        } else {
            savesFolder(folder, source, QString());
        }
    }

private:
    // Whether the folder exists and was not met before under another path.
    static bool firstTime(QSet<QString> &seen, const QString &folder)
    {
        const QString key = canonical(folder);
        if (key.isEmpty() || seen.contains(key))
            return false;
        seen.insert(key);
        return true;
    }

    QSet<QString> m_folders;
    QSet<QString> m_worlds;
};

}  // namespace

ReleasePosition releasePosition(const QString &name, int dataVersion)
{
    const Release first = rangeEnd(false);
    const Release last = rangeEnd(true);
    Release release{};
    if (parseRelease(name, release))
        return release < first ? ReleasePosition::Before
            : last < release   ? ReleasePosition::After
                               : ReleasePosition::Within;
    // A pre-release or candidate comes before its release and after the one
    // before it.
    static const QRegularExpression preRelease(QStringLiteral(
        "^(\\d{1,4}\\.\\d{1,4}(?:\\.\\d{1,4})?)(?:-pre-?\\d+|-rc-?\\d+|-snapshot-\\d+| Pre-[Rr]elease \\d+| Release Candidate \\d+)$"));
    const QRegularExpressionMatch match = preRelease.match(name);
    if (match.hasMatch() && parseRelease(match.captured(1), release))
        return !(first < release) ? ReleasePosition::Before
            : last < release      ? ReleasePosition::After
                                  : ReleasePosition::Within;
    if (dataVersion >= 0)
        return dataVersion < kFirstDataVersion    ? ReleasePosition::Before
            : dataVersion > kLastKnownDataVersion ? ReleasePosition::After
                                                  : ReleasePosition::Within;
    return ReleasePosition::Unknown;
}

Places Places::ofThisMachine(const QStringList &added)
{
    Places places;
    places.home = QDir::homePath();
    places.appData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    places.localAppData = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    // The XDG base directory rules ignore a relative path.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    places.xdgDataHome = QDir::isAbsolutePath(dataHome) ? dataHome : QString();
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    places.xdgConfigHome = QDir::isAbsolutePath(configHome) ? configHome : QString();
#ifdef Q_OS_WIN
    places.windows = true;
#endif
    places.added = added;
    return places;
}

QVector<World> listWorlds(const Places &places)
{
    Lister lister;
    const QString home = places.home;
    if (places.windows) {
        if (!places.appData.isEmpty()) {
            lister.gameFolder(places.appData + QStringLiteral("/.minecraft"),
                              QCoreApplication::translate("Worlds", "官方启动器 %1")
                                  .arg(shown(places.appData + QStringLiteral("/.minecraft"))),
                              QString());
            lister.prismRoot(places.appData + QStringLiteral("/PrismLauncher"), QStringLiteral("Prism Launcher"));
            lister.instancesFolder(places.appData + QStringLiteral("/ModrinthApp/profiles"),
                                   QStringLiteral("Modrinth App"), false);
            lister.instancesFolder(places.appData + QStringLiteral("/com.modrinth.theseus/profiles"),
                                   QStringLiteral("Modrinth App"), false);
        }
        if (!home.isEmpty())
            lister.instancesFolder(home + QStringLiteral("/curseforge/minecraft/Instances"),
                                   QStringLiteral("CurseForge"), true);
    } else if (!home.isEmpty()) {
        const QString dataHome =
            places.xdgDataHome.isEmpty() ? home + QStringLiteral("/.local/share") : places.xdgDataHome;
        const QString configHome =
            places.xdgConfigHome.isEmpty() ? home + QStringLiteral("/.config") : places.xdgConfigHome;
        const QString flatpak = home + QStringLiteral("/.var/app/com.mojang.Minecraft/.minecraft");
        lister.gameFolder(home + QStringLiteral("/.minecraft"),
                          QCoreApplication::translate("Worlds", "官方启动器 %1").arg(QStringLiteral("~/.minecraft")),
                          QString());
        lister.gameFolder(flatpak, QCoreApplication::translate("Worlds", "官方启动器（Flatpak）%1").arg(shown(flatpak)),
                          QString());
        lister.prismRoot(dataHome + QStringLiteral("/PrismLauncher"), QStringLiteral("Prism Launcher"));
        lister.prismRoot(home + QStringLiteral("/.var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher"),
                         QCoreApplication::translate("Worlds", "Prism Launcher（Flatpak）"));
        lister.instancesFolder(dataHome + QStringLiteral("/ModrinthApp/profiles"), QStringLiteral("Modrinth App"),
                               false);
        lister.instancesFolder(configHome + QStringLiteral("/com.modrinth.theseus/profiles"),
                               QStringLiteral("Modrinth App"), false);
    }
    for (const QString &folder : places.added)
        lister.added(folder);
    return lister.worlds;
}

World readWorld(const QString &worldFolder, const QString &source, const QString &gameRelease)
{
    World world;
    world.folder = worldFolder;
    world.source = source;
    world.gameRelease = gameRelease;
    bool missing = false;
    world.level = readLevelFile(worldFolder, QStringLiteral("level.dat"), &missing);
    world.levelFile = QStringLiteral("level.dat");
    // The game falls back to level.dat_old where level.dat cannot be read;
    // Bedrock's level.dat_old is Bedrock's too.
    if (world.level.failure == LevelReadFailure::Damaged) {
        bool oldMissing = false;
        const LevelRead old = readLevelFile(worldFolder, QStringLiteral("level.dat_old"), &oldMissing);
        if (old.failure == LevelReadFailure::None || (missing && !oldMissing)) {
            world.level = old;
            world.levelFile = QStringLiteral("level.dat_old");
        } else if (!oldMissing) {
            world.level.reason = QCoreApplication::translate("Worlds", "%1；%2").arg(world.level.reason, old.reason);
        }
        if (world.level.failure != LevelReadFailure::None && missing && oldMissing)
            world.levelFile.clear();
    }
    if (world.level.failure != LevelReadFailure::None)
        world.levelFile.clear();
    world.packs = packsOfThisTool(worldFolder + QStringLiteral("/datapacks"));
    world.open = worldOpenState(worldFolder);
    judge(world);
    return world;
}

}  // namespace worlds
