/*
 * Shows export progress in a QProgressDialog that begin() creates only for exports of at least
 * kProgressThreshold rows. advance() throttles updates to every kUpdateInterval rows and reports a
 * cancel, writing() relabels the window and removes Cancel, and end() destroys it. Without a
 * window every call does nothing and advance() returns true.
 */
#include "exporter/export_progress.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace exporter
{

ProgressDialogFeedback::ProgressDialogFeedback(QWidget *parent) : m_parent(parent) {}

ProgressDialogFeedback::~ProgressDialogFeedback() = default;

void ProgressDialogFeedback::begin(int rows)
{
    m_rows = rows;
    m_lastUpdate = 0;
    if (rows < kProgressThreshold)
        return;
    // 1999 rows never get a window; 2000 rows do.
    m_dialog = std::make_unique<QProgressDialog>(m_parent);
    m_dialog->setObjectName(QStringLiteral("ExportProgressDialog"));
    m_dialog->setWindowTitle(QStringLiteral("匯出資料至 Excel"));
    m_dialog->setCancelButtonText(QStringLiteral("取消"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Reaching the maximum must neither hide nor reset the window, because writing() still
    // relabels it afterwards.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(500);
    m_dialog->setMinimumWidth(360);
    m_dialog->setRange(0, rows);
    m_dialog->setLabelText(
        QStringLiteral("正在匯出 %1 筆資料…").arg(QLocale(QLocale::English).toString(rows)));
    m_dialog->setValue(0);
}

bool ProgressDialogFeedback::advance(int rowsDone)
{
    if (!m_dialog)
        return true;
    // With m_lastUpdate 0, row 100 only checks Cancel, row 250 updates; the last row (rowsDone ==
    // m_rows) always updates.
    if (rowsDone - m_lastUpdate < kUpdateInterval && rowsDone < m_rows)
        return !m_dialog->wasCanceled();
    m_lastUpdate = rowsDone;
    m_dialog->setValue(rowsDone);
    // Events are let through only while the modal window is up: before it shows, a click
    // could reach the window whose rows are being written.
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void ProgressDialogFeedback::writing()
{
    if (!m_dialog)
        return;
    m_dialog->setLabelText(QStringLiteral("正在寫入檔案…"));
    // The Cancel button is removed because workbook assembly follows and advance() is no longer
    // called.
    m_dialog->setCancelButton(nullptr);
    if (m_dialog->isVisible())
        QCoreApplication::processEvents();
}

void ProgressDialogFeedback::end()
{
    // Destroying the window here closes it; ProgressScope calls this also when the write fails.
    m_dialog.reset();
}

} // namespace exporter
