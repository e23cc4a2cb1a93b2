#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

namespace qor::hostapp
{

class FormParams;

// What the host's own program windows need: the database, who works, the size limit of
// attachments, the window to centre on, and the desktop services (which tests replace).
struct HostProgramContext {
    QSqlDatabase db;
    QString userId;
    qint64 attachmentLimitBytes = 20LL * 1024 * 1024;
    QWidget *parent = nullptr;
    // Asks for a file to attach; empty when the user cancels.
    std::function<QString(QWidget *parent)> chooseFileToAdd;
    // Asks where to save an attachment, suggesting the name; empty when cancelled.
    std::function<QString(QWidget *parent, const QString &suggestedName)> chooseSavePath;
    // Opens a file with the desktop's application for it; false when none could.
    std::function<bool(const QString &path)> openWithDesktop;
};

// The desktop's own dialogs and file opening.
HostProgramContext withDesktopServices(HostProgramContext context);

// The program windows the host itself provides, by the names programs call them with:
// "qorgc30" (memo of the calling program), "qorfc07" (attachments of a record) and
// "DispatchFieldVisSet" (copy of a column layout to other users). Each opens modally.
bool isHostProgramWindow(const QString &name);
// Opens the window for the parameter block; returns false for a name it does not know.
bool openHostProgramWindow(const QString &name, const FormParams &params,
                           const HostProgramContext &context, QString &reply, int &result);

} // namespace qor::hostapp
