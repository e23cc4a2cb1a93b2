/*
 * Backs the module's channel to the host. It keeps a QDomDocument context, builds XML envelopes
 * for requests and passes them to the event handlers read from the host form when the object is
 * constructed. Settings files are located through the PathInfo folders stored in the context, so
 * the context must hold those paths before LoadMatch or OpenProductIni is called. Every request
 * helper first clears the reply. A missing host event then leaves the reply empty instead of
 * stale.
 */
#include "host/ur_decoder.h"

#include "host/property_routines.h"
#include "host/xml_routines.h"
#include "platform/core/application.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// The starting context is a QOR root with four empty sections, so every section path used here
// resolves from the beginning.
const QString kDefaultContext =
    QStringLiteral("<QOR><ConnectInfo /><UsrInfo /><CompanyInfo /><PathInfo /></QOR>");

QString sectionPath(const QString &section)
{
    // Section paths are backslash-separated paths from the QOR root element.
    return QStringLiteral("QOR\\") + section;
}

} // namespace

namespace qor
{

QString cdataSafe(const QString &text)
{
    QString result = text;
    // The text "a]]>b" becomes "a]]]]><![CDATA[>b". The first CDATA section ends after "a]]", a
    // new one starts with ">b", and a parser joins the two back into "a]]>b".
    result.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return result;
}

} // namespace qor

TurDecoder::TurDecoder(QObject *owner) : QObject(owner), m_owner(owner)
{
    // The host event types are registered before the event properties are read below.
    qor::registerHostEventTypes();
    QObject *mainForm = qor::Application::instance()->mainForm();
    m_hostForm = mainForm ? mainForm : owner;
    m_onLoadData =
        GetMethodPropByName(m_hostForm, QStringLiteral("OnLoadData")).as<TLoadDataEvent>();
    m_onLoadForm =
        GetMethodPropByName(m_hostForm, QStringLiteral("OnLoadForm")).as<TLoadFormEvent>();
    m_onAppExcep =
        GetMethodPropByName(m_hostForm, QStringLiteral("onAppExcep")).as<TExceptionEvent>();
    // The default context is loaded before the matcher is created, so settings lookups that run
    // later always have a document to read.
    LoadContext(QString());
    m_matcher = std::make_unique<TurIniMatcher>();
}

TurDecoder::~TurDecoder() = default;

void TurDecoder::LoadContext(const QString &text)
{
    // Parsed aside first, so a malformed text leaves the context in force.
    m_context = LoadXmlText(text.isEmpty() ? kDefaultContext : text);
}

QString TurDecoder::ReadValue(const QString &section, const QString &key)
{
    const QDomNode node = FindNode(m_context, sectionPath(section), false);
    if (node.isNull())
        return {};
    return ReadNodeValue(node, key);
}

void TurDecoder::WriteValue(const QString &section, const QString &key, bool reset,
                            const QString &value)
{
    // With reset, the section is rebuilt empty first. An empty value then leaves it empty, without
    // writing a key.
    if (reset) {
        ResetSection(section);
        if (value.isEmpty())
            return;
    }
    const QDomNode node = FindNode(m_context, sectionPath(section), false);
    WriteNodeValue(node, key, value, false);
}

void TurDecoder::ResetSection(const QString &section)
{
    QDomElement root = m_context.documentElement();
    if (root.isNull())
        return;
    // Only the first element of that name is removed. The new empty section is appended after the
    // root's existing children.
    const QDomElement old = root.firstChildElement(section);
    if (!old.isNull())
        root.removeChild(old);
    root.appendChild(m_context.createElement(section));
}

QString TurDecoder::ReadReceived(const QString &name)
{
    // The path segment "Recive" is spelled exactly as the context uses it.
    return ReadElementText(m_context, QStringLiteral("QOR\\Recive\\") + name);
}

QString TurDecoder::ContextText() const
{
    return NodeXmlText(m_context);
}

void TurDecoder::SendToHost(int kind, const QString &request, QString &reply)
{
    if (!m_onLoadData) {
        reply.clear();
        return;
    }
    // The owning form is passed as the sender. A handler that throws passes its exception straight
    // to the caller.
    m_onLoadData(m_owner, kind, request, reply);
}

void TurDecoder::QuerySql(const QString &sql, int maxRows, QString &reply)
{
    reply.clear();
    // With maxRows 50 and sql "select 1", the envelope is <QOR><ServerPack
    // MaxRows="50"><SQL><![CDATA[select 1]]></SQL></ServerPack></QOR>.
    const QString request =
        QStringLiteral(
            "<QOR><ServerPack MaxRows=\"%1\"><SQL><![CDATA[%2]]></SQL></ServerPack></QOR>")
            .arg(maxRows)
            .arg(qor::cdataSafe(sql));
    SendToHost(kindSql, request, reply);
}

