/*
 * Opens the host's own program windows (memo, attachments and layout copy) for names that programs
 * call case-insensitively. openHostProgramWindow reads _ParamCount, _ParamValueN and _Parent from
 * the block, picks the window by name and runs it modally. withDesktopServices fills the context's
 * file dialogs and file opener with the desktop's own. reply is always left empty.
 */
#include "hostapp/app/host_program_windows.h"

#include "hostapp/app/attachment_window.h"
#include "hostapp/app/form_params.h"
#include "hostapp/app/layout_copy_window.h"
#include "hostapp/app/memo_window.h"
#include "platform/core/application.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace qor::hostapp
{

namespace
{

const QString kMemo = QStringLiteral("qorgc30");
const QString kAttachments = QStringLiteral("qorfc07");
const QString kLayoutCopy = QStringLiteral("DispatchFieldVisSet");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "_ParamValue1" .. "_ParamValue<_ParamCount>" of the block.
QStringList paramValues(const FormParams &params)
{
    QStringList values;
    // A missing or non-numeric count reads as 0, giving no values. A missing _ParamValueN adds an
    // empty string.
    const int count = params.value(QStringLiteral("_ParamCount")).toInt();
    for (int n = 1; n <= count; ++n)
        values.append(params.value(QStringLiteral("_ParamValue%1").arg(n)));
    return values;
}

} // namespace

HostProgramContext withDesktopServices(HostProgramContext context)
{
    // Only the three callbacks are replaced; the database, user, limit and parent are kept as
    // given.
    context.chooseFileToAdd = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("選擇要附加的檔案"));
    };
    context.chooseSavePath = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("另存附件"), suggested);
    };
    context.openWithDesktop = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return context;
}

bool isHostProgramWindow(const QString &name)
{
    return sameName(name, kMemo) || sameName(name, kAttachments) || sameName(name, kLayoutCopy);
}

bool openHostProgramWindow(const QString &name, const FormParams &params,
                           const HostProgramContext &context, QString &reply, int &result)
{
    if (!isHostProgramWindow(name))
        return false;
    reply.clear();
    // result is reset first, so a path that returns true without opening a window leaves it at 0.
    result = 0;
    const QStringList values = paramValues(params);
    const QString caller = params.value(QStringLiteral("_Parent"));
    if (sameName(name, kMemo)) {
        // The first value names the program; without one, the calling program from _Parent is
        // used.
        const QString program = values.value(0, caller);
        MemoWindow window(context.db, program, values.value(1), context.userId, context.parent);
        window.exec();
        // The memo reports 1 however its window was closed.
        result = 1;
        return true;
    }
    if (sameName(name, kAttachments)) {
        // The key values of the record, then the rights text.
        if (values.size() < 2) {
            Application::instance()->messageBox(QStringLiteral("沒有指定資料，無法開啟附件。"),
                                                QStringLiteral("附件"), mbOk);
            return true;
        }
        AttachmentWindow window(context, caller, values.mid(0, values.size() - 1), values.last());
        window.exec();
        result = 1;
        return true;
    }
    LayoutCopyWindow window(context.db, values.value(0, caller), context.userId, context.parent);
    // Only the layout copy reports whether the user accepted.
    result = window.exec() == QDialog::Accepted ? 1 : 0;
    return true;
}

} // namespace qor::hostapp
