/*
 * Parses the XML envelopes of SQL and coded-query requests into SqlPack and CodeRequest values.
 * Both parsers go through rootOf, which rejects text that is not XML or whose root is not QOR. A
 * missing required element or a gap in the value numbers raises EDatabaseError, while missing
 * optional attributes and elements take defaults.
 */
#include "hostapp/core/host_requests.h"

#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QMap>
#include <QRegularExpression>

namespace qor::host
{

namespace
{

// The returned element lives inside doc, so the caller's document must outlive it; parse errors
// report the parser's line and column.
QDomElement rootOf(QDomDocument &doc, const QString &request, const char *what)
{
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(request, &message, &line, &column))
        throw EDatabaseError(QStringLiteral("The %1 request is not valid XML (line %2, column "
                                            "%3: %4).")
                                 .arg(QLatin1String(what))
                                 .arg(line)
                                 .arg(column)
                                 .arg(message));
    QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("QOR"))
        throw EDatabaseError(QStringLiteral("The %1 request must have the root element QOR.")
                                 .arg(QLatin1String(what)));
    return root;
}

// A missing, empty or non-numeric attribute yields fallback; surrounding spaces are ignored, so "
// 12 " reads as 12 and "12a" as fallback.
int intAttribute(const QDomElement &e, const QString &name, int fallback)
{
    bool ok = false;
    const int v = e.attribute(name).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

} // namespace

SqlPack parseSqlPack(const QString &request)
{
    QDomDocument doc;
    const QDomElement root = rootOf(doc, request, "SQL");
    const QDomElement pack = root.firstChildElement(QStringLiteral("ServerPack"));
    const QDomElement sql = pack.firstChildElement(QStringLiteral("SQL"));
    // firstChildElement on a null element gives a null element, so this one check covers both a
    // missing ServerPack and a missing SQL.
    if (pack.isNull() || sql.isNull())
        throw EDatabaseError(QStringLiteral("The SQL request has no ServerPack/SQL element."));
    // The default MaxRows of 0 means every row to recordsetReply.
    return {intAttribute(pack, QStringLiteral("MaxRows"), 0), sql.text()};
}

CodeRequest parseCodeRequest(const QString &request)
{
    QDomDocument doc;
    const QDomElement root = rootOf(doc, request, "coded query");
    const QDomElement code = root.firstChildElement(QStringLiteral("Code"));
    if (code.isNull())
        throw EDatabaseError(QStringLiteral("The coded query request has no Code element."));
    CodeRequest out;
    out.name = code.attribute(QStringLiteral("Name"));
    out.id = code.attribute(QStringLiteral("ID"));
    // The default of -1 is also treated as no limit by recordsetReply.
    out.maxRows = intAttribute(code, QStringLiteral("MaxRows"), -1);
    out.orderBy = code.attribute(QStringLiteral("OrderBy"));
    // A missing Filter element gives empty text, which queryCode turns into 1 = 1.
    out.filter = root.firstChildElement(QStringLiteral("Filter")).text();
    static const QRegularExpression valueName(QStringLiteral("^Value(\\d+)$"));
    QMap<int, QString> values;
    const QDomElement list = root.firstChildElement(QStringLiteral("Values"));
    // Children not named ValueN are ignored; the map orders values by number, and a repeated
    // number keeps the last text.
    for (QDomElement v = list.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
        const auto m = valueName.match(v.tagName());
        if (m.hasMatch())
            values.insert(m.captured(1).toInt(), v.text());
    }
    // Values are numbered from 1; a gap would shift every later value, so it is refused.
    int expected = 1;
    // Compares the sorted numbers with 1, 2, 3 and so on: Value1, Value2, Value4 fails at 4 with
    // "lacks Value3", and a lone Value0 fails with "lacks Value1".
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++expected) {
        if (it.key() != expected)
            throw EDatabaseError(
                QStringLiteral("The coded query request lacks Value%1.").arg(expected));
        out.values.push_back(it.value());
    }
    return out;
}

} // namespace qor::host
