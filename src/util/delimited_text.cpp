/*
 * Splits delimited lists. SplitFirst cuts one token at a time, and TokenAt and TokenCount both run
 * it on their own copy of the text, so the caller's string stays as it was.
 */
#include "util/delimited_text.h"

void SplitFirst(QString &text, const QString &delimiter, QString &head)
{
    // An empty delimiter is treated as not found, so the whole text becomes the one token.
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    if (at < 0) {
        head = text;
        text.clear();
        return;
    }
    head = text.left(at);
    text = text.mid(at + delimiter.size());
}

QString TokenAt(const QString &text, const QString &delimiter, int n)
{
    if (n <= 0)
        return {};
    QString rest = text;
    QString head;
    for (int i = 1; i <= n; ++i) {
        // Running out of text ends the walk, so a trailing delimiter adds no token: "A;B;" has no
        // third.
        if (rest.isEmpty())
            return {};
        SplitFirst(rest, delimiter, head);
    }
    return head;
}

int TokenCount(const QString &text, const QString &delimiter)
{
    QString rest = text;
    QString head;
    int count = 0;
    while (!rest.isEmpty()) {
        SplitFirst(rest, delimiter, head);
        ++count;
    }
    return count;
}
