#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Named Binary Tag, the game's format for level.dat: only what a world's
// listing needs is kept, and every read is bounded.
namespace worlds {

// A level.dat read to the values the listing shows. Absent values keep their
// defaults.
struct LevelData {
    QString levelName;          // Data.LevelName
    qint64 lastPlayed = 0;      // Data.LastPlayed, ms since the epoch
    QString versionName;        // Data.Version.Name; absent before 1.9
    int dataVersion = -1;       // Data.DataVersion; -1 when absent
    bool hardcore = false;      // Data.hardcore; from 26.1 on Data.difficulty_settings.hardcore
    QStringList enabledPacks;   // Data.DataPacks.Enabled
    QStringList disabledPacks;  // Data.DataPacks.Disabled
};

// Reads gzip-compressed level.dat bytes. Fails with the reason (truncated,
// not NBT, too large, too deep) and never reads past the bounds.
// Bedrock's level.dat (an 8-byte little-endian header) is its own reason.
enum class LevelReadFailure { None, Bedrock, Damaged };
struct LevelRead {
    LevelReadFailure failure = LevelReadFailure::None;
    QString reason;  // when failure != None: a sentence for the player
    LevelData data;
};
LevelRead readLevelData(const QByteArray &fileBytes);
// The same, its reasons naming the file read (level.dat_old, a path).
LevelRead readLevelData(const QByteArray &fileBytes, const QString &fileName);

// A level.dat is a few KB; what inflates beyond this is refused as it inflates.
inline constexpr qint64 kMaxInflatedLevelBytes = 64 << 20;
// Deeper nesting than any level.dat holds; refused, never recursed into.
inline constexpr int kMaxNbtDepth = 512;

}  // namespace worlds
