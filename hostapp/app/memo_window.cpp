/*
 * Shows one program's memo for editing and saves it through MemoStore. The constructor builds the
 * editor, the last-change label and the Save and Close buttons. It then loads the stored memo and
 * clears the document's modified flag, so the loaded text counts as unchanged. save writes the
 * text and then re-reads the row, so the label shows the stored modifier and time. reject, reached
 * by Close or Esc, offers to save unsaved edits first. The editor document's modified flag is the
 * only record of unsaved changes.
 */
#include "hostapp/app/memo_window.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qor::hostapp
{

MemoWindow::MemoWindow(QSqlDatabase db, QString program, const QString &caption, QString userId,
                       QWidget *parent)
    : QDialog(parent), m_store(std::move(db)), m_program(std::move(program)),
      m_userId(std::move(userId))
{
    setWindowTitle(QStringLiteral("備忘錄 - %1").arg(caption.isEmpty() ? m_program : caption));
    m_editor = new QPlainTextEdit(this);
    // Tab is typed into the memo text instead of moving focus.
    m_editor->setTabChangesFocus(false);
    m_changed = new QLabel(this);
    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("儲存(&S)"), QDialogButtonBox::AcceptRole);
    QPushButton *close = buttons->addButton(QStringLiteral("關閉"), QDialogButtonBox::RejectRole);
    // With neither button auto-default, the dialog never gets a default button for Enter to press.
    m_save->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &MemoWindow::reject);
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(m_changed);
    layout->addWidget(buttons);
    resize(520, 360);

    const MemoStore::Memo memo = m_store.read(m_program);
    m_editor->setPlainText(memo.text);
    // Loading text marks the document modified; clearing the flag keeps reject from asking about a
    // memo the user never touched.
    m_editor->document()->setModified(false);
    showLastChange(memo);
    m_editor->setFocus();
}

bool MemoWindow::isModified() const
{
    return m_editor->document()->isModified();
}

void MemoWindow::showLastChange(const MemoStore::Memo &memo)
{
    m_changed->setText(
        memo.exists
            ? QStringLiteral("最後修改：%1　%2").arg(memo.modifier, memo.modifiedAt.left(19))
            : QStringLiteral("尚無備忘錄"));
}

bool MemoWindow::save()
{
    try {
        m_store.save(m_program, m_editor->toPlainText(), m_userId);
    } catch (const std::exception &error) {
        Application::instance()->messageBox(
            QStringLiteral("備忘錄未能儲存：%1").arg(exceptionMessage(error)), windowTitle(), mbOk);
        return false;
    }
    m_editor->document()->setModified(false);
    // The row is re-read so the label shows the modifier and time the store now holds.
    showLastChange(m_store.read(m_program));
    return true;
}

void MemoWindow::reject()
{
    if (isModified()) {
        const int answer = Application::instance()->messageBox(
            QStringLiteral("備忘錄已修改，是否先儲存？"), windowTitle(), mbYesNo);
        // Yes followed by a failed save returns early, leaving the dialog open with the edits. No
        // closes the dialog and discards them.
        if (answer == idYes && !save())
            return;
    }
    QDialog::reject();
}

} // namespace qor::hostapp
