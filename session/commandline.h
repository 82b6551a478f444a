#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the programs answer on the command line before anything else starts.
namespace commandline {

// Whether the command-line texts are English: the window would be shown in
// its English translation (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as
// gettext reads them). Otherwise they are Chinese, the window's own language.
bool englishMessages();

// "<program> <version>" and a line break.
QString versionText(const QString &program);

// oskenda's answer to --help or --version, which it gives without opening a
// window or reading a dictionary; none for any other command line, which is
// Qt's to read.
std::optional<QString> windowAnswer(int argc, char *argv[]);

}  // namespace commandline
