#include "output/identity.h"

#include <QCryptographicHash>

#include <algorithm>

namespace generate {

int packIdentity(const QVector<releases::PackFile> &files)
{
    QVector<QPair<QByteArray, const QByteArray *>> named;
    named.reserve(files.size());
    for (const releases::PackFile &file : files)
        named.append({file.path.toUtf8(), &file.bytes});
    // By bytes, not by QString: UTF-16 order differs from UTF-8's beyond U+FFFF.
    std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    PackIdentity identity;
    for (const auto &[name, bytes] : named)
        identity.add(name, *bytes);
    return identity.result();
}

PackIdentity::PackIdentity() : m_hash(QCryptographicHash::Sha256)
{
}

void PackIdentity::add(const QByteArray &name, const QByteArray &bytes)
{
    begin(name, bytes.size());
    addPiece(bytes);
}

void PackIdentity::begin(const QByteArray &name, qint64 size)
{
    m_hash.addData(name);
    m_hash.addData("\0", 1);
    m_hash.addData(QByteArray::number(size));
    m_hash.addData("\0", 1);
}

int PackIdentity::result()
{
    const QByteArray sum = m_hash.result();
    const auto byte = [&sum](int i) { return quint32(quint8(sum.at(i))); };
    return int((byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)) >> 1);
}

QByteArray identityFunction(int identity)
{
    return "scoreboard players set #id QX_pack " + QByteArray::number(identity);
}

}  // namespace generate
