#pragma once

#include <QApplication>

namespace qor::hostapp
{

// The host's Qt application: an exception that escapes an event handler goes to the
// application's exception handler (the programs install the host's onAppExcep there)
// instead of ending the process.
class HostApplication : public QApplication
{
    Q_OBJECT
public:
    HostApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// The text shown when there is no display to open windows on; empty when there is one.
QString missingDisplayText(const QString &program);

} // namespace qor::hostapp
