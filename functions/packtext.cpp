#include "functions/packtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTextCodec>

namespace generate {

namespace {

bool isAscii(const QStringRef &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The JSON string literal's value (between its quotes), or a null string
// when it is none.
QString decodedJsonString(const QStringRef &literal)
{
    const QByteArray wrapped = "[\"" + literal.toUtf8() + "\"]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return QString();
    return document.array().at(0).toString();
}

// Its JSON form between the quotes: the characters JSON must escape, and
// nothing else, so that the game reads back exactly the text.
QString encodedJsonString(const QString &text)
{
    QString encoded;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            encoded += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            encoded += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            encoded += c;
    }
    return encoded;
}

QString translatedLine(const QString &line, const PackTextTranslation &translate)
{
    int first = 0;
    while (first < line.size() && line.at(first).isSpace())
        ++first;
    if (first < line.size() && line.at(first) == QLatin1Char('#')) {
        // A comment is text to its end; a CR of a CR LF file is not part of it.
        const int end = line.endsWith(QLatin1Char('\r')) ? line.size() - 1 : line.size();
        const QString comment = line.mid(first + 1, end - first - 1);
        const QString translated = translate(comment);
        return translated.isEmpty() ? line : line.left(first + 1) + translated + line.mid(end);
    }
    QString out;
    int copied = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char('"'))
            continue;
        int end = i + 1;
        while (end < line.size() && line.at(end) != QLatin1Char('"'))
            end += line.at(end) == QLatin1Char('\\') ? 2 : 1;
        if (end >= line.size())
            break;
        const QStringRef literal = line.midRef(i + 1, end - i - 1);
        // Every delivered text has a character beyond ASCII; keys, colours
        // and selectors are left unread.
        if (!isAscii(literal)) {
            const QString text = decodedJsonString(literal);
            const QString translated = text.isNull() ? QString() : translate(text);
            if (!translated.isEmpty()) {
                out += line.midRef(copied, i + 1 - copied) + encodedJsonString(translated);
                copied = end;
            }
        }
        i = end;
    }
    return copied == 0 ? line : out + line.midRef(copied);
}

}  // namespace

QString translatedFunctionText(const QString &text, const PackTextTranslation &translate)
{
    if (!translate)
        return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = translatedLine(line, translate);
    return lines.join(QLatin1Char('\n'));
}

QByteArray translatedFunctionBytes(const QByteArray &bytes, const PackTextTranslation &translate, bool fileStart,
                                   bool *wasText)
{
    if (wasText)
        *wasText = true;
    if (!translate)
        return bytes;
    // Only at the file's start is a byte-order mark no character.
    QTextCodec::ConverterState state(fileStart ? QTextCodec::ConvertInvalidToNull
                                               : QTextCodec::ConvertInvalidToNull | QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        if (wasText)
            *wasText = false;
        return bytes;
    }
    const QString translated = translatedFunctionText(text, translate);
    return translated == text ? bytes : translated.toUtf8();
}

}  // namespace generate
