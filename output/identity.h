#pragma once

#include "releases/releaserules.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QVector>

// Which archive a world's run was begun by. The pack records the identity of
// the archive that began its run, and a load by a different archive begins a
// new run, so that a swapped pack never judges the last run's death counts.
namespace generate {

// The identity of the files packed outside the overlays: the first 31 bits of
// a SHA-256 over each file in the order of its UTF-8 name, as its name, a NUL,
// its size in decimal, a NUL and its bytes; the identity file itself is none
// of them. Only bytes and names go in, so every platform gives the same.
int packIdentity(const QVector<releases::PackFile> &files);

// The same identity, the files given one at a time in the order of their
// UTF-8 names, so that none need be held.
class PackIdentity {
public:
    PackIdentity();
    void add(const QByteArray &name, const QByteArray &bytes);
    // add() for a file given piece by piece: its name and size, then its
    // bytes in order.
    void begin(const QByteArray &name, qint64 size);
    void addPiece(const QByteArray &bytes) { m_hash.addData(bytes); }
    int result();

private:
    QCryptographicHash m_hash;
};

// The identity file's bytes, as it is packed.
QByteArray identityFunction(int identity);

}  // namespace generate
