#pragma once

#include "contracts/result.h"
#include "layout/packlayout.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// The game releases one archive serves, and the rules that turn the pack's
// 1.16 commands and files into the form each later release reads. Every rule
// is a row naming the data pack format of the release that brought it; a
// target range gets every rule up to its own format, in table order.
namespace generate::releases {

using layout::ReleaseRange;

// layout::kReleaseRanges, and the ranges of the overlays alone.
const QVector<ReleaseRange> &releaseRanges();
QVector<ReleaseRange> overlayRanges();

// The twin's range reads the tick through the rules up to its format.
inline constexpr int kTwinFormat = layout::format::k1_17;

// Modifier ids from 1.21 on: one per modifier UUID together with its
// attribute, taken from the name that the pack's `modifier add` lines give
// it. A removal names only the UUID, and the pack reuses a UUID on several
// attributes under different names, so both parts make the key.
class ModifierIds {
public:
    // Reads every `modifier add` line of a function text; fails on a UUID and
    // attribute that two lines give different names.
    Status read(const QString &functionText, const QString &fileName);
    // "common:qx_mob_health", or an empty string when no line adds it.
    QString idFor(const QString &uuid, const QString &attribute) const;
    // Equal for two sets of ids exactly when they give every modifier the same id.
    QByteArray key() const;

private:
    QHash<QString, QString> m_names;  // key: lower-case UUID, '|', attribute without namespace and prefix
    QHash<QString, QString> m_origins;
};

// One rule on command lines.
struct CommandRule {
    int format;          // first data pack format that needs it
    const char *name;    // what it changes, for messages and tests
    const char *needle;  // text every line it changes holds; the others skip it unread
    // Rewrites one line, already in the form of the ranges before `format`.
    Result<QString> (*apply)(const QString &line, const ModifierIds &ids);
};
const QVector<CommandRule> &commandRules();

// A command line as `format` reads it; comments and blank lines unchanged. A
// rule may turn one command into several, one line each ("\n" between them).
// With `from`, the line is already in the form of that format, and only the
// later rules apply.
Result<QString> convertLine(const QString &line, int format, const ModifierIds &ids, int from = 0);
// Every line of a function text; each keeps its own line break ("\n" or "\r\n").
Result<QString> convertFunction(const QString &text, int format, const ModifierIds &ids, int from = 0);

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
