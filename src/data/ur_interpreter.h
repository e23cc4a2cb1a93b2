#pragma once

#include "platform/core/string_list.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TurInterpreter;

// The definition text of an interpreter. Replacing the whole content (assign, setText,
// clear) makes the interpreter re-parse; changing single lines does not.
class TMetaphorStrings : public qor::StringList
{
public:
    explicit TMetaphorStrings(TurInterpreter *interpreter) : m_interpreter(interpreter) {}

    void assign(const qor::StringList &source) override;
    void setText(const QString &text) override;
    void clear() override;

private:
    TurInterpreter *m_interpreter;
};

// Reads a module's project definition (the "Metaphor"): the maintained table, its key
// columns and, when the definition names a detail table, a filter template that lets a
// condition on the detail rows restrict the master rows.
//
//   <Projects Version="0.19"><Project ProjectName="..." ProjectVersion="...">
//     <TableInfo Unique_Table="..." Unique_Keys="a;b"><SQL><![CDATA[select ...]]></SQL>
//       <Details><TableInfo Unique_Table="..." Unique_Keys="..."><SQL>...</SQL></TableInfo>
//       </Details></TableInfo></Project></Projects>
//
// A non-empty definition that is not well-formed, lacks Projects\Project\TableInfo or has
// a Details element without TableInfo raises qor::Exception to whoever changed it; the
// derived values are then empty, never left over from an earlier definition.
class TurInterpreter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *MainData READ MainData WRITE setMainData)
    Q_PROPERTY(QStringList Metaphor READ metaphorLines WRITE setMetaphorLines)
    Q_PROPERTY(bool HasParams READ HasParams WRITE setHasParams)
public:
    explicit TurInterpreter(QObject *owner = nullptr);
    ~TurInterpreter() override;

    // The dataset the definition describes; not owned.
    QObject *MainData() const { return m_mainData; }
    void setMainData(QObject *dataset) { m_mainData = dataset; }

    TMetaphorStrings *Metaphor() { return &m_metaphor; }
    const TMetaphorStrings *Metaphor() const { return &m_metaphor; }
    // Copies the lines in and re-parses.
    void setMetaphor(const qor::StringList &lines) { m_metaphor.assign(lines); }
    QStringList metaphorLines() const { return m_metaphor.toQStringList(); }
    void setMetaphorLines(const QStringList &lines);

    // Carried for the modules; the interpreter does not use it.
    bool HasParams() const { return m_hasParams; }
    void setHasParams(bool on) { m_hasParams = on; }

    QString Unique_Table() const { return m_uniqueTable; }
    QString Unique_Keys() const { return m_uniqueKeys; }
    // "<master keys> in ( select <detail keys> from ( <detail SQL>) as <detail table>
    // where %s )", empty without a detail table.
    QString DetailFilterTemplate() const { return m_detailFilter; }

    // Called once all stored properties have been read (line-by-line loading adds lines
    // without re-parsing), so loading ends with a complete parse.
    void Loaded();

private:
    friend class TMetaphorStrings;
    void parse();

    QPointer<QObject> m_mainData;
    TMetaphorStrings m_metaphor{this};
    bool m_hasParams = false;
    QString m_uniqueTable;
    QString m_uniqueKeys;
    QString m_detailFilter;
};
