#pragma once

#include "contracts/result.h"
#include "functions/packtext.h"
#include "output/archive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace generate {

// What the archive packs of the files the release rules read.
struct PackContents {
    QVector<DeflatedFile> read;  // the base files as read, under their names
    // The overlays' copies, in the archive's order: each a base file's copy
    // in one overlay (of releases::overlayRanges()), named by addedFiles.
    struct Copy {
        QString source;
        int range;
        int content;
    };
    std::vector<Copy> added;
    QByteArray identity;  // the identity file's bytes (in `read` too)
};

// The copies as the archive names them: a copy stands at its base file's
// path in its overlay.
AddedFiles addedFiles(const PackContents &contents);

// Reads the base files of the pack folder that the archive's walk finds (with
// `skipped` and `own`), translated where `translate` says, makes the
// overlays' copies and the identity, and deflates each distinct content into
// `contents`. Files go through a pool of threads side by side, a function
// file in pieces cut after a line, so that no file is held whole and memory
// follows the pieces in flight, not the pack; what comes back is taken in
// the order of the files' UTF-8 names.
Status deflatePackContents(const QString &packFolder, const QStringList &skipped, const OwnFiles &own,
                           const PackTextTranslation &translate, DeflatedContents &contents, PackContents &out);

}  // namespace generate
