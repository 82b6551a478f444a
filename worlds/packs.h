#pragma once

#include "contracts/result.h"

#include <QString>
#include <QVector>

// Packs of this tool in a world's datapacks folder, known by their content
// (pack.mcmeta and namespace), whatever their name, archive or folder.
namespace worlds {

struct PackOfThisTool {
    QString name;         // the entry's name in datapacks/ ("Oskenda13by_Velmaro.zip", a renamed copy, a folder)
    QString path;         // its full path
    bool folder = false;  // an unpacked pack
    // Named as this tool names its archives but no zip that could be read
    // (a copy cut short, a damaged download): the game loads none of it, and
    // it is taken out and kept like the others so that nothing of ours is
    // left half there. `reason` says what is wrong with it.
    bool damaged = false;
    QString reason;
};

// Every pack of this tool in the folder, sorted by name; empty where there
// is none or the folder cannot be listed.
QVector<PackOfThisTool> packsOfThisTool(const QString &datapacksFolder);

// Whether the zip or the folder at the path is a pack of this tool: true or
// false, or why it could not be read (a zip that is damaged is simply no pack
// of ours: false).
Result<bool> isPackOfThisTool(const QString &path);

}  // namespace worlds
