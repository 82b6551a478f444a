#pragma once

#include <QString>
#include <QStringList>

// A player's working folder made from the delivered files, as oskenda-launch
// makes it on Linux; on Windows the window does this itself. A missing file
// is copied. A copy equal to the file as some released version delivered it
// was never edited, so it is replaced by the delivered one; an edited copy is
// kept, and named once after each upgrade that brings a new version of it.
// Files no version records (the function files every generation rewrites) are
// only copied when missing.
namespace workfolder {

struct Seeded {
    bool created = false;    // the folder did not exist before
    QStringList keptEdited;  // edited copies to name to the player, as paths in `work`
    QStringList replaced;    // unedited copies now the delivered version
    QString error;           // empty, or the file and the reason the folder could not be prepared
};

// `delivered`: the delivered files' folder; `released`: the manifest of every
// released version's checksums ("VERSION SHA256 PATH" lines); `work`: the
// working folder. The folder's record of the last start is `kSeenFile` in it.
Seeded seed(const QString &delivered, const QString &released, const QString &work);

// Shared with oskenda-launch, so both name an edited file only once.
inline const char kSeenFile[] = ".oskenda-launch.sha256";

}  // namespace workfolder
