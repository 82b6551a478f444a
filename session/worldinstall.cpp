#include "session/worldinstall.h"

#include "output/generation.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <memory>

namespace session {

namespace {

// Both programs read the same file, whatever their own names.
std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmaro"),
                                       QStringLiteral("Oskenda"));
}

const QString kAddedKey = QStringLiteral("worlds/added");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

QStringList addedFolders()
{
    QStringList folders;
    for (const QString &folder : userSettings()->value(kAddedKey).toStringList()) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

Status rememberAddedFolder(const QString &folder)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList folders = addedFolders();
    if (folders.contains(cleaned))
        return success();
    folders.append(cleaned);
    const auto settings = userSettings();
    settings->setValue(kAddedKey, folders);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        return Error{QCoreApplication::translate("WorldInstall", "无法把添加的文件夹记入设置文件 %1：文件无法写入")
                         .arg(shown(settings->fileName())),
                     ErrorKind::Io};
    }
    return success();
}

worlds::Places withAddedFolders(worlds::Places places)
{
    for (const QString &folder : addedFolders()) {
        if (!places.added.contains(folder))
            places.added.append(folder);
    }
    return places;
}

QString worldName(const worlds::World &world)
{
    if (!world.level.data.levelName.isEmpty())
        return world.level.data.levelName;
    return QFileInfo(world.folder).fileName();
}

QString releaseText(const worlds::World &world)
{
    if (!world.gameRelease.isEmpty())
        return world.gameRelease;
    if (world.level.failure != worlds::LevelReadFailure::None)
        return QString();
    if (!world.level.data.versionName.isEmpty())
        return QCoreApplication::translate("WorldInstall", "%1 存档").arg(world.level.data.versionName);
    return QCoreApplication::translate("WorldInstall", "1.9 之前存档");
}

