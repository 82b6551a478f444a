#include "functions/functiontext.h"

#include <QSet>

namespace generate {

namespace {

Error templateError(const QString &fileName, const QString &what)
{
    return Error{QStringLiteral("%1 的模板有误：%2").arg(fileName, what)};
}

}  // namespace

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

Result<QString> fillTemplate(const QString &fileName, std::initializer_list<const char *> lines,
                             const TemplateValues &values)
{
    QString text;
    QSet<QString> used;
    int number = 0;
    for (const char *line : lines) {
        if (number++ > 0)
            text += QLatin1Char('\n');
        const QString templ = utf8(line);
        int from = 0;
        for (int at = templ.indexOf(QLatin1String("%{")); at >= 0; at = templ.indexOf(QLatin1String("%{"), from)) {
            const int end = templ.indexOf(QLatin1Char('}'), at);
            if (end < 0)
                return templateError(fileName, QStringLiteral("第 %1 行的“%{”没有结尾").arg(number));
            const QString name = templ.mid(at + 2, end - at - 2);
            const auto value = values.constFind(name);
            if (value == values.cend())
                return templateError(fileName, QStringLiteral("第 %1 行的 %{%2} 没有值").arg(number).arg(name));
            used.insert(name);
            text += templ.midRef(from, at - from);
            text += *value;
            from = end + 1;
        }
        text += templ.midRef(from);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!used.contains(it.key()))
            return templateError(fileName, QStringLiteral("值 %1 没有一行用到").arg(it.key()));
    }
    return text;
}

Result<FunctionText> filledFunction(const char *fileName, std::initializer_list<const char *> lines,
                                    const TemplateValues &values)
{
    FunctionText out;
    out.fileName = QLatin1String(fileName);
    auto text = fillTemplate(out.fileName, lines, values);
    if (!text)
        return text.error();
    out.text = std::move(text).value();
    return out;
}

QString blockValue(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines)
        out << utf8(line);
    return out.join(QLatin1Char('\n'));
}

Result<QString> withLineEmptied(const QString &fileName, const QString &text, const QString &line)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.count(line) != 1)
        return templateError(fileName,
                             QStringLiteral("应有一行且只有一行是“%1”，有 %2 行").arg(line).arg(lines.count(line)));
    lines[lines.indexOf(line)].clear();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace generate
