#pragma once

#include "contracts/dictionary.h"
#include "contracts/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace session {
class Session;
}
namespace worlds {
struct World;
}

// The command line's tokens as the form's clicks, on the session the window
// uses too: no window, no display.
namespace cli {

struct Token {
    bool generate = false;  // the generate button; else the option of the code
    int code = 0;
};

struct Invocation {
    bool help = false;
    bool version = false;
    QString reportPath;  // empty: no report
    QList<Token> tokens;
    bool listCodes = false;   // --list, alone or with --json
    bool listWorlds = false;  // --list-worlds, alone or with --json
    bool json = false;
    QString installWorld;                         // --install WORLD; empty: no install
    bool yes = false;                             // --yes: agreed to what the install asks
    QString packLanguage = QStringLiteral("zh");  // --pack-language: the in-game texts'
};

// For --help, English or Chinese as the locale asks; ends in a line break.
QString helpText();
// What --help or --version prints.
QString answer(const Invocation &invocation);

// The arguments as the command line gives them, in the file-name encoding;
// an argument that the text cannot hold is a usage error.
Result<QStringList> decodeArguments(const QList<QByteArray> &arguments);

// Checks every argument before anything is clicked; the error is one line
// that ends with the usage.
Result<Invocation> parseArguments(const QStringList &arguments);

// Clicks the tokens in order. The result tells whether a generation was asked for.
bool run(session::Session &session, const QList<Token> &tokens);

// The worlds found, for --list-worlds: one line each with tab-separated
// fields, or with --json a JSON array of objects; ends in a line break.
QByteArray worldList(const QVector<worlds::World> &found, bool json);

// Every option code with its family, level, name and multiplier, then the
// forbidden combinations, for --list: tab-separated lines, or with --json one
// JSON object; ends in a line break. The names as the window shows them.
Result<QByteArray> codeList(const Dictionaries &dictionaries, bool json);

// {"cvqx", "mpqx", "selection_view", "status_view", "level_display", "checked"}
// as UTF-8 JSON, as the window would show them.
QByteArray report(const session::Session &session);
Status writeReport(const QString &path, const QByteArray &json);

}  // namespace cli
