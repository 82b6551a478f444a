#pragma once

#include "contracts/result.h"

#include <QString>

namespace generate {

// Packs every file under dirpath into a new ZIP archive: written to a
// temporary file beside the archive and renamed over it only when complete,
// so a failure never leaves a broken archive in its place.
Status packArchive(const QString &dirpath, const QString &archivePath);

}  // namespace generate
