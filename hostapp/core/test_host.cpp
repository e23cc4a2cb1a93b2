#include "hostapp/core/test_host.h"

#include "hostapp/core/database.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QUuid>

namespace qor::host
{

TestHost::TestHost(Database::Contents contents, QWidget *parent) : QWidget(parent)
{
    registerHostEventTypes();
    setObjectName(QStringLiteral("TestHost"));
    if (!m_dir.isValid())
        throw EDatabaseError(QStringLiteral("No temporary folder for the test database."));
    m_path = m_dir.filePath(QStringLiteral("qor.db"));
    Database::createSqliteFile(m_path, contents);
    m_core = std::make_unique<HostCore>(connectionString());

    m_loadData = m_core->loadDataEvent();
    m_loadForm = [this](const QString &formName, QObject *, QString &reply, const QString &params,
                        int flag) {
        m_formCalls.push_back({formName, params, flag});
        const auto it = m_answers.constFind(formName);
        if (it == m_answers.constEnd())
            return 0;
        reply = it->reply;
        return it->result;
    };
    m_appExcep = [this](QObject *sender, const std::exception &error) {
        m_exceptions.push_back(
            {sender, exceptionMessage(error), dynamic_cast<const EAbort *>(&error) != nullptr});
    };

    m_previousMainForm = Application::instance()->mainForm();
    Application::instance()->setMainForm(this);
}

TestHost::~TestHost()
{
    if (Application::instance()->mainForm() == this)
        Application::instance()->setMainForm(m_previousMainForm);
}

QString TestHost::connectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + m_path;
}

void TestHost::setFormAnswer(const QString &formName, const QString &reply, int result)
{
    m_answers.insert(formName, {reply, result});
}

void TestHost::clearRecords()
{
    m_formCalls.clear();
    m_exceptions.clear();
    m_core->requestLog().clear();
}

} // namespace qor::host
