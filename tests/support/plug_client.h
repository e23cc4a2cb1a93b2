#pragma once

// One workstation's window on the shared database: the end-to-end plug-in started the way
// the host starts a product module (StartPlug, the context through "Metaphor", shown
// through "onVxShowIt"), with its own user and its own data module, and so its own
// connection to the application server. The soak and fault tests drive several of them
// against one test host.

#include "hostapp/core/test_host.h"
#include "platform/core/host_events.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

class PlugClient
{
public:
    // Opens the window for `user`; ADD_FAILURE and no window when the plug-in cannot start.
    PlugClient(qor::host::TestHost &host, const QString &user, const QString &plugPath)
        : m_user(user)
    {
        using StartPlugFunction = QObject *(*)(QObject * owner, const unsigned char *text);
        QLibrary library(plugPath);
        if (!library.load()) {
            ADD_FAILURE() << library.errorString().toStdString();
            return;
        }
        const auto start = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
        if (!start) {
            ADD_FAILURE() << "StartPlug not found in " << plugPath.toStdString();
            return;
        }
        const unsigned char name[] = {5, 'J', 'D', 'F', '0', '1'};
        m_form = qobject_cast<QWidget *>(start(&host, name));
        if (!m_form) {
            ADD_FAILURE() << "StartPlug gave no window";
            return;
        }
        m_form->setProperty("Metaphor", contextDocument(host.connectionString()));
        const auto show = m_form->property("onVxShowIt").value<TShowItEvent>();
        QString result;
        if (show)
            show(2, result);
        m_master = m_form->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
        if (!m_master)
            ADD_FAILURE() << "the window has no master dataset";
    }
    ~PlugClient() { delete m_form.data(); }
    PlugClient(const PlugClient &) = delete;
    PlugClient &operator=(const PlugClient &) = delete;

    bool ready() const { return m_form && m_master; }
    const QString &user() const { return m_user; }
    QWidget *form() const { return m_form; }
    qor::DataSet *master() const { return m_master; }

    // One of the window's operations by name; its answer (false when it is missing).
    bool call(const char *operation, const QString &a = QString(), const QString &b = QString())
    {
        bool answer = false;
        bool invoked = false;
        if (a.isNull())
            invoked = QMetaObject::invokeMethod(m_form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer));
        else if (b.isNull())
            invoked = QMetaObject::invokeMethod(m_form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer), Q_ARG(QString, a));
        else
            invoked = QMetaObject::invokeMethod(m_form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer), Q_ARG(QString, a),
                                                Q_ARG(QString, b));
        if (!invoked)
            ADD_FAILURE() << "no operation " << operation;
        return answer;
    }
    QString text(const char *fieldName) const
    {
        const qor::Field *field = m_master->findField(QString::fromLatin1(fieldName));
        return field ? field->asString() : QString();
    }

private:
    QString contextDocument(const QString &connectionString) const
    {
        const QString folder = QString::fromUtf8(qgetenv("QOR_BINARY_DIR"));
        return QStringLiteral("<QOR>"
                              "<ConnectInfo ConnectString=\"%1\"/>"
                              "<UsrInfo ID=\"%3\"/>"
                              "<CompanyInfo ID=\"01\" ProductType=\"RVT\"/>"
                              "<PathInfo Install=\"%2\" System=\"%2\" Custom=\"%2\" LastCnd=\"\"/>"
                              "<AppInfo Name=\"JDF01\" Caption=\"進口常用分錄\" "
                              "AppPower=\"TTTTTTTTTT\" HelpContext=\"0\"/>"
                              "<Recive/>"
                              "<CommonInfo CAA002=\"F\" CAA003=\"/\" BAA021=\"\"/>"
                              "<Response/>"
                              "</QOR>")
            .arg(connectionString.toHtmlEscaped(), folder, m_user);
    }

    QString m_user;
    QPointer<QWidget> m_form;
    qor::DataSet *m_master = nullptr;
};
