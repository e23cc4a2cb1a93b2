/*
 * Parses the project definition each time its text is replaced as a whole, and derives from the
 * XML the maintained table, its key columns and the detail filter template. The three derived
 * values are cleared before anything is read. So an empty definition, or one that raises, leaves
 * them empty.
 */
#include "data/ur_interpreter.h"

#include "host/xml_routines.h"
#include "platform/core/exceptions.h"

namespace
{

[[noreturn]] void invalidDefinition(const QString &reason)
{
    throw qor::Exception(QStringLiteral("invalid project definition: %1").arg(reason));
}

// After trimming, "a;b" becomes "a+b". The master keys and the detail keys each become one
// expression on either side of "in" in the template.
QString keyExpression(const QString &keys)
{
    QString expression = keys.trimmed();
    expression.replace(QLatin1Char(';'), QLatin1Char('+'));
    return expression;
}

} // namespace

void TMetaphorStrings::assign(const qor::StringList &source)
{
    // The base class changes the text first, so parse reads the new content. A parse that raises
    // still leaves the new text in place.
    qor::StringList::assign(source);
    m_interpreter->parse();
}

void TMetaphorStrings::setText(const QString &text)
{
    qor::StringList::setText(text);
    m_interpreter->parse();
}

void TMetaphorStrings::clear()
{
    qor::StringList::clear();
    m_interpreter->parse();
}

TurInterpreter::TurInterpreter(QObject *owner) : QObject(owner) {}

TurInterpreter::~TurInterpreter() = default;

void TurInterpreter::setMetaphorLines(const QStringList &lines)
{
    m_metaphor.assign(qor::StringList::fromQStringList(lines));
}

void TurInterpreter::Loaded()
{
    parse();
}

void TurInterpreter::parse()
{
    m_uniqueTable.clear();
    m_uniqueKeys.clear();
    m_detailFilter.clear();

    const QString text = m_metaphor.text().trimmed();
    if (text.isEmpty())
        return;

    QDomDocument document;
    try {
        // A parser failure is raised again as an invalid definition that carries the parser's
        // message.
        document = LoadXmlText(text);
    } catch (const qor::Exception &e) {
        invalidDefinition(e.message());
    }
    const QDomNode tableInfo = FindNode(document, QStringLiteral("Projects\\Project\\TableInfo"));
    if (tableInfo.isNull())
        invalidDefinition(QStringLiteral("the element Projects\\Project\\TableInfo is missing"));

    QString detailFilter;
    if (!FindNode(tableInfo, QStringLiteral("Details")).isNull()) {
        const QDomNode detail = FindNode(tableInfo, QStringLiteral("Details\\TableInfo"));
        if (detail.isNull())
            invalidDefinition(QStringLiteral("the Details element has no TableInfo element"));
        const QString masterKeys = keyExpression(ReadNodeValue(tableInfo, "Unique_Keys"));
        // The detail keys are cut to the length in characters of the master key expression, not to
        // its number of keys. Master "a+b" with detail "x+y+z" gives "x+y".
        const QString detailKeys =
            keyExpression(ReadNodeValue(detail, "Unique_Keys")).left(masterKeys.size());
        const QString detailSql = ReadElementText(detail, QStringLiteral("SQL"));
        const QString detailTable = ReadNodeValue(detail, QStringLiteral("Unique_Table"));
        // The %s inside the subquery's where clause is where a condition on the detail rows is
        // put.
        detailFilter = masterKeys + QStringLiteral(" in ( select ") + detailKeys +
                       QStringLiteral(" from ( ") + detailSql + QStringLiteral(") as ") +
                       detailTable + QStringLiteral(" where %s )");
    }
    // These are assigned only after every check has passed, so a definition that raises never
    // leaves partial values.
    m_uniqueTable = ReadNodeValue(tableInfo, QStringLiteral("Unique_Table"));
    m_uniqueKeys = ReadNodeValue(tableInfo, QStringLiteral("Unique_Keys"));
    m_detailFilter = detailFilter;
}
