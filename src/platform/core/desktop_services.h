#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace qor
{

// One save-file question: what was offered and what came back.
struct SaveFileRequest {
    QString caption;
    QString initialPath; // folder and proposed file name
    QString filter;      // "Description (*.ext)"
    QString path;        // the chosen path; empty when the user cancelled
    bool accepted = false;
};

// The desktop around the application, shared by the host and every plug-in: the save-file
// dialog and opening a document with the desktop's default application. Tests answer both
// through responders instead of showing a dialog or starting a program; every request is
// recorded either way, so a test can assert what the user was offered.
class DesktopServices : public QObject
{
    Q_OBJECT
public:
    static DesktopServices *instance();

    // Asks where to save. Without a responder it shows the platform's save dialog (the
    // widget-based one, so it works the same on every platform, offscreen included), which
    // confirms overwriting an existing file and appends the filter's extension when the
    // user types none. Returns false when the user cancels; path is then unchanged.
    bool saveFileName(QWidget *parent, const QString &caption, const QString &filter,
                      QString &path);
    // Opens the file with the desktop's default application; false when the desktop has
    // none or could not start it.
    bool openDocument(const QString &path);

    using SaveFileResponder = std::function<bool(const SaveFileRequest &, QString &path)>;
    using DocumentOpener = std::function<bool(const QString &path)>;
    void setSaveFileResponder(SaveFileResponder responder);
    void setDocumentOpener(DocumentOpener opener);
    const QList<SaveFileRequest> &saveFileLog() const { return m_saveFiles; }
    const QStringList &openedDocuments() const { return m_opened; }
    void clearLogs();

private:
    DesktopServices() = default;

    SaveFileResponder m_saveFileResponder;
    DocumentOpener m_documentOpener;
    QList<SaveFileRequest> m_saveFiles;
    QStringList m_opened;
};

} // namespace qor
