#pragma once

#include "platform/data/field_types.h"

#include <QFlags>
#include <QList>
#include <QString>

namespace qor
{

// The field definitions of a dataset: what the rows hold, in row order. Names are unique
// (case-insensitive).
class FieldDefs
{
public:
    int count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.isEmpty(); }
    const FieldDefinition &at(int i) const { return m_defs.at(i); }
    FieldDefinition &operator[](int i) { return m_defs[i]; }
    const QList<FieldDefinition> &list() const { return m_defs; }
    void setList(const QList<FieldDefinition> &defs);
    // Adds a definition; raises EDatabaseError "Duplicate field name '%s'".
    FieldDefinition &add(const QString &name, FieldType type, int size = 0, bool required = false);
    void add(const FieldDefinition &def);
    void clear() { m_defs.clear(); }
    int indexOf(const QString &name) const; // case-insensitive; -1 when absent
    const FieldDefinition *find(const QString &name) const;

private:
    QList<FieldDefinition> m_defs;
};

enum class IndexOption { Primary = 0x1, Unique = 0x2, Descending = 0x4, CaseInsensitive = 0x8 };
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

// A named sort order of a client dataset: Fields "A;B"; Descending sorts every field
// downwards unless DescFields names the downward ones; CaseInsensitive (or CaseInsFields)
// compares texts ignoring case.
struct IndexDef {
    QString name;
    QString fields;
    IndexOptions options;
    QString descFields;
    QString caseInsFields;
};

class IndexDefs
{
public:
    int count() const { return int(m_defs.size()); }
    const IndexDef &at(int i) const { return m_defs.at(i); }
    // Adds or replaces the index of that name.
    void add(const QString &name, const QString &fields, IndexOptions options = {},
             const QString &descFields = QString(), const QString &caseInsFields = QString());
    void clear() { m_defs.clear(); }
    int indexOf(const QString &name) const; // case-insensitive; -1 when absent
    const IndexDef *find(const QString &name) const;

private:
    QList<IndexDef> m_defs;
};

// Splits "A;B; C" into trimmed names, dropping empty ones.
QStringList splitFieldNames(const QString &names);

} // namespace qor
