#include "windowsstart.h"

#include "output/workfolder.h"
#include "session/translation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

namespace windowsstart {

namespace {

// Where a portable copy last worked, so that the installed program can name it.
QSettings &settings()
{
    static QSettings store(QStringLiteral("Velmaro"), QStringLiteral("Oskenda"));
    return store;
}
const QString kPortableFolderKey = QStringLiteral("portableFolder");

// The shell's own Documents, wherever the player or OneDrive moved it.
QString documentsFolder()
{
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path);
    QString folder;
    if (SUCCEEDED(result))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}

QString currentFolder()
{
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(length, L'\0');
    if (length == 0 || GetCurrentDirectoryW(length, cwd.data()) != length - 1)
        return QString();
    cwd.resize(length - 1);
    return QDir::fromNativeSeparators(QString::fromStdWString(cwd));
}

}  // namespace

Folder prepareWorkingFolder()
{
    Folder folder;
    const QDir program(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(program.filePath(QLatin1String(kPortableMarker)))) {
        folder.portable = true;
        folder.path = currentFolder();
        if (folder.path.isEmpty())
            folder.error = QCoreApplication::translate("windowsstart", "无法确定当前文件夹");
        else
            settings().setValue(kPortableFolderKey, QDir::toNativeSeparators(folder.path));
        return folder;
    }
    const QString documents = documentsFolder();
    if (documents.isEmpty()) {
        folder.error =
            QCoreApplication::translate("windowsstart", "Windows 没有给出“文档”文件夹的位置，无法建立工作文件夹");
        return folder;
    }
    folder.path = documents + QStringLiteral("/Oskenda");
    const workfolder::Seeded seeded =
        workfolder::seed(program.filePath(QStringLiteral("delivered")),
                         program.filePath(QStringLiteral("delivered.sha256")), folder.path);
    if (!seeded.error.isEmpty()) {
        folder.error = QCoreApplication::translate("windowsstart", "工作文件夹 %1 未能准备完整：%2")
                           .arg(QDir::toNativeSeparators(folder.path), seeded.error);
        return folder;
    }
    QStringList lines;
    if (seeded.created) {
        lines << QCoreApplication::translate("windowsstart", "已建立工作文件夹 %1，生成的数据包压缩文件保存在这里。")
                     .arg(QDir::toNativeSeparators(folder.path));
        const QString earlier = settings().value(kPortableFolderKey).toString();
        if (!earlier.isEmpty() && QFileInfo(earlier).isDir())
            lines << QCoreApplication::translate(
                         "windowsstart",
                         "你以前用的便携版在 %1：那里的压缩包和你改动过的文件还在原处，需要的话把它们复制到 %2。")
                         .arg(earlier, QDir::toNativeSeparators(folder.path));
        if (lines.size() == 1)
            lines.clear();
    }
    for (const QString &kept : seeded.keptEdited)
        lines << QCoreApplication::translate(
                     "windowsstart",
                     "保留了你改动过的 %1（它是较早版本的文件）；新版本在 %2：要换用它，删除你的文件后重新启动。")
                     .arg(QDir::toNativeSeparators(kept),
                          QDir::toNativeSeparators(program.filePath(QStringLiteral("delivered/"))
                                                   + QDir(folder.path).relativeFilePath(kept)));
    folder.notice = lines.join(QStringLiteral("\n\n"));
    return folder;
}

QString installDisplayLanguage(QApplication &app)
{
    const LANGID language = GetUserDefaultUILanguage();
    const WORD primary = PRIMARYLANGID(language);
    if (primary == LANG_CHINESE || primary == LANG_NEUTRAL || primary == LANG_INVARIANT)
        return QString();
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    QString chosen;
    if (LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        chosen = chooseTranslation(QStringLiteral("windows"), {QString::fromWCharArray(name)}, builtInTranslations());
    if (chosen.isEmpty())
        chosen = QStringLiteral("en");
    QTranslator *translator = loadTranslation(chosen, &app);
    if (!translator || !QCoreApplication::installTranslator(translator))
        return QString();
    return chosen;
}

void showNotice(QWidget &window, const QString &notice)
{
    if (notice.isEmpty())
        return;
    QTimer::singleShot(0, &window, [&window, notice] {
        QMessageBox::information(&window, QCoreApplication::translate("windowsstart", "工作文件夹"), notice);
    });
}

}  // namespace windowsstart
