#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qor::hostapp
{

class SettingsFile;

// A key handed to the opened program ("--key NAME=VALUE").
struct ReceivedKey {
    QString name;
    QString value;
};

// Everything the host knows about the user, the company, the database and the folders:
// built-in defaults, overridden by the settings file, overridden by the command line.
struct HostSettings {
    QString settingsPath; // the file the values were read from (may not exist)

    QString userId = QStringLiteral("DM");
    QString appPower = QStringLiteral("TTTTTTTTTT");
    QString companyId = QStringLiteral("DEMO");
    QString productType = QStringLiteral("NWF");

    // Empty: the demo SQLite database in the user's data folder.
    QString connectString;

    QString installDir;
    QString systemDir;
    QString customDir;
    QString lastCndDir;

    QString caa002 = QStringLiteral("F"); // "T": dates in the Minguo calendar
    QString caa003 = QStringLiteral("/"); // date separator
    QString baa021 = QStringLiteral("F"); // "T": hide the Copy and Memo buttons

    int edition = 0;      // the application's tag; chooses the help files
    QString pluginsDir;   // where lib*.so modules are looked for
    QString startProgram; // module opened at start-up, e.g. "rvtpx42"
    QString helpContext;  // AppInfo HelpContext handed to opened programs

    // The largest file the attachments window stores, in megabytes ([Attachments] MaxMB).
    int attachmentLimitMb = 20;

    QStringList params;      // --param, in order
    QList<ReceivedKey> keys; // --key, in order
};

// The result of reading the command line.
struct CommandLine {
    HostSettings settings;
    bool helpRequested = false;
    QString helpText;
    // --init-database: load the schema, messages, coded queries and demo data into the
    // empty database --connect names, then stop.
    bool initDatabase = false;
};

// The settings file used when no --settings option is given.
QString defaultSettingsPath();

// Applies the settings file's values over the current ones.
void applySettingsFile(HostSettings &settings, const SettingsFile &file);

// Reads the command line (arguments()[0] is the program): defaults, then the settings file
// (--settings FILE or the default one), then the options. Raises qor::Exception with a
// message for the user when an option is malformed.
CommandLine parseCommandLine(const QStringList &arguments);

} // namespace qor::hostapp
