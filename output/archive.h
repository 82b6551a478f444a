#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace generate {

class FileBatch;

// An entry that is no file of the folder: its name in the archive, '/'
// between folders, and its bytes.
struct ArchiveFile {
    QString name;
    QByteArray bytes;
};

// The tool's own files in one folder, the base folder: wherever a walk meets
// that folder (through a link in the pack), the entries `isOwn` names are left
// out, so that no archive holds an earlier one, the lock or a temporary file.
struct OwnFiles {
    QString folder;
    std::function<bool(const QString &name)> isOwn;
};

// A file the walk of a folder finds: its entry name and its path.
struct FoundFile {
    QString name;
    QString path;
};

// The files packArchive would pack from dirpath with the same `skipped` and
// `own`, found by the same walk in the same order (links followed alike),
// those that `wanted` accepts by entry name; so that what is derived from
// them is derived from exactly what is packed.
Result<QVector<FoundFile>> listArchiveFiles(const QString &dirpath, const QStringList &skipped, const OwnFiles &own,
                                            const std::function<bool(const QString &name)> &wanted);

// Packs every file under dirpath into a new ZIP archive, then the added
// entries: written to a temporary file beside the archive and renamed over it
// only when complete, so a failure never leaves a broken archive in its place.
// The folders and files of dirpath itself that `skipped` names are not packed.
// The files of the folder in `read` (named as their entries) were read
// already: they are packed from those bytes, so that the archive holds what
// the caller derived its added entries from; one the walk no longer finds
// fails the packing. The files `own` names are left out.
// What a packing wrote: its entries, and how many of them were deflated (the
// others copy the compressed bytes of an earlier entry of the same content).
struct PackCounts {
    int entries = 0;
    int deflated = 0;
};

Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped = {},
                   const QVector<ArchiveFile> &added = {}, const QVector<ArchiveFile> &read = {},
                   const OwnFiles &own = {}, PackCounts *counts = nullptr);

// Contents deflated before the archive is begun, each distinct content once
// (known by its size and CRC, each match inflated and compared), into a temporary file beside the archive that is
// removed with this object (named as temporaryName names one for the archive's
// path + kDeflatedSuffix): the archive copies their compressed bytes, so that
// no content need be held until it is closed.
constexpr char kDeflatedSuffix[] = ".deflated";

class DeflatedContents {
public:
    struct Content {
        qint64 offset = 0;  // of its compressed bytes in the temporary file
        qint64 compressedSize = 0;
        qint64 size = 0;
        quint32 crc = 0;
        int pieces = -1;  // or its compressed bytes are in pieces, in order
    };
    // Compressed bytes in the temporary file.
    struct Piece {
        qint64 offset = 0;
        qint64 size = 0;
    };

    explicit DeflatedContents(const QString &archivePath);
    ~DeflatedContents();
    DeflatedContents(const DeflatedContents &) = delete;
    DeflatedContents &operator=(const DeflatedContents &) = delete;

    // The bytes' content, deflated now unless it was added before; the
    // failure names the archive.
    Result<int> add(const QByteArray &bytes);
    // add() for bytes deflated already (raw deflate, as add() makes them),
    // with their CRC: the compressed bytes are written unless the content
    // was added before.
    Result<int> addDeflated(const QByteArray &bytes, quint32 crc, const QByteArray &compressed);
    // A content deflated piece by piece, each piece written as it comes:
    // the pieces one raw deflate stream, in order, shared freely between
    // contents. A content of pieces is never known again by its bytes.
    Result<Piece> write(const QByteArray &compressed);
    // The bytes raw-deflated as add() deflates them, on any thread: with the
    // bytes that come before them in their content (their last 32 KiB are
    // the dictionary), and unless `last` ending on a byte so that the next
    // piece's deflated bytes follow.
    Result<QByteArray> deflated(const QByteArray &bytes, const QByteArray &before, bool last) const;
    int addPieces(qint64 size, quint32 crc, std::vector<Piece> pieces);
    const Content &content(int index) const;
    int size() const;
    // Its compressed bytes from the offset on; 0 or the errno.
    int readBack(qint64 offset, char *data, qint64 size) const;
    // A content's compressed bytes from `at` on; 0 or the errno.
    int read(const Content &content, qint64 at, char *data, qint64 size) const;
    QByteArray archive() const;

private:
    Result<bool> holds(int index, const QByteArray &bytes) const;
    Result<int> known(const QByteArray &bytes, quint32 crc) const;
    Status writeCompressed(const char *data, qint64 size);

    struct State;
    std::unique_ptr<State> d;
};

// An entry whose bytes a DeflatedContents holds.
struct DeflatedFile {
    QString name;
    int content;
};

// packArchive with the entries read already and the added ones held deflated:
// `read` names files of the folder (each must be met by the walk), `added`
// follows the walk's entries in its order. With a batch, the archive's
// complete temporary is left in it, to be synced and renamed when the batch
// is committed, together with the files written before it.
Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                   const DeflatedContents &contents, const QVector<DeflatedFile> &added,
                   const QVector<DeflatedFile> &read, const OwnFiles &own = {}, PackCounts *counts = nullptr,
                   FileBatch *batch = nullptr);

// Added entries given one at a time, as they are packed, so that their names
// need not all be held at once.
struct AddedFiles {
    int count = 0;
    std::function<DeflatedFile(int index)> at;
};
Status packArchive(const QString &dirpath, const QString &archivePath, const QStringList &skipped,
                   const DeflatedContents &contents, const AddedFiles &added, const QVector<DeflatedFile> &read,
                   const OwnFiles &own = {}, PackCounts *counts = nullptr, FileBatch *batch = nullptr);

}  // namespace generate
