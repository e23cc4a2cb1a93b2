#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace exporter
{

// What the writer tells the user while it works. begin() comes once with the number of
// rows, advance() after rows were written (it returns false when the user cancelled, and
// the writer then stops), writing() once before the file itself is assembled, end() last,
// also when the export failed.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void begin(int rows) = 0;
    virtual bool advance(int rowsDone) = 0;
    virtual void writing() = 0;
    virtual void end() = 0;
};

// The progress window: application-modal, so nothing changes the rows while they are being
// written, with a Cancel button; it appears only for large exports (at least
// kProgressThreshold rows) and then only when the export takes longer than half a second.
class ProgressDialogFeedback : public ExportProgress
{
public:
    static constexpr int kProgressThreshold = 2000;
    // How often (in rows) the window is updated and the Cancel button looked at.
    static constexpr int kUpdateInterval = 250;

    explicit ProgressDialogFeedback(QWidget *parent);
    ~ProgressDialogFeedback() override;

    void begin(int rows) override;
    bool advance(int rowsDone) override;
    void writing() override;
    void end() override;

    // The window while an export runs (null for small exports and afterwards).
    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_rows = 0;
    int m_lastUpdate = 0;
};

} // namespace exporter
