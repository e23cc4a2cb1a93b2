/*
 * Sends the save-file question and document opening either to a test's responder or to the real
 * dialog and desktop. Every request is recorded in logs kept by a singleton that is never
 * destroyed.
 */
#include "platform/core/desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace qor
{

DesktopServices *DesktopServices::instance()
{
    static DesktopServices *services = new DesktopServices;
    return services;
}

bool DesktopServices::saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                                   QString &path)
{
    SaveFileRequest request{caption, path, filter, QString(), false};
    if (m_saveFileResponder) {
        // The responder edits a copy that starts as the given path; an empty answer counts as a
        // cancel even when the responder returns true.
        QString answer = path;
        request.accepted = m_saveFileResponder(request, answer) && !answer.isEmpty();
        request.path = request.accepted ? answer : QString();
    } else {
        QFileDialog dialog(parent, caption);
        dialog.setObjectName(QStringLiteral("SaveFileDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(filter);
        const QFileInfo initial(path);
        if (!path.isEmpty()) {
            dialog.setDirectory(initial.absolutePath());
            dialog.selectFile(initial.fileName());
        }
        // The extension of the filter, "xlsx" of "... (*.xlsx)".
        const qsizetype star = filter.indexOf(QLatin1String("*."));
        if (star >= 0) {
            QString suffix = filter.mid(star + 2);
            suffix.truncate(suffix.indexOf(QLatin1Char(')')));
            // Keeps the first pattern only: "Excel (*.xlsx *.xls)" leaves "xlsx *.xls" after the
            // cut at ')', and then "xlsx".
            dialog.setDefaultSuffix(suffix.section(QLatin1Char(' '), 0, 0));
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            request.accepted = true;
            request.path = dialog.selectedFiles().constFirst();
        }
    }
    // Cancelled requests are logged too, with an empty path, while the caller's path is only
    // written when the request is accepted.
    m_saveFiles.append(request);
    if (request.accepted)
        path = request.path;
    return request.accepted;
}

bool DesktopServices::openDocument(const QString &path)
{
    // Logged before either opener runs, so a failed open still shows up in openedDocuments.
    m_opened.append(path);
    if (m_documentOpener)
        return m_documentOpener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopServices::setSaveFileResponder(SaveFileResponder responder)
{
    m_saveFileResponder = std::move(responder);
}

void DesktopServices::setDocumentOpener(DocumentOpener opener)
{
    m_documentOpener = std::move(opener);
}

void DesktopServices::clearLogs()
{
    // Responders and the opener stay installed; only the records are cleared.
    m_saveFiles.clear();
    m_opened.clear();
}

} // namespace qor
