#pragma once

#include "contracts/result.h"
#include "layout/packlayout.h"
#include "releases/modifierids.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The game releases one archive serves, and the rules that turn the pack's
// 1.16 commands and files into the form each later release reads. Every rule
// is a row naming the data pack format of the release that brought it; a
// target range gets every rule up to its own format, in table order. The
// command rules are in commandrules.cpp, the file rules in filerules.cpp.
namespace generate::releases {

using layout::ReleaseRange;

// layout::kReleaseRanges, and the ranges of the overlays alone.
const QVector<ReleaseRange> &releaseRanges();
QVector<ReleaseRange> overlayRanges();

// The twin's range reads the tick through the rules up to its format.
inline constexpr int kTwinFormat = layout::format::k1_17;

// One rule on command lines.
struct CommandRule {
    int format;          // first data pack format that needs it
    const char *name;    // what it changes, for messages and tests
    const char *needle;  // text every line it changes holds; the others skip it unread
    // Rewrites one line, already in the form of the ranges before `format`.
    Result<QString> (*apply)(const QString &line, const ModifierIds &ids);
};
const QVector<CommandRule> &commandRules();

// One rule on whole files. A function file's lines go through the command
// rules first, then the file rules that name it.
struct FileRule {
    int format;        // first data pack format that needs it
    const char *name;  // what it changes, for messages and tests
    // The files it changes, by their 1.16 path below the pack: one file, or
    // with a trailing '/' every file below that folder; '*' is one folder's
    // name (a namespace).
    const char *files;
    const char *value;  // what it puts in: a folder's new path, a tag's new entry
    // The new path, from the 1.16 one; nullptr keeps the path.
    QString (*rename)(const QString &path, const FileRule &rule);
    // The new bytes, from those of the ranges before `format`; nullptr keeps them.
    Result<QByteArray> (*rewrite)(const QByteArray &bytes, const FileRule &rule);
};
const QVector<FileRule> &fileRules();
// Whether `rule` names the file of this 1.16 path.
bool appliesTo(const FileRule &rule, const QString &path);

// A command line as `format` reads it; comments and blank lines unchanged. A
// rule may turn one command into several, one line each ("\n" between them).
// With `from`, the line is already in the form of that format, and only the
// later rules apply.
Result<QString> convertLine(const QString &line, int format, const ModifierIds &ids, int from = 0);
// Every line of a function text, split where the game's reader splits it; each
// keeps its own line break ("\n", "\r\n" or a lone "\r"). convertFile keeps
// every byte of the lines it does not rewrite.
Result<QString> convertFunction(const QString &text, int format, const ModifierIds &ids, int from = 0);

// convertFunction on the bytes of one piece of a function file that begins
// at a line: its first line is number `firstLine` of the file, and only at
// the file's start is a byte-order mark kept apart. A file cut after a "\n"
// converts piece by piece to exactly what it converts to whole.
Result<QByteArray> convertFunctionPiece(const QByteArray &bytes, int format, const ModifierIds &ids, int from,
                                        int firstLine, bool fileStart);
// Whether convertFile changes the file's bytes by its lines alone (a function
// file no file rule rewrites), so that it may be converted piece by piece.
bool convertsByPieces(const QString &path);

// A file of the pack below its folder ("data/common/functions/tick.mcfunction")
// as `format` reads it: its path, and its text. With `from`, the bytes are
// already those of that format; the path is always the 1.16 one.
struct PackFile {
    QString path;
    QByteArray bytes;
};
Result<PackFile> convertFile(const PackFile &file, int format, const ModifierIds &ids, int from = 0);

// The path of a file below the pack's folder in the overlay of `range`.
QString overlayPath(const QString &path, const ReleaseRange &range);

}  // namespace generate::releases
