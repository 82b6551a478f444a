#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the programs answer on the command line before anything else starts.
namespace commandline {

// "<program> <version>" and a line break.
QString versionText(const QString &program);

// oskenda's answer to --help or --version, which it gives without opening a
// window or reading a dictionary; none for any other command line, which is
// Qt's to read.
std::optional<QString> windowAnswer(int argc, char *argv[]);

}  // namespace commandline
