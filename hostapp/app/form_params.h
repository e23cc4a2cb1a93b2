#pragma once

#include <QList>
#include <QString>

namespace qor::hostapp
{

// The parameter block a plug-in sends with OnLoadForm: a run of elements, each holding its
// value in a CDATA section ("<TableName><![CDATA[QORDEA]]></TableName><SeqID>...").
class FormParams
{
public:
    struct Entry {
        QString name;
        QString value;
    };

    // Raises qor::Exception when the block is not well-formed.
    static FormParams parse(const QString &block);

    const QList<Entry> &entries() const { return m_entries; }
    bool contains(const QString &name) const;
    // The first element of that name (names compare exactly); empty when absent.
    QString value(const QString &name) const;

private:
    QList<Entry> m_entries;
};

// Splits a list written as "item<TAB>item<TAB>" (each item followed by a tab).
QStringList splitTabList(const QString &text);

} // namespace qor::hostapp
