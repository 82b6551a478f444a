#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace generate {

// An entry that is no file of the folder: its name in the archive, '/'
// between folders, and its bytes.
struct ArchiveFile {
    QString name;
    QByteArray bytes;
};

// Packs every file under dirpath into a new ZIP archive, then the added
// entries: written to a temporary file beside the archive and renamed over it
// only when complete, so a failure never leaves a broken archive in its place.
// The folders and files of dirpath itself that `skipped` names are not packed.
// The files of the folder in `read` (named as their entries) were read
// already: they are packed from those bytes, so that the archive holds what
// the caller derived its added entries from; one the walk no longer finds
// fails the packing.
Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped = {},
                   const QVector<ArchiveFile> &added = {}, const QVector<ArchiveFile> &read = {});

}  // namespace generate
