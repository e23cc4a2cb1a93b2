#pragma once

#include <QString>
#include <QStringList>

namespace qor::host
{

// Request kinds of OnLoadData the host answers.
enum RequestKind { SqlRequest = 0, CodedQueryRequest = 1, HelpRequest = 8, MessageRequest = 9 };

// "<QOR><ServerPack MaxRows="n"><SQL><![CDATA[...]]></SQL></ServerPack></QOR>"
struct SqlPack {
    int maxRows = 0;
    QString sql;
};

// "<QOR><Code Name=".." ID=".." MaxRows="n" OrderBy=".."/><Filter><![CDATA[...]]></Filter>
//  <Values><Value1>..</Value1>...</Values></QOR>"
struct CodeRequest {
    QString name;
    QString id;
    int maxRows = -1;
    QString orderBy;
    QString filter;
    QStringList values; // Value1, Value2, ... in number order
};

// Both raise EDatabaseError for text that is not such an envelope.
SqlPack parseSqlPack(const QString &request);
CodeRequest parseCodeRequest(const QString &request);

} // namespace qor::host
