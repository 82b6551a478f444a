#include "generate/generation.h"

#include "contracts/numberforms.h"
#include "generate/files.h"
#include "generate/overlays.h"

#include <QDir>

namespace generate {

namespace {

QString below(const QString &baseFolder, const QString &relative)
{
    return QDir::cleanPath(baseFolder + QLatin1Char('/') + relative);
}

}  // namespace

QString templatePackFolder(const QString &baseFolder)
{
    return below(baseFolder, QStringLiteral("workspace/datapack"));
}

QString functionFilePath(const QString &baseFolder, const QString &fileName)
{
    return below(baseFolder, QStringLiteral("workspace/datapack/data/common/functions/") + fileName);
}

Status writeFunctionFiles(const QString &baseFolder, const FunctionText &function)
{
    const Status written = writeTextFile(functionFilePath(baseFolder, function.fileName), function.text);
    if (!written)
        return written;
    const auto derived = releases::derivedFiles(
        {releases::PackFile{QStringLiteral("data/common/functions/") + function.fileName, function.text.toUtf8()}});
    if (!derived)
        return derived.error();
    const QString pack = templatePackFolder(baseFolder);
    for (const releases::PackFile &file : derived.value()) {
        const Status copy = writeTextFile(below(pack, file.path), QString::fromUtf8(file.bytes));
        if (!copy)
            return copy;
    }
    return success();
}

QString archiveName(const Number &level)
{
    return QStringLiteral("Oskenda") + numberforms::truncatedInteger(level) + QStringLiteral("by_Velmaro.zip");
}

QString archivePath(const QString &baseFolder, const Number &level)
{
    return below(baseFolder, archiveName(level));
}

QString successMessage(const Number &level)
{
    return QStringLiteral("生成成功!\n您的合约等级为") + numberforms::levelText(level);
}

QString failureMessage(const Error &error)
{
    return QStringLiteral("生成失败：") + error.message;
}

}  // namespace generate
