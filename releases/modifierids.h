#pragma once

#include "contracts/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace generate::releases {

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

}  // namespace generate::releases
