#include "releases/commandrules.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace generate::releases {

using rules::attributeKey;
using rules::Line;
using rules::modifierAction;

Status ModifierIds::read(const QString &functionText, const QString &fileName)
{
    static const QRegularExpression validId(QStringLiteral("^[a-z0-9_.-]+$"));
    const QStringList lines = functionText.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        if (!lines.at(n).contains(QLatin1String(" modifier add ")))
            continue;
        const Line line(lines.at(n).trimmed());
        for (int c : line.starts) {
            if (modifierAction(line, c) != QLatin1String("add") || !line.has(c, 7))
                continue;
            const QString key = line.word(c + 5).toLower() + QLatin1Char('|') + attributeKey(line.word(c + 2));
            const QString name = line.word(c + 6).toLower();
            const QString where = QCoreApplication::translate("ReleaseRules", "%1 第 %2 行").arg(fileName).arg(n + 1);
            if (!validId.match(name).hasMatch())
                return Error{QCoreApplication::translate("ReleaseRules", "%1：修饰符名称“%2”不能用作 id")
                                 .arg(where, line.word(c + 6))};
            const QString known = m_names.value(key);
            if (!known.isEmpty() && known != name) {
                return Error{QCoreApplication::translate("ReleaseRules", "%1：修饰符 %2 在同一属性上已以“%3”命名（%4）")
                                 .arg(where, line.word(c + 5), known, m_origins.value(key))};
            }
            m_names.insert(key, name);
            m_origins.insert(key, where);
        }
    }
    return success();
}

QString ModifierIds::idFor(const QString &uuid, const QString &attribute) const
{
    const QString name = m_names.value(uuid.toLower() + QLatin1Char('|') + attributeKey(attribute));
    return name.isEmpty() ? QString() : QLatin1String(layout::kNamespace) + QLatin1Char(':') + name;
}

QByteArray ModifierIds::key() const
{
    QStringList entries;
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    entries.sort();
    return entries.join(QLatin1Char(';')).toUtf8();
}

}  // namespace generate::releases
