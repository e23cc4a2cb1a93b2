/*
 * Holds the field and index definitions of a dataset and splits semicolon-separated name lists.
 * FieldDefs::add rejects blank and duplicate names, comparing case-insensitively through indexOf,
 * while IndexDefs::add replaces an index of the same name. find hands out a pointer into the list.
 */
#include "platform/data/field_defs.h"

#include "platform/core/exceptions.h"

namespace qor
{

// Empty parts are dropped, so "A;;B;" gives A and B; names keep their case.
QStringList splitFieldNames(const QString &names)
{
    QStringList result;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

// Building into a temporary means a blank or duplicate name throws before m_defs is touched, so a
// failed call leaves the old list intact.
void FieldDefs::setList(const QList<FieldDefinition> &defs)
{
    FieldDefs checked;
    for (const FieldDefinition &def : defs)
        checked.add(def);
    m_defs = checked.m_defs;
}

FieldDefinition &FieldDefs::add(const QString &name, FieldType type, int size, bool required)
{
    FieldDefinition def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    add(def);
    // last() is the new definition because add either appended it or threw.
    return m_defs.last();
}

void FieldDefs::add(const FieldDefinition &def)
{
    // A name of only blanks counts as missing, but the stored name is not trimmed.
    if (def.name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Field name missing"));
    if (indexOf(def.name) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    m_defs.append(def);
}

int FieldDefs::indexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDefinition *FieldDefs::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_defs.at(i);
}

void IndexDefs::add(const QString &name, const QString &fields, IndexOptions options,
                    const QString &descFields, const QString &caseInsFields)
{
    IndexDef def{name, fields, options, descFields, caseInsFields};
    const int i = indexOf(name);
    if (i >= 0)
        m_defs[i] = def;
    else
        m_defs.append(def);
}

int IndexDefs::indexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef *IndexDefs::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_defs.at(i);
}

} // namespace qor
