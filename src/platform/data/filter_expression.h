#pragma once

#include "platform/data/data_events.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace qor
{

class DataSet;
class Field;

// A parsed filter condition of the platform's filter syntax, bound to a dataset's fields:
//   names        [Field Name] or FieldName
//   literals     'text' (a quote inside is doubled), numbers, TRUE, FALSE, NULL
//   comparisons  = <> < > <= >=, IS NULL, IS NOT NULL, LIKE 'pattern' (% any text,
//                _ one character), IN (v1, v2, ...)
//   logic        AND, OR, NOT, parentheses; keywords in any case
// A text compared with "=" or "<>" that ends in "*" inside the quotes matches by prefix
// ('abc*' = starts with abc) unless NoPartialCompare is given. CaseInsensitive compares
// texts ignoring case. A comparison with a Null value is false; "= NULL" means IS NULL.
// Texts compared with date, time, number or Boolean fields are converted to the field's type.
class FilterExpression
{
public:
    struct Node;

    // Raises EDatabaseError for a syntax error (naming what was expected and where) and for
    // a field name the dataset does not have ("Field '%s' not found").
    FilterExpression(const QString &text, const DataSet *dataSet, FilterOptions options = {});
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    const QString &text() const { return m_text; }
    FilterOptions options() const { return m_options; }
    bool isEmpty() const { return !m_root; }

    // Whether the record whose field values the function gives satisfies the condition.
    // An empty expression accepts every record.
    bool matches(const std::function<QVariant(const Field *)> &valueOf) const;

private:
    QString m_text;
    FilterOptions m_options;
    std::unique_ptr<Node> m_root;
};

} // namespace qor
