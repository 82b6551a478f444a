#include "releases/commandtext.h"

#include <algorithm>

namespace generate::commandtext {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Where the quoted string that opens at `at` ends (one past its closing
// quote), or the end of the text when it is never closed.
int skipQuoted(const QString &text, int at)
{
    const QChar quote = text.at(at);
    for (int i = at + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            ++i;
        else if (text.at(i) == quote)
            return i + 1;
    }
    return text.size();
}

bool isPlainChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')
        || c == QLatin1Char('+') || c == QLatin1Char(':');
}

class Reader {
public:
    Reader(const QString &text, Tree &tree) : m_text(text), m_tree(tree) {}

    // Index of the node read, or -1.
    int value(int at, int *end)
    {
        at = skipSpace(at);
        if (at >= m_text.size())
            return -1;
        const QChar c = m_text.at(at);
        if (c == QLatin1Char('{'))
            return container(at, Node::Compound, QLatin1Char('}'), end);
        if (c == QLatin1Char('['))
            return container(at, Node::List, QLatin1Char(']'), end);
        if (isQuote(c)) {
            const int close = skipQuoted(m_text, at);
            if (close > m_text.size() || m_text.at(close - 1) != c || close - at < 2)
                return -1;
            *end = close;
            return add(Node::String, at, close, unescape(at + 1, close - 1));
        }
        int stop = at;
        while (stop < m_text.size() && isPlainChar(m_text.at(stop)))
            ++stop;
        if (stop == at)
            return -1;
        *end = stop;
        return add(Node::Plain, at, stop, m_text.mid(at, stop - at));
    }

private:
    int skipSpace(int at) const
    {
        while (at < m_text.size() && m_text.at(at).isSpace())
            ++at;
        return at;
    }

    int add(Node::Kind kind, int begin, int end, const QString &text)
    {
        Node node;
        node.kind = kind;
        node.begin = begin;
        node.end = end;
        node.text = text;
        m_tree.nodes.append(node);
        return m_tree.nodes.size() - 1;
    }

    QString unescape(int begin, int end) const
    {
        QString out;
        for (int i = begin; i < end; ++i) {
            if (m_text.at(i) == QLatin1Char('\\') && i + 1 < end)
                ++i;
            out += m_text.at(i);
        }
        return out;
    }

    int container(int at, Node::Kind kind, QChar close, int *end)
    {
        const int self = add(kind, at, at, QString());
        int i = skipSpace(at + 1);
        // Typed arrays of SNBT: [I;1,2], [B;…], [L;…].
        if (kind == Node::List && i + 1 < m_text.size() && m_text.at(i + 1) == QLatin1Char(';'))
            i = skipSpace(i + 2);
        if (i < m_text.size() && m_text.at(i) == close)
            return finish(self, i + 1, end);
        for (;;) {
            Span key;
            QString keyText;
            if (kind == Node::Compound) {
                int keyEnd = i;
                if (i < m_text.size() && isQuote(m_text.at(i))) {
                    keyEnd = skipQuoted(m_text, i);
                    keyText = unescape(i + 1, keyEnd - 1);
                } else {
                    while (keyEnd < m_text.size() && isPlainChar(m_text.at(keyEnd))
                           && m_text.at(keyEnd) != QLatin1Char(':'))
                        ++keyEnd;
                    keyText = m_text.mid(i, keyEnd - i);
                }
                if (keyEnd == i)
                    return -1;
                key = Span{i, keyEnd};
                i = skipSpace(keyEnd);
                if (i >= m_text.size() || m_text.at(i) != QLatin1Char(':'))
                    return -1;
                ++i;
            }
            int valueEnd = 0;
            const int child = value(i, &valueEnd);
            if (child < 0)
                return -1;
            m_tree.nodes[child].key = key;
            m_tree.nodes[child].keyText = keyText;
            m_tree.nodes[self].children.append(child);
            i = skipSpace(valueEnd);
            if (i < m_text.size() && m_text.at(i) == QLatin1Char(','))
                i = skipSpace(i + 1);
            else if (i < m_text.size() && m_text.at(i) == close)
                return finish(self, i + 1, end);
            else
                return -1;
        }
    }

    int finish(int self, int end, int *out)
    {
        m_tree.nodes[self].end = end;
        *out = end;
        return self;
    }

    const QString &m_text;
    Tree &m_tree;
};

}  // namespace

QVector<Word> splitWords(const QString &line)
{
    QVector<Word> words;
    int depth = 0;
    int begin = 0;
    const auto close = [&](int end) {
        words.append(Word{{begin, end}, line.mid(begin, end - begin)});
        begin = end + 1;
    };
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A quote starts a string only where a value may begin, so the
        // apostrophe of a chat message stays a letter.
        const bool valueStart = i == begin || QStringLiteral("{[:,=").contains(line.at(i - 1));
        if (isQuote(c) && (depth > 0 || valueStart)) {
            i = skipQuoted(line, i) - 1;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if ((c == QLatin1Char(']') || c == QLatin1Char('}')) && depth > 0) {
            --depth;
        } else if (c == QLatin1Char(' ') && depth == 0) {
            close(i);
        }
    }
    if (begin <= line.size())
        close(line.size());
    return words;
}

QVector<int> commandStarts(const QVector<Word> &words)
{
    QVector<int> starts;
    int start = 0;
    while (start < words.size()) {
        starts.append(start);
        if (words.at(start).text != QLatin1String("execute"))
            break;
        int run = start + 1;
        while (run < words.size() && words.at(run).text != QLatin1String("run"))
            ++run;
        start = run + 1;
    }
    return starts;
}

int Tree::member(int compound, const QString &key) const
{
    if (compound < 0 || compound >= nodes.size() || nodes.at(compound).kind != Node::Compound)
        return -1;
    for (int child : nodes.at(compound).children) {
        if (nodes.at(child).keyText == key)
            return child;
    }
    return -1;
}

Tree parseValue(const QString &text, int from)
{
    Tree tree;
    int end = 0;
    if (Reader(text, tree).value(from, &end) < 0)
        tree.nodes.clear();
    return tree;
}

QString applyEdits(QString line, QVector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.span.begin > b.span.begin; });
    for (const Edit &edit : edits)
        line.replace(edit.span.begin, edit.span.size(), edit.text);
    return line;
}

}  // namespace generate::commandtext
