#pragma once

#include "contracts/dictionary.h"
#include "contracts/number.h"
#include "contracts/result.h"
#include "contracts/selection.h"
#include "functions/functiontext.h"
#include "functions/packtext.h"
#include "output/files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where a generation reads and writes below the base folder, what it names
// the archive, and what it tells the user at the end.
namespace generate {

// The template pack that is packed, function files included.
QString templatePackFolder(const QString &baseFolder);

// Packs the template pack into the archive with every overlay's copy derived
// anew from the pack's files as they now are; an overlay folder standing in
// the pack is left out. A pack.mcmeta that does not declare the overlays, or
// a file the release rules cannot convert, fails before the archive is begun.
// Each file is read, its copies made and all of them deflated, then dropped,
// so that memory follows the largest file, not the pack; the archive packs
// those bytes (a function file is read once before, for the modifier names,
// and must read the same). `derived`, when given, is called before the
// archive is begun (the tests change the pack there).
// The identity file is written into the folder from the files read, before the
// archive is begun (its path below the pack goes to `written`, when given):
// the folder and the archive hold the same one. With `translate`, the
// archive's function files, base and every copy, speak the pack's language;
// the folder's files stay as they are. With a batch (empty until then), the
// identity is renamed into place before the walk, which must find it, but
// synced only with the archive, whose complete temporary is left in the batch
// too: the caller's commit makes both durable in one wait, then renames the
// archive.
Status packTemplatePack(const QString &packFolder, const QString &archivePath,
                        const std::function<void()> &derived = {}, QStringList *written = nullptr,
                        const PackTextTranslation &translate = {}, FileBatch *batch = nullptr);

// "Oskenda" + the level's truncated integer + "by_Velmaro.zip": 13.5 gives
// "Oskenda13by_Velmaro.zip".
QString archiveName(const Number &level);
// Whether a file name is one archiveName gives (any integer level).
bool isArchiveName(const QString &name);
QString archivePath(const QString &baseFolder, const Number &level);

// "生成成功!\n您的合约等级为" + the level as the selection shows it.
QString successMessage(const Number &level);
// "生成失败：" + the error's message.
QString failureMessage(const Error &error);

// How long a generation waits for another one in its base folder to end.
constexpr int kLockWaitSeconds = 5;

// What the caller of a generation takes part in.
struct GenerationHooks {
    // Every trace line, in order: each function file's, and each level computed.
    std::function<void(const QString &line)> trace;
    // Under hardcore, once the first-load text is fixed and before it is
    // written: the caller chooses the hard difficulty in the selection that
    // the generation reads (the window clicks the option, and pauses).
    std::function<void()> forceHardDifficulty;
    // The pack's language, when it is not the texts' own: the four files
    // written and the archive's function files speak it.
    PackTextTranslation packText;
};

struct GenerationOutcome {
    Number level;         // as the success message shows it
    QStringList written;  // the files written, below the base folder, in order
    QString archive;      // the archive's path
};

// One generation in a base folder, from its first file to the archive's
// rename. For its lifetime it holds the folder's lock, so that generations in
// one folder (two windows, a window and the command line) follow one another
// instead of mixing their files; it releases the lock when destroyed.
class Generation {
public:
    // Waits up to kLockWaitSeconds for a generation running in the folder;
    // then fails, naming it. A lock file that no running process holds (a
    // killed run's, an emptied one) is taken over. Once the lock is held,
    // removes the temporary archives and lock files that killed generations left.
    static Result<std::unique_ptr<Generation>> begin(const QString &baseFolder);

    // The whole sequence, for a selection free of conflicts: the chat,
    // dragon, first-load and tick functions written in that order, then the
    // template pack packed into the archive named after the level, its
    // identity file written on the way. The
    // selection is read as it stands at each step, so the tick sees what
    // forceHardDifficulty chose.
    static Result<GenerationOutcome> run(const QString &baseFolder, const Selection &selection,
                                         const Dictionaries &dictionaries, const GenerationHooks &hooks);

    // One function file written alone, under the folder's lock.
    static Status writeAlone(const QString &baseFolder, const Result<FunctionText> &function);

    // Every file a generation writes goes through here, so that each is
    // written under the lock and replaced whole or not at all: written to its
    // temporary now, made durable and renamed by commitFiles.
    Status writeFile(const QString &path, const QString &text);
    // Writes the function file whole by the file conventions, and for the tick
    // its twin for 1.17–1.20.4 beside it. The folders must exist: the
    // template pack has them.
    Status writeFunction(const FunctionText &function, QStringList *written = nullptr);
    // Makes the files written so far durable, all at once, then renames each
    // over its target; until then every target stands as it was.
    Status commitFiles();

    Generation(const Generation &) = delete;
    Generation &operator=(const Generation &) = delete;

private:
    explicit Generation(const QString &baseFolder);

    QString m_baseFolder;
    LockFile m_lock;
    FileBatch m_files;
};

}  // namespace generate
