#pragma once

#include "contracts/result.h"
#include "releases/modifierids.h"
#include "releases/releaserules.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

// The files one archive needs for the releases after 1.16, derived from the
// 1.16 files by the release rules: the twin tick beside the base, and each
// overlay's copy of every file. A generation derives them from the files it
// writes; the template pack's own are derived from its folder.
namespace generate::releases {

// The tick as 1.17–1.20.4 read it, under the twin's path.
Result<PackFile> twinOf(const PackFile &tick);
// Whether a path below the pack folder is the 1.16 tick's.
bool isTick(const QString &path);

// From base files (paths below the pack folder): the twin when the tick is
// among them, then every overlay's copy of each file and of the twin.
Result<QVector<PackFile>> derivedFiles(const QVector<PackFile> &base);

// The files below data/ of a pack folder that the rules read or move (function
// files, JSON, files in folders that 1.21 renames), the derived ones left out,
// sorted by path.
Result<QVector<PackFile>> readBaseFiles(const QString &packFolder);

// A base file read piece by piece, each cut after a "\n" (the last at the
// file's end), with readBaseFile's checks: so that a large file is never held.
class BasePieces {
public:
    Status open(const QString &path);
    // About `about` bytes or more (to the next "\n"), or the rest.
    Result<QByteArray> next(qint64 about);
    // After next() gave the rest.
    bool atEnd() const { return m_atEnd; }

private:
    Status checkSize(qint64 size) const;

    QString m_path;
    QFile m_file;
    QByteArray m_carry;
    qint64 m_read = 0;
    bool m_atEnd = false;
};

// Whether a path below the pack folder is one readBaseFiles reads.
bool isBaseFile(const QString &path);
// One such file whole, at the path given; a file the game could not load fails.
Result<QByteArray> readBaseFile(const QString &path);

// What each overlay holds. The overlays are cumulative: a release reads every
// overlay whose range begins at or below its own format, later ones over
// earlier ones, so an overlay need hold only what differs from what the base
// and the earlier overlays give its releases. `Every` is the full copy of
// each file in each overlay, the layout that releases read alike; the tests
// compare the two.
enum class Copies { Differing, Every };

// Of the copies derivedFiles made from `base`, those that differ from what the
// base and the earlier overlays give the releases of their overlay. A base
// file not in `base` (the twin) counts as unknown, so its copies stay.
Result<QVector<PackFile>> differingCopies(const QVector<PackFile> &base, const QVector<PackFile> &derived);

// The copies the overlays hold, one base file at a time, so that a pack is
// never held whole: the modifier names of every function file are read first,
// in path order, then each file's copies are made from it alone, as
// overlayFiles makes them.
class OverlayCopies {
public:
    Status readNames(const PackFile &file);
    // readNames in two steps, for a file read piece by piece (each cut after
    // a "\n"): the lines of each piece that may name a modifier, with the
    // others' line breaks; then, the pieces' joined, read as the file's.
    static QByteArray namedLines(const QByteArray &piece);
    Status readNamed(const QByteArray &named, const QString &path);
    const ModifierIds &ids() const { return m_ids; }
    // Equal for two packs exactly when their modifier ids are.
    const QByteArray &idsKey() const;
    // Per overlay, in overlayRanges() order: the copies of the file (a base
    // file, or the twin) that differ from what the base and the earlier
    // overlays give the releases of their overlay.
    Result<QVector<QVector<PackFile>>> of(const PackFile &file) const;
    // Every overlay's copy of the file, in overlayRanges() order.
    Result<QVector<PackFile>> every(const PackFile &file) const;

private:
    ModifierIds m_ids;
    mutable QByteArray m_key;
};

// Every overlay's copy of the given base files (read from the pack folder)
// that `copies` asks for, for the archive; the twin, which stands in the
// folder, left out.
Result<QVector<PackFile>> overlayFiles(const QString &packFolder, const QVector<PackFile> &base,
                                       Copies copies = Copies::Differing);

// Every overlay's copy of the pack folder's files as it now is, for the
// archive; the twin, which stands in the folder, left out. With `base`, the
// files they were derived from, as read, for the archive to pack the same bytes.
Result<QVector<PackFile>> overlayFiles(const QString &packFolder, QVector<PackFile> *base = nullptr);

// The overlay folders, which the archive takes from overlayFiles alone: a
// folder by that name in the pack (left by an earlier release) is never packed.
QStringList overlayFolders();

// A function file's path below the pack folder, as 1.16 reads it.
QString functionPath(const QString &fileName);

// Whether a path below the pack folder is derived (the twin, or in an overlay).
bool isDerived(const QString &path);

// What pack.mcmeta must declare so that every release from 1.16.2 on loads
// the pack and reads its own overlay; empty when it does.
QStringList packMetaProblems(const QByteArray &packMeta, Copies copies = Copies::Differing);

// The pack.mcmeta the archive holds for the folder's: the folder's bytes when
// they declare it already, else the player's fields (the description and
// whatever else) with the declaration and the overlay entries written from
// the layout, so that an earlier release's file just works. Fails, naming the
// file as `shownPath` gives it, on one that is no JSON object or lacks
// pack.description: every release refuses a pack without one.
Result<QByteArray> packMetaFor(const QByteArray &folderFile, const QString &shownPath,
                               Copies copies = Copies::Differing);

}  // namespace generate::releases
