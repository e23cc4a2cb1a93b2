#pragma once

#include "hostapp/app/program_stores.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qor::hostapp
{

// "DispatchFieldVisSet": copies the calling program's saved column layout of the current
// user to other users. Users are listed under their companies; ticking a company ticks its
// users. Space ticks the current line, Enter (or Copy) copies after a confirmation that
// names every user whose saved layout will be overwritten; the copy is one transaction.
class LayoutCopyWindow : public QDialog
{
    Q_OBJECT
public:
    LayoutCopyWindow(QSqlDatabase db, const QString &program, const QString &userId,
                     QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *copyButton() const { return m_copy; }
    // The ticked users, in list order.
    QStringList chosenUsers() const;
    // The confirmation text for the chosen users.
    QString confirmationText(const QStringList &targets) const;
    // Asks and copies; true when the copy was made.
    bool copyChosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void itemChanged(QTreeWidgetItem *item);

    LayoutCopier m_copier;
    QString m_program;
    QString m_userId;
    QMap<QString, QString> m_userNames;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_source = nullptr;
    QPushButton *m_copy = nullptr;
    bool m_updating = false;
};

} // namespace qor::hostapp
