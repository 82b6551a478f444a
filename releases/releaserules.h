#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// The game releases one archive serves, and the rules that turn the pack's
// 1.16 commands and files into the form each later release reads. Every rule
// is a row naming the data pack format of the release that brought it; a
// target range gets every rule up to its own format, in table order.
namespace generate::releases {

// Releases that read this pack's commands alike, named by their first data
// pack format.
struct ReleaseRange {
    int format;
    int lastFormat;
    const char *releases;  // e.g. "1.21.2–1.21.4"
    const char *overlay;   // the overlay directory; nullptr where the range reads the base pack
};

// The base (1.16.2–1.16.5), the twin tick's range (1.17–1.20.4), then one
// range per overlay, oldest first.
const QVector<ReleaseRange> &releaseRanges();
QVector<ReleaseRange> overlayRanges();

// The last format of the old declaration: releases from 1.21.9 on read
// `min_format`/`max_format` above it, and refuse `supported_formats` there.
inline constexpr int kLastOldFormat = 81;
// The pack's `pack_format`: the lowest that 1.21.9 on accept beside a range
// reaching below 82; 1.16.2–1.19.4 read it as newer than themselves and load
// the pack all the same, 1.20–1.20.1 as their own.
inline constexpr int kPackFormat = 15;

// The pack's namespace, which holds the modifier ids from 1.21 on.
inline constexpr char kNamespace[] = "common";
// The 1.16 tick and its twin for 1.17–1.20.4, which reads `item replace`;
// a function tag with both as optional entries runs the one that loads.
inline constexpr char kTickFile[] = "tick.mcfunction";
inline constexpr char kTwinFile[] = "tick_1_17.mcfunction";
inline constexpr int kTwinFormat = 7;
// The tag, below the pack's folder, that calls whichever tick loads.
inline constexpr char kTickTagPath[] = "data/common/tags/functions/tick.json";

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

// A command line as `format` reads it; comments and blank lines unchanged.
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
