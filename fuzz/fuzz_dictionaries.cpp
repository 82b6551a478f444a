// Dictionary loading, then a random click sequence with everything the window
// computes after each click. Input: the texts of cvqxdic.json, mpqxdic.json
// and muti_mpqxdic.json and the clicks, separated by NUL bytes; each click
// byte picks an option widget.
#include "contracts/catalogue.h"
#include "contracts/dictionary.h"
#include "contracts/numberforms.h"
#include "contracts/selection.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sanitizer/lsan_interface.h>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_dictionaries: %s\n", what);
        std::abort();
    }
}

// Qt 5.15.8's parser loses the earlier value of a duplicated key when that
// value is an object or an array ({"a": [1], "a": 2}), also when the text
// fails later on. That leak is not ours, so texts with a key written twice in
// one object are loaded with leak checking off. Any text goes in here.
bool hasDuplicateKey(const QByteArray &json)
{
    __lsan::ScopedDisabler unchecked;
    QList<QSet<QString>> open;  // the keys of every object or array not yet closed
    for (int i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            open.append(QSet<QString>());
        } else if ((c == '}' || c == ']') && !open.isEmpty()) {
            open.removeLast();
        } else if (c == '"') {
            const int start = i;
            for (++i; i < json.size() && json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            const QByteArray raw = json.mid(start, i + 1 - start);
            int next = i + 1;
            while (next < json.size() && std::strchr(" \t\r\n", json.at(next)) && json.at(next) != '\0')
                ++next;
            if (open.isEmpty() || next >= json.size() || json.at(next) != ':')
                continue;
            // Keys compare as decoded text: "\u0061" and "a" are one key.
            const QJsonArray decoded = QJsonDocument::fromJson('[' + raw + ']').array();
            const QString key = decoded.isEmpty() ? QString::fromLatin1(raw.toHex()) : decoded.at(0).toString();
            if (open.last().contains(key))
                return true;
            open.last().insert(key);
        }
    }
    return false;
}

void checkSelection(const Selection &selection)
{
    QSet<int> families;
    for (int code : selection.cvqx) {
        require(!contracts::isMultiplier(code) && !contracts::isCancel(code), "cvqx holds a cancel or multiplier code");
        require(!families.contains(contracts::familyOf(code)), "cvqx holds two codes of one family");
        families.insert(contracts::familyOf(code));
    }
    for (int code : selection.mpqx) {
        require(contracts::isMultiplier(code), "mpqx holds a regular code");
        require(selection.mpqx.count(code) == 1, "mpqx holds a code twice");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QList<QByteArray> parts = input.split('\0');
    while (parts.size() < 4)
        parts.append(QByteArray());

    static const char *const names[] = {"cvqxdic.json", "mpqxdic.json", "muti_mpqxdic.json"};
    Dictionary loaded[3];
    for (int i = 0; i < 3; ++i) {
        std::optional<__lsan::ScopedDisabler> unchecked;
        if (hasDuplicateKey(parts.at(i)))
            unchecked.emplace();
        auto dictionary = Dictionary::fromJson(parts.at(i), QString::fromLatin1(names[i]));
        unchecked.reset();
        if (!dictionary) {
            require(dictionary.error().message.contains(QLatin1String(names[i])), "load error does not name the file");
            return 0;  // start-up ends here
        }
        loaded[i] = std::move(dictionary).value();
    }
    const Dictionaries dictionaries{loaded[0], loaded[1], loaded[2]};

    // Whatever form the loader gives a factor, its value is the parser's.
    QJsonObject factorObject;
    {
        __lsan::ScopedDisabler unchecked;  // the reference parse, not the loader's
        factorObject = QJsonDocument::fromJson(parts.at(2)).object();
    }
    for (int code : {contracts::kEternalNight, contracts::kHardcore, contracts::kNoItemLoss}) {
        const auto factor = dictionaries.factors.factor(code);
        if (factor) {
            const double parsed = factorObject.value(QString::number(code)).toDouble();
            require(factor.value().toDouble() == parsed, "a factor differs from the parsed number");
        }
    }

    Selection selection;
    for (const char click : parts.at(3)) {
        const auto &option = contracts::kOptionWidgets[uint8_t(click) % contracts::kOptionWidgetCount];
        contracts::insertCode(selection, option.code);
        checkSelection(selection);
        (void)contracts::listsTrace(selection);

        (void)contracts::summaryText(selection, dictionaries);
        const auto level = contracts::contractLevel(selection, dictionaries.factors);
        if (level) {
            require(std::isfinite(level.value().toDouble()), "a non-finite level passed as a level");
            // The pack keeps it in a 32-bit score.
            const double truncated = std::trunc(level.value().toDouble());
            require(truncated >= -2147483648.0 && truncated <= 2147483647.0, "a level past the game's scores passed");
            // What the display, the archive name and the status view would show.
            (void)numberforms::levelText(level.value());
            (void)numberforms::truncatedInteger(level.value());
            (void)numberforms::twoDecimal(level.value().toDouble());
        }
        const auto conflict = contracts::findConflict(selection, dictionaries);
        if (conflict && conflict.value())
            (void)contracts::conflictMessage(*conflict.value(), true);
    }
    return 0;
}
