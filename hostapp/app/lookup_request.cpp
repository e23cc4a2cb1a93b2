/*
 * Reads a lookup request from a program's parameter block, builds the reply text for picked rows,
 * and says which window names the host answers with its lookup dialog and under what caption.
 * lookupRequestFrom copies fixed keys out of FormParams. lookupReply first maps the requested
 * return fields onto table columns, then writes each picked row through that mapping.
 * isLookupWindow and lookupCaption both scan the lookupWindows table by exact, case-sensitive
 * name.
 */
#include "hostapp/app/lookup_request.h"

#include "hostapp/app/form_params.h"

namespace qor::hostapp
{

namespace
{

struct LookupWindow {
    const char *name;
    const char *caption;
};

// The host's own wording for each lookup window's caption.
const LookupWindow lookupWindows[] = {
    {"UWcommon", "資料查詢"},      {"UWgoods", "商品查詢"},  {"UWcust", "客戶查詢"},
    {"UWDsvcust", "客戶查詢"},     {"UWsupply", "廠商查詢"}, {"UWSUPPLY-RVT", "廠商查詢"},
    {"UWPARTNER", "往來對象查詢"},
};

} // namespace

LookupRequest lookupRequestFrom(const QString &windowName, const FormParams &params)
{
    LookupRequest request;
    request.windowName = windowName;
    request.tableName = params.value(QStringLiteral("TableName"));
    request.seqId = params.value(QStringLiteral("SeqID"));
    request.paramValues = splitTabList(params.value(QStringLiteral("ParamValues")));
    request.returnFields = splitTabList(params.value(QStringLiteral("ReturnFields")));
    // Only a case-insensitive "True" turns multi-select on: "true" and "TRUE" do, while "1", "yes"
    // or a missing key leave it off.
    request.multiSelect = params.value(QStringLiteral("MultiSelected"))
                              .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    request.powerKind = params.value(QStringLiteral("MPowerKind"));
    request.value = params.value(QStringLiteral("Value"));
    return request;
}

QString lookupReply(const LookupTable &table, const QList<int> &rows,
                    const QStringList &returnFields)
{
    // Column indexes are worked out once per reply, with one entry per output field; -1 marks a
    // return field the table lacks.
    QList<int> columns;
    if (returnFields.isEmpty()) {
        for (int c = 0; c < table.columns.size(); ++c)
            columns.append(c);
    } else {
        for (const QString &field : returnFields) {
            int found = -1;
            for (int c = 0; c < table.columns.size(); ++c) {
                // The first case-insensitive match wins, so with columns {"Code","code"} the field
                // "CODE" takes index 0.
                if (table.columns[c].compare(field, Qt::CaseInsensitive) == 0) {
                    found = c;
                    break;
                }
            }
            columns.append(found);
        }
    }
    QStringList lines;
    for (int row : rows) {
        const QStringList &cells = table.rows.at(row);
        QStringList pieces;
        for (int c : columns)
            pieces.append(c >= 0 && c < cells.size() ? cells[c] : QString());
        lines.append(pieces.join(QLatin1Char('\t')));
    }
    // There is no trailing separator: two rows give "r1\rr2", and an empty row list gives an empty
    // string.
    return lines.join(QLatin1Char('\r'));
}

bool isLookupWindow(const QString &windowName)
{
    for (const LookupWindow &window : lookupWindows) {
        // The match is case-sensitive, so "uwgoods" is not a lookup window while "UWgoods" is.
        if (windowName == QLatin1String(window.name))
            return true;
    }
    return false;
}

QString lookupCaption(const QString &windowName)
{
    for (const LookupWindow &window : lookupWindows) {
        if (windowName == QLatin1String(window.name))
            return QString::fromUtf8(window.caption);
    }
    // An unknown name serves as its own caption.
    return windowName;
}

} // namespace qor::hostapp
