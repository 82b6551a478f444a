#include "contracts/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

Result<Dictionary> Dictionary::load(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (QFileInfo(path).isDir())
        return Error{QStringLiteral("无法读取词典文件 %1：它是一个文件夹").arg(quoted(shown))};
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("无法读取词典文件 %1：%2").arg(quoted(shown), file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("无法读取词典文件 %1：%2").arg(quoted(shown), file.errorString())};

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Error{QStringLiteral("词典文件 %1 不是有效的 JSON：%2（偏移 %3）")
                         .arg(quoted(shown), parseError.errorString())
                         .arg(parseError.offset)};
    }
    if (!document.isObject())
        return Error{QStringLiteral("词典文件 %1 不是有效的词典：顶层必须是 JSON 对象").arg(quoted(shown))};
    return fromObject(document.object(), QFileInfo(path).fileName());
}

Dictionary Dictionary::fromObject(const QJsonObject &object, const QString &fileName)
{
    Dictionary d;
    d.m_object = object;
    d.m_fileName = fileName;
    return d;
}

Result<QString> Dictionary::name(int key) const
{
    const QString k = QString::number(key);
    const auto it = m_object.constFind(k);
    if (it == m_object.constEnd())
        return Error{QStringLiteral("词典文件 %1 缺少键 %2").arg(quoted(m_fileName), quoted(k))};
    if (!it.value().isString())
        return Error{QStringLiteral("词典文件 %1 中键 %2 的值不是文本").arg(quoted(m_fileName), quoted(k))};
    return it.value().toString();
}

Result<Number> Dictionary::factor(int key) const
{
    const QString k = QString::number(key);
    const auto it = m_object.constFind(k);
    if (it == m_object.constEnd())
        return Error{QStringLiteral("词典文件 %1 缺少键 %2").arg(quoted(m_fileName), quoted(k))};
    const QJsonValue value = it.value();
    if (!value.isDouble())
        return Error{QStringLiteral("词典文件 %1 中键 %2 的值不是数字").arg(quoted(m_fileName), quoted(k))};
    // The parser keeps a number written without fraction or exponent as an
    // integer; toVariant() tells the two apart.
    const QVariant variant = value.toVariant();
    if (variant.userType() == QMetaType::LongLong)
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
