/*
 * Shows a dialog that copies one user's saved column layout for a program to other users through
 * LayoutCopier. The constructor fills a two-level tree of companies and their users from the
 * copier. Company ticks are pushed down to the users by itemChanged. copyChosen collects the
 * ticked users, asks for confirmation with the list of layouts that would be overwritten, and runs
 * the copy. The Copy button and the Enter key both go through copyChosen, and the dialog is
 * accepted only when the copy succeeds.
 */
#include "hostapp/app/layout_copy_window.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qor::hostapp
{

namespace
{
// User items carry their user id under kUserRole; kIsUserRole tells user items (true) apart from
// company items (false).
constexpr int kUserRole = Qt::UserRole;
constexpr int kIsUserRole = Qt::UserRole + 1;
} // namespace

LayoutCopyWindow::LayoutCopyWindow(QSqlDatabase db, const QString &program, const QString &userId,
                                   QWidget *parent)
    : QDialog(parent), m_copier(std::move(db), program, userId), m_program(program),
      m_userId(userId)
{
    setWindowTitle(QStringLiteral("複製欄位設定 - %1").arg(program));
    // The source row count decides the label text and whether Copy is enabled at all.
    const int rows = m_copier.sourceRowCount();
    m_source = new QLabel(
        rows > 0 ? QStringLiteral("將使用者 %1 在「%2」儲存的 %3 筆欄位設定複製給勾選的使用者：")
                       .arg(userId, program)
                       .arg(rows)
                 : QStringLiteral("使用者 %1 尚未儲存「%2」的欄位設定，沒有可複製的內容。")
                       .arg(userId, program),
        this);
    m_source->setWordWrap(true);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderLabels({QStringLiteral("公司／使用者"), QStringLiteral("名稱")});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Used to find each user's company item by id, and also to record any extra company items
    // created below.
    QMap<QString, QTreeWidgetItem *> companyItems;
    for (const LayoutCopier::Company &company : m_copier.companies()) {
        auto *item = new QTreeWidgetItem(m_tree, {company.id, company.name});
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kIsUserRole, false);
        companyItems.insert(company.id, item);
    }
    for (const LayoutCopier::User &user : m_copier.users()) {
        // Every user's name is recorded, including the current user's, before the current user is
        // left out of the tree.
        m_userNames.insert(user.id, user.name);
        if (user.id == userId)
            continue;
        QTreeWidgetItem *parentItem = companyItems.value(user.company);
        // A user whose company is not in the company list gets a top-level item created once for
        // that id and reused for the next such user.
        if (!parentItem) {
            parentItem = new QTreeWidgetItem(m_tree, {user.company, QStringLiteral("（其他）")});
            parentItem->setCheckState(0, Qt::Unchecked);
            parentItem->setData(0, kIsUserRole, false);
            companyItems.insert(user.company, parentItem);
        }
        auto *item = new QTreeWidgetItem(parentItem, {user.id, user.name});
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kUserRole, user.id);
        item->setData(0, kIsUserRole, true);
    }
    m_tree->expandAll();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // The signal is connected only after the tree is filled, so the initial check states set above
    // never reach itemChanged.
    connect(m_tree, &QTreeWidget::itemChanged, this, &LayoutCopyWindow::itemChanged);

    auto *buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("複製(&C)"), QDialogButtonBox::AcceptRole);
    QPushButton *close = buttons->addButton(QStringLiteral("關閉"), QDialogButtonBox::RejectRole);
    m_copy->setAutoDefault(false);
    close->setAutoDefault(false);
    m_copy->setEnabled(rows > 0);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (copyChosen())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_source);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
    resize(480, 380);
    m_tree->setFocus();
}

void LayoutCopyWindow::itemChanged(QTreeWidgetItem *item)
{
    // User items are ignored, and m_updating stops the child updates made below from being handled
    // again.
    if (m_updating || item->data(0, kIsUserRole).toBool())
        return;
    // A company ticks or unticks all of its users.
    m_updating = true;
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, item->checkState(0));
    m_updating = false;
}

QStringList LayoutCopyWindow::chosenUsers() const
{
    QStringList users;
    // Only the second level is read: a company's own tick adds nothing, and the result keeps
    // company-then-user list order.
    for (int c = 0; c < m_tree->topLevelItemCount(); ++c) {
        const QTreeWidgetItem *company = m_tree->topLevelItem(c);
        for (int u = 0; u < company->childCount(); ++u)
            if (company->child(u)->checkState(0) == Qt::Checked)
                users.append(company->child(u)->data(0, kUserRole).toString());
    }
    return users;
}

QString LayoutCopyWindow::confirmationText(const QStringList &targets) const
{
    QStringList lines;
    lines.append(QStringLiteral("將「%1」的欄位設定複製給 %2 位使用者。")
                     .arg(m_program)
                     .arg(targets.size()));
    // The overwritten map is keyed by user id and gives that user's saved row count; names come
    // from m_userNames, which holds every listed user.
    const QMap<QString, int> overwritten = m_copier.overwritten(targets);
    if (overwritten.isEmpty()) {
        lines.append(QStringLiteral("沒有使用者的設定會被覆蓋。"));
    } else {
        lines.append(QStringLiteral("下列使用者已儲存的設定將被覆蓋："));
        for (auto it = overwritten.cbegin(); it != overwritten.cend(); ++it)
            lines.append(QStringLiteral("　%1 %2（%3 筆）")
                             .arg(it.key(), m_userNames.value(it.key()))
                             .arg(it.value()));
    }
    lines.append(QStringLiteral("是否繼續？"));
    return lines.join(QLatin1Char('\n'));
}

bool LayoutCopyWindow::copyChosen()
{
    // With nothing saved to copy, the dialog just reports no copy; the Copy button is disabled in
    // that case as well.
    if (m_copier.sourceRowCount() == 0)
        return false;
    const QStringList targets = chosenUsers();
    if (targets.isEmpty()) {
        Application::instance()->messageBox(QStringLiteral("請先勾選要複製給哪些使用者。"),
                                            windowTitle(), mbOk);
        return false;
    }
    // Any answer other than Yes, including closing the box, cancels the copy.
    if (Application::instance()->messageBox(confirmationText(targets), windowTitle(), mbYesNo) !=
        idYes)
        return false;
    try {
        // A failure keeps the dialog open and returns false so the user can change the choice and
        // try again.
        m_copier.copyTo(targets, m_userId);
    } catch (const std::exception &error) {
        Application::instance()->messageBox(
            QStringLiteral("欄位設定未能複製，沒有任何使用者的設定被變更：%1")
                .arg(exceptionMessage(error)),
            windowTitle(), mbOk);
        return false;
    }
    return true;
}

void LayoutCopyWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter copies only while Copy is enabled; in every other case the key falls through to
    // QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_copy->isEnabled()) {
        if (copyChosen())
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qor::hostapp
