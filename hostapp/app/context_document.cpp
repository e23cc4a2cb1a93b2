/*
 * Builds the XML context document for an opened program, and the list of received command-line
 * values that goes into it. commandLineReceived flattens the HostSettings keys and params into
 * numbered name/value pairs. buildContextDocument then writes fixed sections under a QOR root in a
 * fixed order: plain settings as attributes, the connection string scrambled inside CDATA, and
 * each received pair as its own CDATA element.
 */
#include "hostapp/app/context_document.h"

#include "hostapp/app/host_settings.h"
#include "hostapp/app/value_scrambler.h"
#include "platform/core/exceptions.h"

#include <QDomDocument>

namespace qor::hostapp
{

namespace
{

QString escapeAngles(QString text)
{
    // Only angle brackets are rewritten, into "#x3c;" and "#x3e;" without a leading ampersand;
    // every other character passes unchanged.
    text.replace(QLatin1Char('<'), QLatin1String("#x3c;"));
    text.replace(QLatin1Char('>'), QLatin1String("#x3e;"));
    return text;
}

QDomElement addSection(QDomDocument &document, const QString &name)
{
    QDomElement section = document.createElement(name);
    // Sections attach to the root element, so the root must exist before the first call.
    document.documentElement().appendChild(section);
    return section;
}

void setPlain(QDomElement &section, const QString &key, const QString &value)
{
    section.setAttribute(key, escapeAngles(value));
}

void appendCData(QDomDocument &document, QDomElement &parent, const QString &name,
                 const QString &value)
{
    // "]]>" would close the CDATA section early, so such a value raises instead of producing a
    // broken section.
    if (value.contains(QLatin1String("]]>")))
        throw Exception(
            QStringLiteral("The value of %1 cannot contain the characters \"]]>\".").arg(name));
    QDomElement element = document.createElement(name);
    element.appendChild(document.createCDATASection(value));
    parent.appendChild(element);
}

} // namespace

QList<ReceivedValue> commandLineReceived(const HostSettings &settings)
{
    QList<ReceivedValue> result;
    // Example: two keys and one param give _KeyCount=2, _KeyName1, _KeyValue1, _KeyName2,
    // _KeyValue2, _ParamCount=1, _ParamValue1. Numbering starts at 1, and the counts are written
    // even when zero.
    result.append({QStringLiteral("_KeyCount"), QString::number(settings.keys.size())});
    for (qsizetype i = 0; i < settings.keys.size(); ++i) {
        const QString n = QString::number(i + 1);
        result.append({QStringLiteral("_KeyName") + n, settings.keys[i].name});
        result.append({QStringLiteral("_KeyValue") + n, settings.keys[i].value});
    }
    result.append({QStringLiteral("_ParamCount"), QString::number(settings.params.size())});
    for (qsizetype i = 0; i < settings.params.size(); ++i)
        result.append({QStringLiteral("_ParamValue") + QString::number(i + 1), settings.params[i]});
    return result;
}

QString buildContextDocument(const HostSettings &settings, const QString &connectString,
                             const ProgramIdentity &program, const QList<ReceivedValue> &received)
{
    QDomDocument document;
    document.appendChild(document.createElement(QStringLiteral("QOR")));

    QDomElement connectInfo = addSection(document, QStringLiteral("ConnectInfo"));
    {
        // Scrambled, so the connection string does not sit readable in the document.
        QDomElement element = document.createElement(QStringLiteral("ConnectString"));
        // The Encrypt comment comes before the CDATA, both inside ConnectString. The CDATA holds
        // the output of scrambleText, never the plain connection string.
        element.appendChild(document.createComment(QStringLiteral("Encrypt")));
        element.appendChild(document.createCDATASection(scrambleText(connectString)));
        connectInfo.appendChild(element);
    }

    QDomElement usrInfo = addSection(document, QStringLiteral("UsrInfo"));
    setPlain(usrInfo, QStringLiteral("ID"), settings.userId);

    QDomElement companyInfo = addSection(document, QStringLiteral("CompanyInfo"));
    setPlain(companyInfo, QStringLiteral("ID"), settings.companyId);
    setPlain(companyInfo, QStringLiteral("ProductType"), settings.productType);

    QDomElement pathInfo = addSection(document, QStringLiteral("PathInfo"));
    setPlain(pathInfo, QStringLiteral("Install"), settings.installDir);
    setPlain(pathInfo, QStringLiteral("System"), settings.systemDir);
    setPlain(pathInfo, QStringLiteral("Custom"), settings.customDir);
    setPlain(pathInfo, QStringLiteral("LastCnd"), settings.lastCndDir);

    QDomElement appInfo = addSection(document, QStringLiteral("AppInfo"));
    setPlain(appInfo, QStringLiteral("Name"), program.name);
    setPlain(appInfo, QStringLiteral("Caption"), program.caption);
    setPlain(appInfo, QStringLiteral("AppPower"), settings.appPower);
    setPlain(appInfo, QStringLiteral("HelpContext"), settings.helpContext);

    QDomElement recive = addSection(document, QStringLiteral("Recive"));
    // An empty list still leaves an empty Recive element. A value containing "]]>" aborts the
    // whole build with Exception.
    for (const ReceivedValue &value : received)
        appendCData(document, recive, value.name, value.value);

    QDomElement commonInfo = addSection(document, QStringLiteral("CommonInfo"));
    setPlain(commonInfo, QStringLiteral("CAA002"), settings.caa002);
    setPlain(commonInfo, QStringLiteral("CAA003"), settings.caa003);
    setPlain(commonInfo, QStringLiteral("BAA021"), settings.baa021);

    // Response is written as an empty section.
    addSection(document, QStringLiteral("Response"));
    // An indent of -1 writes the document without line breaks or indentation.
    return document.toString(-1);
}

} // namespace qor::hostapp