QString lastPlayedText(const worlds::World &world)
{
    if (world.level.failure != worlds::LevelReadFailure::None || world.level.data.lastPlayed <= 0)
        return QString();
    return QDateTime::fromMSecsSinceEpoch(world.level.data.lastPlayed).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString verdictText(const worlds::World &world)
{
    switch (world.verdict) {
    case worlds::Verdict::Fits:
        return QCoreApplication::translate("WorldInstall", "可以安装");
    case worlds::Verdict::FitsWithWarning:
        return QCoreApplication::translate("WorldInstall", "可以安装：%1").arg(world.verdictReason);
    case worlds::Verdict::Refused:
        return QCoreApplication::translate("WorldInstall", "不能安装：%1").arg(world.verdictReason);
    case worlds::Verdict::NotOffered:
        break;
    }
    return QCoreApplication::translate("WorldInstall", "不提供：%1").arg(world.verdictReason);
}

QString openText(worlds::OpenState open)
{
    switch (open) {
    case worlds::OpenState::Open:
        return QCoreApplication::translate("WorldInstall", "正在游戏中打开");
    case worlds::OpenState::Closed:
        return QCoreApplication::translate("WorldInstall", "未打开");
    case worlds::OpenState::Unknown:
        break;
    }
    return QCoreApplication::translate("WorldInstall", "不确定");
}

bool offered(const worlds::World &world)
{
    return world.verdict == worlds::Verdict::Fits || world.verdict == worlds::Verdict::FitsWithWarning;
}

Result<QString> newestArchive(const QString &workingFolder)
{
    // By modification time, newest first; of two at the same time the name decides, so the choice is stable.
    const QFileInfoList archives =
        QDir(workingFolder)
            .entryInfoList({QStringLiteral("Oskenda*by_Velmaro.zip")}, QDir::Files | QDir::Hidden, QDir::Name);
    const QFileInfo *newest = nullptr;
    for (const QFileInfo &archive : archives) {
        if (!generate::isArchiveName(archive.fileName()))
            continue;
        if (!newest || archive.lastModified() > newest->lastModified())
            newest = &archive;
    }
    if (!newest) {
        return Error{QCoreApplication::translate(
                         "WorldInstall", "工作文件夹 %1 里没有生成的压缩包（Oskenda…by_Velmaro.zip）：先生成一个")
                         .arg(shown(workingFolder)),
                     ErrorKind::Input};
    }
    return newest->absoluteFilePath();
}

QString newestArchiveNote(const QString &archive)
{
    return QCoreApplication::translate("WorldInstall", "安装工作文件夹里最新的压缩包 %1").arg(shown(archive));
}

Result<worlds::World> findWorld(const QString &given, const QVector<worlds::World> &listed)
{
    const QFileInfo folder(given);
    if (folder.isDir()) {
        const QString canonical = folder.canonicalFilePath();
        for (const worlds::World &world : listed) {
            if (QFileInfo(world.folder).canonicalFilePath() == canonical)
                return world;
        }
        return worlds::readWorld(QDir::cleanPath(folder.absoluteFilePath()),
                                 QCoreApplication::translate("WorldInstall", "命令行给出的文件夹"), QString());
    }
    QStringList matches;
    const worlds::World *match = nullptr;
    for (const worlds::World &world : listed) {
        if (QFileInfo(world.folder).fileName() == given) {
            matches << shown(world.folder);
            match = &world;
        }
    }
    if (matches.size() == 1)
        return *match;
    if (matches.size() > 1) {
        return Error{QCoreApplication::translate("WorldInstall", "存档名“%1”不止指一个存档：%2；请给出存档文件夹的路径")
                         .arg(given, matches.join(QStringLiteral("、"))),
                     ErrorKind::Input};
    }
    return Error{
        QCoreApplication::translate(
            "WorldInstall", "找不到存档“%1”：它不是文件夹，也不是列出的存档的文件夹名（--list-worlds 列出存档）")
            .arg(given),
        ErrorKind::Input};
}

QStringList installQuestions(const worlds::InstallPlan &plan, const worlds::World &world)
{
    QStringList questions;
    if (plan.firstInstall) {
        questions << QCoreApplication::translate(
                         "WorldInstall",
                         "存档“%1”里还没有本工具的数据包。数据包第一次开局时会重置时间、天气、难度和五条游戏规则，"
                         "并替换 13 个计分项（players、dif、sec、sec_1、min、min_1、hour、hour_1、death、info、"
                         "deathF、HP、clock，连同其中的分数）。\n安装前会把存档的 level.dat 和 data/scoreboard.dat "
                         "备份到 %2。\n要安装吗？")
                         .arg(worldName(world), shown(worlds::backupsFolder(plan.workingFolder)));
    }
    if (!plan.disabledEarlier.isEmpty()) {
        questions << QCoreApplication::translate(
                         "WorldInstall",
                         "存档“%1”的数据包列表停用了本工具较早的数据包 %2。安装会把它从 datapacks 里取出，"
                         "保存在 %3，换上新的数据包。\n要安装吗？")
                         .arg(worldName(world), plan.disabledEarlier.join(QStringLiteral("、")),
                              shown(worlds::replacedFolder(plan.workingFolder, plan.worldFolder)));
    }
    return questions;
}

QString installedMessage(const worlds::World &world, const worlds::InstallPlan &plan,
                         const worlds::InstallReport &report)
{
    // What to do next right after where, since the status view shows only the first lines.
    QStringList lines;
    lines << QCoreApplication::translate("WorldInstall", "已安装到存档“%1”。").arg(worldName(world));
    if (!report.nextStep.isEmpty())
        lines << report.nextStep;
    else if (plan.open == worlds::OpenState::Open)
        lines << QCoreApplication::translate("WorldInstall", "存档正在游戏中打开：在游戏里执行 /reload。");
    else
        lines << QCoreApplication::translate("WorldInstall", "下次进入存档时数据包就会生效，不需要别的操作。");
    if (world.verdict == worlds::Verdict::FitsWithWarning)
        lines << QCoreApplication::translate("WorldInstall", "注意：%1").arg(world.verdictReason);
    lines << QCoreApplication::translate("WorldInstall", "压缩包：%1").arg(shown(report.installed));
    for (const QString &kept : report.keptEarlier)
        lines << QCoreApplication::translate("WorldInstall", "较早的数据包保存在 %1").arg(shown(kept));
    for (const QString &backup : report.backups)
        lines << QCoreApplication::translate("WorldInstall", "备份：%1").arg(shown(backup));
    if (!report.restore.isEmpty())
        lines << report.restore;
    return lines.join(QLatin1Char('\n'));
}

WorldListing::WorldListing(QObject *parent) : QObject(parent)
{
}

void WorldListing::start(const worlds::Places &places)
{
    // The result is handed over through the shared vector once the thread has
    // written it; the thread is no child of this object, which may go first.
    auto found = std::make_shared<QVector<worlds::World>>();
    QThread *thread = QThread::create([places, found] { *found = worlds::listWorlds(places); });
    const quint64 ticket = ++m_ticket;
    m_running = true;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, found, ticket] {
        if (ticket != m_ticket)
            return;
        m_worlds = *found;
        m_running = false;
        emit finished();
    });
    thread->start();
}

Session::InstallOutcome Session::installArchive(const QString &archive, const worlds::World &world,
                                                const std::function<bool(const QString &)> &agree)
{
    const auto fail = [this](const QString &message) {
        m_statusView = shownPlainText(message);
        return InstallOutcome::Failed;
    };
    if (archive.isEmpty())
        return fail(QCoreApplication::translate("WorldInstall", "没有可以安装的压缩包：先生成数据包"));
    if (!offered(world))
        return fail(QCoreApplication::translate("WorldInstall", "无法安装到存档“%1”（%2）：%3")
                        .arg(worldName(world), shown(world.folder), world.verdictReason));
    const auto plan = worlds::planInstall(archive, world.folder, m_state.baseFolder);
    if (!plan)
        return fail(QCoreApplication::translate("WorldInstall", "无法安装到存档“%1”（%2）：%3")
                        .arg(worldName(world), shown(world.folder), plan.error().message));
    for (const QString &question : installQuestions(plan.value(), world)) {
        if (!agree(question))
            return InstallOutcome::Declined;
    }
    const auto report = worlds::install(plan.value());
    if (!report)
        return fail(QCoreApplication::translate("WorldInstall", "无法安装到存档“%1”（%2）：%3")
                        .arg(worldName(world), shown(world.folder), report.error().message));
    m_statusView = shownPlainText(installedMessage(world, plan.value(), report.value()));
    m_installedArchive = report.value().installed;
    return InstallOutcome::Installed;
}

}  // namespace session
