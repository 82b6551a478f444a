#pragma once

#include <QString>
#include <QVector>

// A command line read as spans of its own text: its words, the commands that
// `execute … run` chains hold, and the members of its JSON and SNBT values.
// Rules edit those spans in place, so everything they do not touch stays
// byte for byte as it was.
namespace generate::commandtext {

struct Span {
    int begin = 0;
    int end = 0;  // one past the last character
    int size() const { return end - begin; }
};

struct Word : Span {
    QString text;
};

// Words separated by single spaces; brackets, braces and quoted strings hold
// their spaces inside one word (a selector, an NBT compound, a JSON text).
QVector<Word> splitWords(const QString &line);

// Indices of the words that start a command: the first word, and the word
// after each `run` of an `execute` chain.
QVector<int> commandStarts(const QVector<Word> &words);

// One JSON or SNBT value. Nodes live in a flat list; children by index.
struct Node : Span {
    enum Kind { Compound, List, String, Plain };
    Kind kind = Plain;
    Span key;         // a member's key, quotes included; empty for list elements and the root
    QString keyText;  // the key without quotes
    QString text;     // a string's content without quotes, or the plain word
    QVector<int> children;
};

struct Tree {
    QVector<Node> nodes;  // nodes[0] is the root; empty when the text does not parse
    bool ok() const { return !nodes.isEmpty(); }
    // The direct member of a compound with this key, or -1.
    int member(int compound, const QString &key) const;
};

// Reads the value that starts at `from` (JSON, or SNBT with unquoted keys and
// words, single quotes and typed arrays). The root ends where its value ends.
Tree parseValue(const QString &text, int from = 0);

// One replacement of a span of the line.
struct Edit {
    Span span;
    QString text;
};

// Applies edits that do not overlap, in any order.
QString applyEdits(QString line, QVector<Edit> edits);

}  // namespace generate::commandtext
