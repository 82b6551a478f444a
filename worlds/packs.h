#pragma once

#include <QString>
#include <QVector>

// Packs of this tool in a world's datapacks folder, known by their content
// (pack.mcmeta and namespace), whatever their name, archive or folder.
namespace worlds {

struct PackOfThisTool {
    QString name;         // the entry's name in datapacks/ ("Oskenda13by_Velmaro.zip", a renamed copy, a folder)
    QString path;         // its full path
    bool folder = false;  // an unpacked pack
};

// Every pack of this tool in the folder; empty where there is none or the
// folder cannot be listed.
QVector<PackOfThisTool> packsOfThisTool(const QString &datapacksFolder);

}  // namespace worlds
