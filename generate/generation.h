#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "generate/functions.h"

#include <QString>

// Where a generation reads and writes below the base folder, what it names
// the archive, and what it tells the user at the end.
namespace generate {

// The template pack that is packed, function files included.
QString templatePackFolder(const QString &baseFolder);
// A generated function file, e.g. "qx.mcfunction", inside the template pack.
QString functionFilePath(const QString &baseFolder, const QString &fileName);

// Writes the function file, then its copies for the releases after 1.16 that
// the release rules derive from it (for the tick, its twin too), each whole
// by the file conventions. The folders must exist: the template pack has them.
Status writeFunctionFiles(const QString &baseFolder, const FunctionText &function);

// "Oskenda" + the level's truncated integer + "by_Velmaro.zip": 13.5 gives
// "Oskenda13by_Velmaro.zip".
QString archiveName(const Number &level);
QString archivePath(const QString &baseFolder, const Number &level);

// "生成成功!\n您的合约等级为" + the level as the selection shows it.
QString successMessage(const Number &level);
// "生成失败：" + the error's message.
QString failureMessage(const Error &error);

}  // namespace generate
