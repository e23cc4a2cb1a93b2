#pragma once

#include <QString>

// Routines for texts that hold a list separated by a delimiter ("A;B;C").

// Cuts the first token off `text`: `head` receives what stands before the first delimiter
// and `text` keeps what follows it. Without a delimiter `head` takes the whole text and
// `text` becomes empty. An empty delimiter never occurs.
void SplitFirst(QString &text, const QString &delimiter, QString &head);

// The n-th token (1-based); empty when there are fewer than n tokens or n <= 0.
QString TokenAt(const QString &text, const QString &delimiter, int n);

// The number of SplitFirst steps until the text is empty: "A;B" -> 2, "A;;B" -> 3,
// "A;B;" -> 2, "" -> 0.
int TokenCount(const QString &text, const QString &delimiter);