void TurDecoder::QueryCode(const QString &codeName, const QString &id, const QString &filter,
                           const QStringList &values, const QString &orderBy, int maxRows,
                           QString &reply)
{
    reply.clear();
    // Code name, ID and order-by are the module's own names and go in as they are.
    QString request = QStringLiteral("<QOR>");
    // The single multi-argument arg fills all four placeholders in one pass, so a "%" marker
    // inside a value is not substituted again.
    request += QStringLiteral("<Code Name=\"%1\" ID=\"%2\" MaxRows=\"%3\" OrderBy=\"%4\"/>")
                   .arg(codeName, id, QString::number(maxRows), orderBy);
    // The Filter element is left out entirely when the filter is empty.
    if (!filter.isEmpty())
        request += QStringLiteral("<Filter><![CDATA[%1]]></Filter>").arg(qor::cdataSafe(filter));
    request += QStringLiteral("<Values>");
    for (int i = 0; i < values.size(); ++i)
        request += QStringLiteral("<Value%1>%2</Value%1>").arg(i + 1).arg(EscapeXmlText(values[i]));
    request += QStringLiteral("</Values></QOR>");
    SendToHost(kindCode, request, reply);
}

void TurDecoder::AskHelp(const QString &request, QString &reply)
{
    reply.clear();
    SendToHost(kindHelp, request, reply);
}

void TurDecoder::AskMessage(const QString &messageId, QString &reply)
{
    reply.clear();
    SendToHost(kindMessage, messageId, reply);
}

void TurDecoder::AddFormParam(const QString &name, const QString &value, bool clear)
{
    if (clear)
        m_formParams.clear();
    // Parameters build up across calls until a call passes clear. OpenHostForm does not reset
    // them, so a second form opened without clearing receives the same parameters again.
    m_formParams += QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(name, qor::cdataSafe(value));
}

int TurDecoder::OpenHostForm(const QString &formName, QString &reply)
{
    if (!m_onLoadForm) {
        reply.clear();
        return 0;
    }
    // The host's return value is passed back as it is; 0 is used only when the event is missing.
    return m_onLoadForm(formName, m_owner, reply, m_formParams, 1);
}

QString TurDecoder::MakeFilterPack(const QString &filter, const QString &orderBy, int maxRows) const
{
    // The pack is only built here, not sent. The filter and the order-by each go into their own
    // CDATA section.
    return QStringLiteral("<QOR><ServerPack MaxRows=\"%1\"><Filter><![CDATA[%2]]></Filter>"
                          "<OrderBy><![CDATA[%3]]></OrderBy></ServerPack></QOR>")
        .arg(QString::number(maxRows), qor::cdataSafe(filter), qor::cdataSafe(orderBy));
}

QString TurDecoder::findSettingsFile(const QString &fileName)
{
    // Custom is searched before System, so a file in Custom overrides the one with the same name
    // in System.
    for (const char *folderKey : {"Custom", "System"}) {
        const QString folder = ReadValue(QStringLiteral("PathInfo"), QLatin1String(folderKey));
        if (folder.isEmpty())
            continue;
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
        // The exact spelling is tried first. The case-insensitive scan runs only when that file is
        // absent.
        if (QFileInfo(path).isFile())
            return path;
        // Files copied from another system may differ in letter case only.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : names)
            if (name.compare(fileName, Qt::CaseInsensitive) == 0)
                return QDir::cleanPath(folder + QLatin1Char('/') + name);
    }
    return {};
}

void TurDecoder::LoadMatch()
{
    const QString path = findSettingsFile(QStringLiteral("Match.ini"));
    // When no file is found, the matcher keeps what it loaded before.
    if (!path.isEmpty())
        m_matcher->LoadFile(path);
}

void TurDecoder::OpenProductIni()
{
    // The previous file is dropped first, so ProductIni() is null whenever this lookup fails. An
    // empty ProductType makes the search look for a file named ".ini".
    m_productIni.reset();
    const QString productType =
        ReadValue(QStringLiteral("CompanyInfo"), QStringLiteral("ProductType"));
    const QString path = findSettingsFile(productType + QStringLiteral(".ini"));
    if (!path.isEmpty())
        m_productIni = std::make_unique<qor::IniFile>(path);
}

QString TurDecoder::MatchValue(const QString &section, const QString &key,
                               const QString &defaultValue)
{
    // Values always come from the matcher, so they reflect the last successful LoadMatch.
    return m_matcher->ReadString(section, key, defaultValue);
}
