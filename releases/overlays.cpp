#include "releases/overlays.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace generate::releases {

namespace {

QString twinPath()
{
    return functionPath(QLatin1String(kTwinFile));
}

}  // namespace

QString functionPath(const QString &fileName)
{
    return QStringLiteral("data/common/functions/") + fileName;
}

bool isDerived(const QString &path)
{
    if (path == twinPath())
        return true;
    for (const ReleaseRange &range : overlayRanges()) {
        if (path.startsWith(QLatin1String(range.overlay) + QLatin1Char('/')))
            return true;
    }
    return false;
}

Result<QVector<PackFile>> derivedFiles(const QVector<PackFile> &base)
{
    ModifierIds ids;
    for (const PackFile &file : base) {
        if (!file.path.endsWith(QLatin1String(".mcfunction")))
            continue;
        const Status read = ids.read(QString::fromUtf8(file.bytes), file.path);
        if (!read)
            return read.error();
    }

    QVector<PackFile> sources = base;
    QVector<PackFile> derived;
    for (const PackFile &file : base) {
        if (file.path != functionPath(QLatin1String(kTickFile)))
            continue;
        auto twin = convertFile(file, kTwinFormat, ids);
        if (!twin)
            return twin.error();
        twin.value().path = twinPath();
        derived << twin.value();
        sources << twin.value();
    }
    // Each range from the one before it: the rules of the earlier ranges are done once.
    QVector<PackFile> previous = sources;
    int from = 0;
    for (const ReleaseRange &range : overlayRanges()) {
        for (int i = 0; i < sources.size(); ++i) {
            auto copy = convertFile(PackFile{sources.at(i).path, previous.at(i).bytes}, range.format, ids,
                                    sources.at(i).path == twinPath() ? qMax(from, kTwinFormat) : from);
            if (!copy)
                return Error{QStringLiteral("%1（%2）").arg(copy.error().message, QLatin1String(range.releases))};
            previous[i].bytes = copy.value().bytes;
            copy.value().path = overlayPath(sources.at(i).path, range);
            derived << copy.value();
        }
        from = range.format;
    }
    return derived;
}

Result<QVector<PackFile>> readBaseFiles(const QString &packFolder)
{
    QVector<PackFile> files;
    const QString data = packFolder + QStringLiteral("/data");
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(packFolder.size() + 1);
        if (isDerived(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Error{QStringLiteral("无法读取文件 \"%1\"：%2").arg(path, file.errorString())};
        files << PackFile{relative, file.readAll()};
    }
    std::sort(files.begin(), files.end(), [](const PackFile &a, const PackFile &b) { return a.path < b.path; });
    return files;
}

QStringList packMetaProblems(const QByteArray &packMeta)
{
    QStringList problems;
    const QJsonObject pack = QJsonDocument::fromJson(packMeta).object().value(QLatin1String("pack")).toObject();
    const QVector<ReleaseRange> &ranges = releaseRanges();
    const QJsonArray supported{ranges.first().format, ranges.last().lastFormat};
    if (pack.value(QLatin1String("pack_format")).toInt() != ranges.first().format)
        problems << QStringLiteral("pack.pack_format 应为 %1").arg(ranges.first().format);
    if (pack.value(QLatin1String("supported_formats")).toArray() != supported)
        problems << QStringLiteral("pack.supported_formats 应为 [%1, %2]")
                        .arg(supported.at(0).toInt())
                        .arg(supported.at(1).toInt());

    QJsonArray entries;
    for (const ReleaseRange &range : overlayRanges()) {
        entries << QJsonObject{{QStringLiteral("formats"), QJsonArray{range.format, range.lastFormat}},
                               {QStringLiteral("directory"), QLatin1String(range.overlay)}};
    }
    const QJsonArray declared = QJsonDocument::fromJson(packMeta)
                                    .object()
                                    .value(QLatin1String("overlays"))
                                    .toObject()
                                    .value(QLatin1String("entries"))
                                    .toArray();
    if (declared != entries) {
        problems << QStringLiteral("overlays.entries 应为 %1")
                        .arg(QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
    }
    return problems;
}

}  // namespace generate::releases
