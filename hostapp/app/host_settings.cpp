/*
 * Builds HostSettings in three layers: built-in defaults, then values from a settings file, then
 * command-line options, each later layer overwriting only what it sets. parseCommandLine runs the
 * whole chain and applySettingsFile handles the file layer. Malformed options or setting values
 * raise qor::Exception with text meant for the user. --param and --key values are rejected if they
 * contain "]]>", since the host later places them inside CDATA sections.
 */
#include "hostapp/app/host_settings.h"

#include "hostapp/app/settings_file.h"
#include "platform/core/exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qor::hostapp
{

namespace
{

// A value that would end a CDATA section early cannot be carried to the program unchanged.
void checkCarriable(const QString &what, const QString &value)
{
    // Only this three-character sequence is refused; any other text, including an empty value,
    // passes.
    if (value.contains(QLatin1String("]]>")))
        throw Exception(
            QStringLiteral("%1 cannot contain the characters \"]]>\": %2").arg(what, value));
}

QString dataFolder()
{
    // Custom and LastCnd live under the application's data folder, while the settings file lives
    // under its config folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

QString defaultSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("qor-host.ini"));
}

void applySettingsFile(HostSettings &s, const SettingsFile &file)
{
    // A key that is missing from the file leaves the target unchanged; a key that is present
    // replaces it, even with an empty value.
    const auto take = [&file](const char *section, const char *key, QString &target) {
        const QString sectionName = QString::fromLatin1(section);
        const QString keyName = QString::fromLatin1(key);
        if (file.contains(sectionName, keyName))
            target = file.value(sectionName, keyName);
    };
    take("User", "ID", s.userId);
    take("User", "AppPower", s.appPower);
    take("Company", "ID", s.companyId);
    take("Company", "ProductType", s.productType);
    take("Database", "ConnectString", s.connectString);
    take("Paths", "Install", s.installDir);
    take("Paths", "System", s.systemDir);
    take("Paths", "Custom", s.customDir);
    take("Paths", "LastCnd", s.lastCndDir);
    take("Common", "CAA002", s.caa002);
    take("Common", "CAA003", s.caa003);
    take("Common", "BAA021", s.baa021);
    take("Host", "Plugins", s.pluginsDir);
    take("Host", "Open", s.startProgram);
    take("Host", "HelpContext", s.helpContext);
    // Edition and MaxMB are parsed here instead of going through take, so that non-numeric text is
    // refused instead of being stored.
    if (file.contains(QStringLiteral("Host"), QStringLiteral("Edition"))) {
        bool ok = false;
        const int edition =
            file.value(QStringLiteral("Host"), QStringLiteral("Edition")).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("The setting [Host] Edition must be a whole number."));
        s.edition = edition;
    }
    if (file.contains(QStringLiteral("Attachments"), QStringLiteral("MaxMB"))) {
        bool ok = false;
        const int limit =
            file.value(QStringLiteral("Attachments"), QStringLiteral("MaxMB")).toInt(&ok);
        // "0", "-5" and "ten" are all refused; "1" is the smallest limit accepted.
        if (!ok || limit < 1)
            throw Exception(
                QStringLiteral("The setting [Attachments] MaxMB must be a whole number above 0."));
        s.attachmentLimitMb = limit;
    }
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The reference host: opens the product's program modules."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Read the settings from FILE."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption pluginsOption(QStringLiteral("plugins"),
                                           QStringLiteral("Look for program modules in DIR."),
                                           QStringLiteral("DIR"));
    const QCommandLineOption connectOption(
        QStringLiteral("connect"),
        QStringLiteral("Use this connection string instead of the demo database."),
        QStringLiteral("TEXT"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("User ID."),
                                        QStringLiteral("ID"));
    const QCommandLineOption companyOption(QStringLiteral("company"), QStringLiteral("Company ID."),
                                           QStringLiteral("ID"));
    const QCommandLineOption rightsOption(QStringLiteral("rights"),
                                          QStringLiteral("Rights string of T/F characters."),
                                          QStringLiteral("TEXT"));
    const QCommandLineOption editionOption(QStringLiteral("edition"),
                                           QStringLiteral("Edition number (the application tag)."),
                                           QStringLiteral("N"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Open this program module at start."),
                                        QStringLiteral("MODULE"));
    const QCommandLineOption paramOption(QStringLiteral("param"),
                                         QStringLiteral("Parameter handed to the opened program."),
                                         QStringLiteral("VALUE"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
                                       QStringLiteral("Key handed to the opened program."),
                                       QStringLiteral("NAME=VALUE"));
    const QCommandLineOption initOption(
        QStringLiteral("init-database"),
        QStringLiteral("Load the schema and demo data into the empty database --connect "
                       "names, then stop."));
    parser.addOptions({helpOption, initOption, settingsOption, pluginsOption, connectOption,
                       userOption, companyOption, rightsOption, editionOption, openOption,
                       paramOption, keyOption});

    // Unknown options and missing option values are reported with Qt's own error text.
    if (!parser.parse(arguments))
        throw Exception(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw Exception(QStringLiteral("Unexpected argument: %1")
                            .arg(parser.positionalArguments().constFirst()));

    CommandLine result;
    result.helpRequested = parser.isSet(helpOption);
    // The help text is always filled in; parsing carries on after -h, and helpRequested is left
    // for the caller to act on.
    result.helpText = parser.helpText();
    result.initDatabase = parser.isSet(initOption);
    // Only --connect on the command line counts: a ConnectString from the settings file has not
    // been read yet at this point, so it cannot satisfy --init-database.
    if (result.initDatabase && !parser.isSet(connectOption))
        throw Exception(QStringLiteral("--init-database needs --connect: the demo SQLite "
                                       "database is created on first run by itself."));

    HostSettings &s = result.settings;
    const QString programDir = QCoreApplication::applicationDirPath();
    // The install, system and plug-ins folders default to the executable's folder and can later be
    // overridden by the file or by options.
    s.installDir = programDir;
    s.systemDir = programDir;
    s.pluginsDir = programDir;
    s.customDir = QDir(dataFolder()).filePath(QStringLiteral("Custom"));
    s.lastCndDir = QDir(dataFolder()).filePath(QStringLiteral("LastCnd"));

    s.settingsPath =
        parser.isSet(settingsOption) ? parser.value(settingsOption) : defaultSettingsPath();
    // A file named with --settings must exist; the default path may be missing and is still passed
    // to SettingsFile::load.
    if (parser.isSet(settingsOption) && !QFileInfo::exists(s.settingsPath))
        throw Exception(QStringLiteral("The settings file %1 does not exist.").arg(s.settingsPath));
    applySettingsFile(s, SettingsFile::load(s.settingsPath));

    // Options are applied after the file, so for example --user overrides [User] ID.
    if (parser.isSet(pluginsOption))
        s.pluginsDir = parser.value(pluginsOption);
    if (parser.isSet(connectOption))
        s.connectString = parser.value(connectOption);
    if (parser.isSet(userOption))
        s.userId = parser.value(userOption);
    if (parser.isSet(companyOption))
        s.companyId = parser.value(companyOption);
    if (parser.isSet(rightsOption))
        s.appPower = parser.value(rightsOption);
    if (parser.isSet(openOption))
        s.startProgram = parser.value(openOption);
    if (parser.isSet(editionOption)) {
        bool ok = false;
        // "--edition 3" sets 3, while "--edition x" raises an error that quotes "x".
        s.edition = parser.value(editionOption).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("--edition needs a whole number, not \"%1\".")
                                .arg(parser.value(editionOption)));
    }
    // Each --param is kept in the order given, and the values are checked one at a time.
    for (const QString &value : parser.values(paramOption)) {
        checkCarriable(QStringLiteral("A --param value"), value);
        s.params.append(value);
    }
    for (const QString &pair : parser.values(keyOption)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // indexOf gives -1 when there is no '=' and 0 when the name is empty, and both are
        // refused. "A=b=c" splits at the first '=' into name "A" and value "b=c".
        if (eq <= 0)
            throw Exception(QStringLiteral("--key needs NAME=VALUE, not \"%1\".").arg(pair));
        ReceivedKey key{pair.left(eq), pair.mid(eq + 1)};
        // The whole pair is checked, so "]]>" is refused in the name as well as in the value.
        checkCarriable(QStringLiteral("A --key"), pair);
        s.keys.append(key);
    }
    return result;
}

} // namespace qor::hostapp
