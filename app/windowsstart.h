#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

// How the window starts on Windows, where no launcher prepares its folder.
// Installed, it works in Documents\Oskenda, seeded from the delivered files
// installed beside it; a portable copy (the zip, a build tree: the marker
// file kPortableMarker beside the program) works in the folder it is started
// in, as oskenda-cli always does.
namespace windowsstart {

inline const char kPortableMarker[] = "oskenda-portable.txt";

struct Folder {
    QString path;           // the base folder to load, with '/' separators
    bool portable = false;  // the folder it was started in
    QString error;          // why there is none: the file and the reason
    // For the player once the window shows: edited files kept, and where a
    // portable copy used earlier left its archives.
    QString notice;
};

// Call once the application object and its translation exist.
Folder prepareWorkingFolder();

// Installs the translation the Windows display language asks for: Chinese
// where that is Chinese or unknown, else its own where the program has one,
// else English. Returns the language, or empty for Chinese.
QString installDisplayLanguage(QApplication &app);

// Shows the notice, if any, over the window once it is up.
void showNotice(QWidget &window, const QString &notice);

}  // namespace windowsstart
