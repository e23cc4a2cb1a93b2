#pragma once

#include "host/ur_matcher.h"
#include "platform/core/host_events.h"
#include "platform/settings/ini_file.h"

#include <QDomDocument>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

// The module's one channel to the host: it holds the host context document, wraps every
// request in its envelope and hands it to the events the host's main window publishes
// (OnLoadData, OnLoadForm), and keeps the host's exception handler (onAppExcep) for the
// form to install. One per form, owned by the form.
//
// A host that does not publish one of the events gets no call: requests through a missing
// event leave the reply empty and OpenHostForm returns 0.
class TurDecoder : public QObject
{
    Q_OBJECT
public:
    // Reads the host's events from the application's main form, or from owner when the
    // application has none, and starts with the default context.
    explicit TurDecoder(QObject *owner);
    ~TurDecoder() override;

    // The form that owns the decoder; the sender of every request.
    QObject *Owner() const { return m_owner; }
    // The object whose published events were read; not owned.
    QObject *HostForm() const { return m_hostForm; }
    const TLoadDataEvent &OnLoadData() const { return m_onLoadData; }
    const TLoadFormEvent &OnLoadForm() const { return m_onLoadForm; }
    const TExceptionEvent &onAppExcep() const { return m_onAppExcep; }

    // Context access.
    // Empty text gives the default document. Malformed text raises qor::Exception naming
    // the parse error and its line; the previous context then stays in force.
    void LoadContext(const QString &text);
    QString ReadValue(const QString &section, const QString &key);
    void WriteValue(const QString &section, const QString &key, bool reset, const QString &value);
    void ResetSection(const QString &section);
    QString ReadReceived(const QString &name);
    QString ContextText() const;
    const QDomDocument &Context() const { return m_context; }

    // Host requests; the host answers before each call returns. Exceptions the host raises
    // reach the caller.
    void SendToHost(int kind, const QString &request, QString &reply);
    void QuerySql(const QString &sql, int maxRows, QString &reply);
    void QueryCode(const QString &codeName, const QString &id, const QString &filter,
                   const QStringList &values, const QString &orderBy, int maxRows, QString &reply);
    void AskHelp(const QString &request, QString &reply);
    void AskMessage(const QString &messageId, QString &reply);
    void AddFormParam(const QString &name, const QString &value, bool clear);
    int OpenHostForm(const QString &formName, QString &reply);
    QString MakeFilterPack(const QString &filter, const QString &orderBy, int maxRows) const;
    const QString &FormParams() const { return m_formParams; }

    // Settings files, looked for in PathInfo\Custom before PathInfo\System; a folder
    // left empty in the context is not searched.
    // Loads "Match.ini" into the matcher; without such a file the matcher stays as it was.
    void LoadMatch();
    // Opens "<CompanyInfo\ProductType>.ini"; ProductIni() is null when there is none.
    void OpenProductIni();
    qor::IniFile *ProductIni() const { return m_productIni.get(); }
    TurIniMatcher *Matcher() const { return m_matcher.get(); }
    virtual QString MatchValue(const QString &section, const QString &key,
                               const QString &defaultValue);

    // Request kinds of OnLoadData.
    enum RequestKind { kindSql = 0, kindCode = 1, kindHelp = 8, kindMessage = 9 };

private:
    // The file of that name in the Custom folder, else in the System folder; empty when
    // neither holds it. Within a folder the exact spelling wins, else a name differing in
    // letter case only (the first in name order).
    QString findSettingsFile(const QString &fileName);

    QPointer<QObject> m_owner;
    QPointer<QObject> m_hostForm;
    QDomDocument m_context;
    TLoadDataEvent m_onLoadData;
    TLoadFormEvent m_onLoadForm;
    TExceptionEvent m_onAppExcep;
    QString m_formParams;
    std::unique_ptr<TurIniMatcher> m_matcher;
    std::unique_ptr<qor::IniFile> m_productIni;
};

namespace qor
{
// Text for a CDATA section: a "]]>" inside is split across two sections, so the text cannot
// end the section early; a parser reads back exactly the original text.
QString cdataSafe(const QString &text);
} // namespace qor
