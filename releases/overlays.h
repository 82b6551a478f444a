#pragma once

#include "contracts/result.h"
#include "releases/releaserules.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The files one archive needs for the releases after 1.16, derived from the
// 1.16 files by the release rules: the twin tick beside the base, and each
// overlay's copy of every file. A generation derives them from the files it
// writes; the template pack's own are derived from its folder.
namespace generate::releases {

// From base files (paths below the pack folder): the twin when the tick is
// among them, then every overlay's copy of each file and of the twin.
Result<QVector<PackFile>> derivedFiles(const QVector<PackFile> &base);

// The files below data/ of a pack folder, the derived ones left out, sorted by path.
Result<QVector<PackFile>> readBaseFiles(const QString &packFolder);

// A function file's path below the pack folder, as 1.16 reads it.
QString functionPath(const QString &fileName);

// Whether a path below the pack folder is derived (the twin, or in an overlay).
bool isDerived(const QString &path);

// What pack.mcmeta must declare for the overlays to apply; empty when it does.
QStringList packMetaProblems(const QByteArray &packMeta);

}  // namespace generate::releases
