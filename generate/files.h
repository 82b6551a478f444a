#pragma once

#include "contracts/result.h"

#include <QString>

namespace generate {

// Creates or truncates the file and writes the text whole: UTF-8 without BOM,
// every '\n' written as CR LF. Never creates a folder.
Status writeTextFile(const QString &path, const QString &text);

// Packs every file under dirpath into a new ZIP archive at outFullName.
Status zipDir(const QString &dirpath, const QString &outFullName);

// zipDir into a temporary file beside the archive, renamed over it only when
// complete, so a failure never leaves a broken archive in its place.
Status packArchive(const QString &dirpath, const QString &archivePath);

}  // namespace generate
