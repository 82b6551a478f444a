// Keeps the template pack's one derived file, the twin tick, derived from its
// 1.16 tick with the rules a generation uses, and removes overlay trees, which
// generations derive into the archive alone; --check only tells what would
// change, and fails if anything would.
//
//   oskenda-overlays [--check] PACK_FOLDER
#include "releases/overlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace {

using generate::releases::PackFile;

void say(FILE *to, const QString &line)
{
    std::fprintf(to, "%s\n", line.toUtf8().constData());
}

// Derived files on disk, by path below the pack folder.
QSet<QString> derivedOnDisk(const QString &packFolder)
{
    QSet<QString> paths;
    QDirIterator it(packFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = it.next().mid(packFolder.size() + 1);
        if (generate::releases::isDerived(relative))
            paths.insert(relative);
    }
    return paths;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    if (arguments.size() != 1) {
        say(stderr, QStringLiteral("用法：oskenda-overlays [--check] PACK_FOLDER"));
        return 2;
    }
    const QString pack = QDir::cleanPath(arguments.first());

    QFile meta(pack + QStringLiteral("/pack.mcmeta"));
    if (!meta.open(QIODevice::ReadOnly)) {
        say(stderr, QStringLiteral("无法读取 %1：%2").arg(meta.fileName(), meta.errorString()));
        return 2;
    }
    const QByteArray metaBytes = meta.readAll();
    if (meta.error() != QFileDevice::NoError) {
        say(stderr, QStringLiteral("无法读取 %1：%2").arg(meta.fileName(), meta.errorString()));
        return 2;
    }
    const QStringList metaProblems = generate::releases::packMetaProblems(metaBytes);
    for (const QString &problem : metaProblems)
        say(stderr, QStringLiteral("%1：%2").arg(meta.fileName(), problem));

    auto base = generate::releases::readBaseFiles(pack);
    if (!base) {
        say(stderr, base.error().message);
        return 2;
    }
    QVector<PackFile> twins;
    for (const PackFile &file : base.value()) {
        if (!generate::releases::isTick(file.path))
            continue;
        auto twin = generate::releases::twinOf(file);
        if (!twin) {
            say(stderr, twin.error().message);
            return 2;
        }
        twins << twin.value();
    }

    QSet<QString> stale = derivedOnDisk(pack);
    int changed = 0;
    for (const PackFile &file : twins) {
        stale.remove(file.path);
        const QString path = pack + QLatin1Char('/') + file.path;
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == file.bytes)
            continue;
        ++changed;
        if (check) {
            say(stderr, QStringLiteral("%1: would change").arg(file.path));
            continue;
        }
        QSaveFile out(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !out.open(QIODevice::WriteOnly)
            || out.write(file.bytes) != file.bytes.size() || !out.commit()) {
            say(stderr, QStringLiteral("无法写入 %1：%2").arg(path, out.errorString()));
            return 2;
        }
    }
    for (const QString &path : stale) {
        ++changed;
        if (check)
            say(stderr, QStringLiteral("%1: derived from nothing any more").arg(path));
        else if (!QFile::remove(pack + QLatin1Char('/') + path))
            say(stderr, QStringLiteral("无法删除 %1").arg(path));
    }
    if (check && changed > 0)
        say(stderr, QStringLiteral("%1 derived files are out of date: run oskenda-overlays %2").arg(changed).arg(pack));
    else if (!check)
        say(stdout, QStringLiteral("%1 derived files, %2 written or removed").arg(twins.size()).arg(changed));
    return (check && changed > 0) || !metaProblems.isEmpty() ? 1 : 0;
}
