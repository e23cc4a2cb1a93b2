#include "forms/frm_radical.h"
#include "platform/settings/registry_store.h"

#include <QCoreApplication>
#include <dlfcn.h>

namespace
{

const char *const kSettingsKey = "Software\\Brellix\\QOR";
const char *const kPasswordValue = "StandAlonePassword";
const char *const kDefaultPassword = "kzw40927";
const char *const kDefaultServer = "localhost";
const char *const kDefaultUserId = "QA";

} // namespace

bool TfrmRadical::IsRunningInDll()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&TfrmRadical::IsRunningInDll), &info) == 0 ||
        !info.dli_fname)
        return false;
    return QString::fromLocal8Bit(info.dli_fname)
        .endsWith(QLatin1String(".so"), Qt::CaseInsensitive);
}

void TfrmRadical::AfterConstruction()
{
    if (m_constructed)
        return;
    m_constructed = true;
    // A form resource always names its window (the class name without its "T"); the help
    // file is derived from that name, so a window nobody named takes the same one.
    if (objectName().isEmpty()) {
        const QString className = QString::fromLatin1(metaObject()->className());
        setObjectName(className.startsWith(QLatin1Char('T')) ? className.mid(1) : className);
    }
    FormCreate(this);
}

QString TfrmRadical::StandAloneConnectString()
{
    // The password is a setting so that it never has to live in the program; an unset
    // value keeps the product's own default.
    QString password = QString::fromLatin1(kDefaultPassword);
    qor::Registry registry(qor::RootKey::CurrentUser);
    if (registry.openKeyReadOnly(QString::fromLatin1(kSettingsKey)) &&
        registry.valueExists(QString::fromLatin1(kPasswordValue)))
        password = registry.readString(QString::fromLatin1(kPasswordValue));
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + password +
           QStringLiteral(";Persist Security Info=True;User ID=sa;Initial Catalog=DEMO;"
                          "Data Source=") +
           QString::fromLatin1(kDefaultServer);
}

void TfrmRadical::WriteStandAloneContext()
{
    const QString directory = QCoreApplication::applicationDirPath();
    TurDecoder *decoder = Decoder();
    decoder->WriteValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"), false,
                        QString::fromLatin1(kDefaultUserId));
    decoder->WriteValue(QStringLiteral("ConnectInfo"), QStringLiteral("ConnectString"), false,
                        StandAloneConnectString());
    decoder->WriteValue(QStringLiteral("AppInfo"), QStringLiteral("Caption"), true, windowTitle());
    decoder->WriteValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower"), false,
                        QStringLiteral("TTTTTTTTTT"));
    decoder->WriteValue(QStringLiteral("PathInfo"), QStringLiteral("Install"), true, directory);
    decoder->WriteValue(QStringLiteral("PathInfo"), QStringLiteral("System"), false, directory);
}
