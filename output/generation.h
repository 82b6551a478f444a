#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "functions/functions.h"
#include "functions/functiontext.h"
#include "output/files.h"

#include <QString>

#include <memory>

// Where a generation reads and writes below the base folder, what it names
// the archive, and what it tells the user at the end.
namespace generate {

// The template pack that is packed, function files included.
QString templatePackFolder(const QString &baseFolder);
// A generated function file, e.g. "qx.mcfunction", inside the template pack.
QString functionFilePath(const QString &baseFolder, const QString &fileName);

// "Oskenda" + the level's truncated integer + "by_Velmaro.zip": 13.5 gives
// "Oskenda13by_Velmaro.zip".
QString archiveName(const Number &level);
QString archivePath(const QString &baseFolder, const Number &level);

// "生成成功!\n您的合约等级为" + the level as the selection shows it.
QString successMessage(const Number &level);
// "生成失败：" + the error's message.
QString failureMessage(const Error &error);

// A generation that ran out of memory.
Error outOfMemory();
// A function file written while no generation holds the folder.
Error noGenerationRunning();

// How long a generation waits for another one in its base folder to end.
constexpr int kLockWaitSeconds = 5;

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

    // Every file a generation writes goes through here, so that each is
    // written under the lock and replaced whole or not at all.
    Status writeFile(const QString &path, const QString &text);
    // Writes the function file, then its copies for the releases after 1.16
    // that the release rules derive from it (for the tick, its twin too),
    // each whole by the file conventions. The folders must exist: the
    // template pack has them.
    Status writeFunction(const FunctionText &function);

    Generation(const Generation &) = delete;
    Generation &operator=(const Generation &) = delete;

private:
    explicit Generation(const QString &baseFolder);

    QString m_baseFolder;
    LockFile m_lock;
};

}  // namespace generate
