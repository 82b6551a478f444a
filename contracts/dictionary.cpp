#include "contracts/dictionary.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include <cerrno>
#include <cstring>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// QJsonValue turns 2.0 and 1e2 into integers, yet a factor written with a
// fraction or an exponent must stay a double. So the raw text of the top-level
// members tells which numbers are written as integers. The document has
// already parsed, so the text is valid JSON.
class IntegerMemberScanner {
public:
    explicit IntegerMemberScanner(const QByteArray &json) : m_s(json) {}

    QSet<QString> scan()
    {
        QSet<QString> keys;
        if (m_s.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;  // the parser accepts a byte-order mark too
        skipSpace();
        if (!eat('{'))
            return keys;
        for (;;) {
            skipSpace();
            if (peek() != '"')
                return keys;
            const int keyStart = m_pos;
            skipString();
            const QString key = decodeString(m_s.mid(keyStart, m_pos - keyStart));
            skipSpace();
            eat(':');
            skipSpace();
            const char c = peek();
            if (c == '-' || (c >= '0' && c <= '9')) {
                bool integral = true;
                while (m_pos < m_s.size() && m_s.at(m_pos) != '\0' && std::strchr("+-0123456789.eE", m_s.at(m_pos))) {
                    if (std::strchr(".eE", m_s.at(m_pos)))
                        integral = false;
                    ++m_pos;
                }
                if (integral)
                    keys.insert(key);
                else
                    keys.remove(key);  // a later duplicate wins
            } else {
                keys.remove(key);
                skipValue();
            }
            skipSpace();
            if (!eat(','))
                return keys;
        }
    }

private:
    char peek() const { return m_pos < m_s.size() ? m_s.at(m_pos) : '\0'; }
    bool eat(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    void skipSpace()
    {
        while (m_pos < m_s.size() && std::strchr(" \t\r\n", m_s.at(m_pos)) && m_s.at(m_pos) != '\0')
            ++m_pos;
    }
    void skipString()
    {
        ++m_pos;  // opening quote
        while (m_pos < m_s.size() && m_s.at(m_pos) != '"')
            m_pos += m_s.at(m_pos) == '\\' ? 2 : 1;
        ++m_pos;
    }
    // Nested values are skipped iteratively: depth does not grow the stack.
    void skipValue()
    {
        int depth = 0;
        while (m_pos < m_s.size()) {
            const char c = m_s.at(m_pos);
            if (c == '"') {
                skipString();
            } else {
                if (c == '{' || c == '[')
                    ++depth;
                else if (c == '}' || c == ']')
                    --depth;
                else if (c == ',' && depth == 0)
                    return;
                if (depth < 0)
                    return;
                ++m_pos;
            }
            if (depth == 0 && (c == '}' || c == ']' || c == '"'))
                return;
        }
    }
    static QString decodeString(const QByteArray &quotedString)
    {
        const QJsonDocument d = QJsonDocument::fromJson('[' + quotedString + ']');
        return d.array().at(0).toString();
    }

    const QByteArray &m_s;
    int m_pos = 0;
};

}  // namespace

Result<Dictionary> Dictionary::load(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto unreadable = [&shown](const QString &why) {
        return Error{QCoreApplication::translate("Dictionary", "无法读取词典文件 %1：%2").arg(quoted(shown), why)};
    };
    // Opened without waiting: a pipe in a dictionary's place would wait for a
    // writer for ever, before any window exists.
    int error = 0;
    platform::FileDescriptor fd = platform::openRegularFile(platform::fileSystemName(path), &error);
    if (!fd.isOpen()) {
        if (error == EISDIR)
            return unreadable(QCoreApplication::translate("Dictionary", "它是一个文件夹"));
        if (error == 0)
            return unreadable(QCoreApplication::translate("Dictionary", "它不是普通文件"));
        return unreadable(platform::systemReason(error));
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return unreadable(file.errorString());
    fd.release();  // the file closes it now
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    return fromJson(bytes, path);
}

Result<Dictionary> Dictionary::fromJson(const QByteArray &bytes, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Error{QCoreApplication::translate("Dictionary", "词典文件 %1 不是有效的 JSON：%2（偏移 %3）")
                         .arg(quoted(shown), parseError.errorString(), QString::number(parseError.offset))};
    }
    if (!document.isObject())
        return Error{QCoreApplication::translate("Dictionary", "词典文件 %1 不是有效的词典：顶层必须是 JSON 对象")
                         .arg(quoted(shown))};
    return fromObject(document.object(), QFileInfo(path).fileName(), IntegerMemberScanner(bytes).scan());
}

Dictionary Dictionary::fromObject(const QJsonObject &object, const QString &fileName, const QSet<QString> &integerKeys)
{
    Dictionary d;
    d.m_integerKeys = integerKeys;
    d.m_object = object;
    d.m_fileName = fileName;
    return d;
}

Result<QString> Dictionary::name(int key) const
{
    const QString k = QString::number(key);
    const auto it = m_object.constFind(k);
    if (it == m_object.constEnd())
        return Error{
            QCoreApplication::translate("Dictionary", "词典文件 %1 缺少键 %2").arg(quoted(m_fileName), quoted(k))};
    if (!it.value().isString())
        return Error{QCoreApplication::translate("Dictionary", "词典文件 %1 中键 %2 的值不是文本")
                         .arg(quoted(m_fileName), quoted(k))};
    return it.value().toString();
}

Result<Number> Dictionary::factor(int key) const
{
    const QString k = QString::number(key);
    const auto it = m_object.constFind(k);
    if (it == m_object.constEnd())
        return Error{
            QCoreApplication::translate("Dictionary", "词典文件 %1 缺少键 %2").arg(quoted(m_fileName), quoted(k))};
    const QJsonValue value = it.value();
    if (!value.isDouble())
        return Error{QCoreApplication::translate("Dictionary", "词典文件 %1 中键 %2 的值不是数字")
                         .arg(quoted(m_fileName), quoted(k))};
    const QVariant variant = value.toVariant();
    if (m_integerKeys.contains(k) && variant.userType() == QMetaType::LongLong)
        return Number::integer(variant.toLongLong());
    return Number::real(value.toDouble());
}

Result<Dictionaries> Dictionaries::load(const QString &baseFolder)
{
    const QDir base(baseFolder);
    auto cvqx = Dictionary::load(base.filePath(QStringLiteral("cvqxdic.json")));
    if (!cvqx)
        return cvqx.error();
    auto mpqx = Dictionary::load(base.filePath(QStringLiteral("mpqxdic.json")));
    if (!mpqx)
        return mpqx.error();
    auto factors = Dictionary::load(base.filePath(QStringLiteral("muti_mpqxdic.json")));
    if (!factors)
        return factors.error();
    return Dictionaries{std::move(cvqx).value(), std::move(mpqx).value(), std::move(factors).value()};
}
