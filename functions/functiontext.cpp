#include "functions/functiontext.h"

#include <QtGlobal>

namespace generate {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString fillTemplate(std::initializer_list<const char *> lines, const QStringList &values)
{
    QString text;
    int next = 0;
    bool first = true;
    for (const char *line : lines) {
        if (!first)
            text += QLatin1Char('\n');
        first = false;
        const QString templ = utf8(line);
        int from = 0;
        for (int at = templ.indexOf(QLatin1String("%s")); at >= 0; at = templ.indexOf(QLatin1String("%s"), from)) {
            text += templ.midRef(from, at - from);
            Q_ASSERT(next < values.size());
            text += values.value(next++);
            from = at + 2;
        }
        text += templ.midRef(from);
    }
    Q_ASSERT(next == values.size());
    return text;
}

QString blockValue(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines)
        out << utf8(line);
    return out.join(QLatin1Char('\n'));
}

QString withLineEmptied(const QString &text, const QString &line)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    Q_ASSERT(lines.count(line) == 1);
    const int at = lines.indexOf(line);
    if (at >= 0)
        lines[at].clear();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace generate
