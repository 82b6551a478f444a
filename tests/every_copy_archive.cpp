// Packs a pack folder as the archive held it while each overlay had a full
// copy of every file for its own range alone: the reference release_views.py
// compares each release's view of a generated archive with.
//
//     every_copy_archive PACK_FOLDER ARCHIVE [PACK_LANGUAGE]
//
// With a pack language, the function files speak it as a generation's do.
#include "functions/packtext.h"
#include "output/archive.h"
#include "releases/overlays.h"
#include "session/translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace releases = generate::releases;

namespace {

int failed(const QString &message)
{
    QTextStream(stderr) << "every_copy_archive: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4)
        return failed(QStringLiteral("usage: every_copy_archive PACK_FOLDER ARCHIVE [PACK_LANGUAGE]"));
    generate::PackTextTranslation translate;
    std::unique_ptr<QTranslator> translator;
    if (args.size() == 4 && args.at(3) != packLanguages().constFirst()) {
        translator.reset(loadTranslation(args.at(3), nullptr));
        if (!translator)
            return failed(QStringLiteral("no translation into ") + args.at(3));
        translate = [&translator](const QString &text) {
            return translator->translate("PackText", text.toUtf8().constData());
        };
    }
    const QString pack = args.at(1);
    QFile meta(pack + QStringLiteral("/pack.mcmeta"));
    if (!meta.open(QIODevice::ReadOnly))
        return failed(meta.errorString());
    const auto packMeta = releases::packMetaFor(meta.readAll(), meta.fileName(), releases::Copies::Every);
    if (!packMeta)
        return failed(packMeta.error().message);
    QStringList skipped = releases::overlayFolders() << QStringLiteral("pack.mcmeta");
    const auto found = generate::listArchiveFiles(pack, skipped, {}, releases::isBaseFile);
    if (!found)
        return failed(found.error().message);
    QVector<releases::PackFile> base;
    for (const generate::FoundFile &file : found.value()) {
        auto bytes = releases::readBaseFile(file.path);
        if (!bytes)
            return failed(bytes.error().message);
        base << releases::PackFile{file.name,
                                   file.name.endsWith(QLatin1String(".mcfunction"))
                                       ? generate::translatedFunctionBytes(bytes.value(), translate)
                                       : bytes.value()};
    }
    std::sort(base.begin(), base.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
    const auto overlays = releases::overlayFiles(pack, base, releases::Copies::Every);
    if (!overlays)
        return failed(overlays.error().message);
    QVector<generate::ArchiveFile> added{
        {QStringLiteral("pack.mcmeta"), generate::translatedFunctionBytes(packMeta.value(), translate)}};
    for (const releases::PackFile &file : overlays.value())
        added << generate::ArchiveFile{file.path, file.bytes};
    QVector<generate::ArchiveFile> read;
    for (const releases::PackFile &file : base)
        read << generate::ArchiveFile{file.path, file.bytes};
    const Status packed = generate::packArchive(pack, args.at(2), skipped, added, read);
    return packed ? 0 : failed(packed.error().message);
}
