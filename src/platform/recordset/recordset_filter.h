#pragma once

#include "platform/recordset/recordset.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <vector>

namespace qor
{

// Orders two values of a column: Null before everything, text without regard to case.
int compareColumnValues(const RecordsetColumn &column, const QVariant &a, const QVariant &b);

// One key of a sort text.
struct SortKey {
    int column = -1;
    bool descending = false;
};

// "A,[B C] DESC" → keys. Raises EDatabaseError naming an unknown column or a bad item.
QList<SortKey> parseSortText(const QString &text, const QList<RecordsetColumn> &columns);

// A parsed filter expression: "(name op value)" terms joined by AND / OR.
class RecordsetFilter
{
public:
    RecordsetFilter() = default; // matches every row
    // Raises EDatabaseError naming the problem (unknown column, bad value, syntax).
    static RecordsetFilter parse(const QString &text, const QList<RecordsetColumn> &columns);

    bool isEmpty() const { return m_nodes.empty(); }
    bool matches(const QList<RecordsetColumn> &columns, const QVariantList &values) const;

    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

private:
    struct Node {
        enum class Kind { And, Or, Compare } kind = Kind::Compare;
        std::vector<int> children; // indexes into m_nodes
        int column = -1;
        Op op = Op::Equal;
        bool nullLiteral = false;
        QVariant literal;           // typed to the column
        QRegularExpression pattern; // Like
    };
    std::vector<Node> m_nodes; // the root is the last one
    bool evaluate(int node, const QList<RecordsetColumn> &columns,
                  const QVariantList &values) const;

    friend class FilterParser;
};

} // namespace qor
