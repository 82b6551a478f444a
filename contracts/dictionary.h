#pragma once

#include "contracts/number.h"
#include "contracts/result.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

// One of the three dictionary files: a JSON object whose keys are decimal
// option codes. Read once at start-up, read-only afterwards.
class Dictionary {
public:
    Dictionary() = default;

    // Reads the file whole as UTF-8, whatever the locale. Fails on a missing or
    // unreadable file, invalid JSON, or JSON that is not an object.
    static Result<Dictionary> load(const QString &path);
    // The parsing half of load: the text as read from path, which only names
    // the file in messages.
    static Result<Dictionary> fromJson(const QByteArray &bytes, const QString &path);

    // Look-ups convert the key to decimal text first; a missing key or a value
    // of the wrong kind is an error naming the file and the key.
    Result<QString> name(int key) const;
    Result<Number> factor(int key) const;

    QString fileName() const { return m_fileName; }

private:
    // integerKeys: members whose number is written without fraction or exponent.
    static Dictionary fromObject(const QJsonObject &object, const QString &fileName, const QSet<QString> &integerKeys);

    QJsonObject m_object;
    QString m_fileName;  // bare file name, for messages
    QSet<QString> m_integerKeys;
};

struct Dictionaries {
    Dictionary cvqx;     // family key -> family display name
    Dictionary mpqx;     // multiplier code -> display name
    Dictionary factors;  // multiplier code -> factor

    // In start-up order: cvqxdic.json, mpqxdic.json, muti_mpqxdic.json;
    // stops at the first file that fails.
    static Result<Dictionaries> load(const QString &baseFolder);
};
