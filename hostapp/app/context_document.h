#pragma once

#include <QList>
#include <QString>

namespace qor::hostapp
{

struct HostSettings;

// Who the opened program is: AppInfo Name and Caption.
struct ProgramIdentity {
    QString name;    // program ID, e.g. "RVTPX42"
    QString caption; // window caption, e.g. "進口常用分錄"
};

// One received parameter, written as a CDATA element of the Recive section.
struct ReceivedValue {
    QString name;
    QString value;
};

// The received parameters of the command line in the order the programs read them:
// _KeyCount, _KeyName n/_KeyValue n, _ParamCount, _ParamValue n.
QList<ReceivedValue> commandLineReceived(const HostSettings &settings);

// The context document handed to a program through its Metaphor property: root QOR with the
// sections ConnectInfo, UsrInfo, CompanyInfo, PathInfo, AppInfo, Recive, CommonInfo,
// Response. Plain values are attributes (with "<" and ">" written as "#x3c;" and "#x3e;");
// the connection string is a scrambled element (comment "Encrypt" and a CDATA section);
// received values are CDATA elements. connectString is the text the program passes on to
// its data server. Raises qor::Exception for a received value containing "]]>".
QString buildContextDocument(const HostSettings &settings, const QString &connectString,
                             const ProgramIdentity &program, const QList<ReceivedValue> &received);

} // namespace qor::hostapp
