#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace generate {

// An entry that is no file of the folder: its name in the archive, '/'
// between folders, and its bytes.
struct ArchiveFile {
    QString name;
    QByteArray bytes;
};

// The tool's own files in one folder, the base folder: wherever a walk meets
// that folder (through a link in the pack), the entries `isOwn` names are left
// out, so that no archive holds an earlier one, the lock or a temporary file.
struct OwnFiles {
    QString folder;
    std::function<bool(const QString &name)> isOwn;
};

// A file the walk of a folder finds: its entry name and its path.
struct FoundFile {
    QString name;
    QString path;
};

// The files packArchive would pack from dirpath with the same `skipped` and
// `own`, found by the same walk in the same order (links followed alike),
// those that `wanted` accepts by entry name; so that what is derived from
// them is derived from exactly what is packed.
Result<QVector<FoundFile>> listArchiveFiles(const QString &dirpath, const QStringList &skipped, const OwnFiles &own,
                                            const std::function<bool(const QString &name)> &wanted);

// Packs every file under dirpath into a new ZIP archive, then the added
// entries: written to a temporary file beside the archive and renamed over it
// only when complete, so a failure never leaves a broken archive in its place.
// The folders and files of dirpath itself that `skipped` names are not packed.
// The files of the folder in `read` (named as their entries) were read
// already: they are packed from those bytes, so that the archive holds what
// the caller derived its added entries from; one the walk no longer finds
// fails the packing. The files `own` names are left out.
// What a packing wrote: its entries, and how many of them were deflated (the
// others copy the compressed bytes of an earlier entry of the same content).
struct PackCounts {
    int entries = 0;
    int deflated = 0;
};

Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped = {},
                   const QVector<ArchiveFile> &added = {}, const QVector<ArchiveFile> &read = {},
                   const OwnFiles &own = {}, PackCounts *counts = nullptr);

}  // namespace generate
