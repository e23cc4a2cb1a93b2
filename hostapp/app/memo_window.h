#pragma once

#include "hostapp/app/program_stores.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qor::hostapp
{

// "qorgc30": the memo of a program, edited as plain text, with who changed it last and
// when. Ctrl+S saves; Esc or Close asks first when there are unsaved changes (Yes saves,
// No discards).
class MemoWindow : public QDialog
{
    Q_OBJECT
public:
    MemoWindow(QSqlDatabase db, QString program, const QString &caption, QString userId,
               QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *changedLabel() const { return m_changed; }
    QPushButton *saveButton() const { return m_save; }
    bool isModified() const;

    // Writes the memo; false (after telling the user) when the database refused it.
    bool save();

    void reject() override;

private:
    void showLastChange(const MemoStore::Memo &memo);

    MemoStore m_store;
    QString m_program;
    QString m_userId;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_changed = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace qor::hostapp
