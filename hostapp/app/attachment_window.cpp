/*
 * Lists the files attached to one program record in a four-column table and lets the user add,
 * open, save a copy of, rename and delete them through an AttachmentStore opened on the context's
 * database, program name and key values. Every action takes the sequence number kept in the
 * selected name cell's user data, calls the store, and on a change reloads the whole table,
 * reselecting the affected entry where it remains. Adding, renaming and deleting are hidden or
 * disabled without the matching right, and those methods check the flags again, so keys cannot
 * reach a withdrawn action. Store errors are caught as std::exception and shown in a message box.
 */
#include "hostapp/app/attachment_window.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace qor::hostapp
{

namespace
{

// Positions count from 1, and only an uppercase T grants; a rights text shorter than the position
// grants nothing. For example, with "TFT", position 2 reads 'F' and position 4 is past the end, so
// both are refused.
bool granted(const QString &rights, int position)
{
    return rights.size() >= position && rights.at(position - 1) == QLatin1Char('T');
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(QString::number(double(bytes) / 1024.0, 'f', 1));
    return QStringLiteral("%1 MB").arg(QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

} // namespace

// m_store reads m_context.db after m_context has been moved in; this holds only because m_context
// is declared, and so initialized, before m_store.
AttachmentWindow::AttachmentWindow(HostProgramContext context, const QString &program,
                                   const QStringList &keyValues, const QString &rights)
    : QDialog(context.parent), m_context(std::move(context)),
      m_store(m_context.db, program, keyValues), m_canAdd(granted(rights, 2)),
      m_canEdit(granted(rights, 4)), m_canDelete(granted(rights, 5))
{
    setWindowTitle(QStringLiteral("附件 - %1 %2").arg(program, keyValues.join(QLatin1Char(' '))));
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("檔名"), QStringLiteral("大小"),
                                        QStringLiteral("建立者"), QStringLiteral("建立時間")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->installEventFilter(this);

    m_add = new QPushButton(QStringLiteral("新增(&A)"), this);
    m_open = new QPushButton(QStringLiteral("開啟(&O)"), this);
    m_saveAs = new QPushButton(QStringLiteral("另存新檔(&S)"), this);
    m_rename = new QPushButton(QStringLiteral("改名(&R)"), this);
    m_delete = new QPushButton(QStringLiteral("刪除(&D)"), this);
    auto *close = new QPushButton(QStringLiteral("關閉"), this);
    // With auto-default off, Enter is not taken by a focused button and reaches keyPressEvent,
    // which opens the current file.
    for (QPushButton *button : {m_add, m_open, m_saveAs, m_rename, m_delete, close})
        button->setAutoDefault(false);
    // Rights withdrawn are not offered at all.
    m_add->setVisible(m_canAdd);
    m_rename->setVisible(m_canEdit);
    m_delete->setVisible(m_canDelete);
    connect(m_add, &QPushButton::clicked, this, &AttachmentWindow::addFile);
    connect(m_open, &QPushButton::clicked, this, &AttachmentWindow::openCurrent);
    connect(m_saveAs, &QPushButton::clicked, this, &AttachmentWindow::saveCurrent);
    connect(m_rename, &QPushButton::clicked, this, &AttachmentWindow::renameCurrent);
    connect(m_delete, &QPushButton::clicked, this, &AttachmentWindow::deleteCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &AttachmentWindow::updateButtons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openCurrent(); });

    m_limit = new QLabel(
        QStringLiteral("每個附件最大 %1").arg(sizeText(m_context.attachmentLimitBytes)), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_add, m_open, m_saveAs, m_rename, m_delete})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_limit);
    layout->addLayout(buttons);
    resize(620, 360);
    // The first load selects the first row, if any, and sets the buttons to match.
    reload();
    m_table->setFocus();
}

QString AttachmentWindow::openFolder()
{
    // One private folder per run, removed when the host ends.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qor-attachments-XXXXXX"));
    // Every window in the process shares this folder, created on the first call.
    return folder.path();
}

// Rebuilds every row from the store. The row whose sequence equals selectSequence is selected;
// otherwise the first row is. With no entries nothing is selected, so the row buttons end up
// disabled. The creation time is cut to its first 19 characters.
void AttachmentWindow::reload(int selectSequence)
{
    const QList<AttachmentStore::Entry> entries = m_store.entries();
    m_table->setRowCount(int(entries.size()));
    int select = entries.isEmpty() ? -1 : 0;
    for (int row = 0; row < entries.size(); ++row) {
        const AttachmentStore::Entry &entry = entries.at(row);
        auto *name = new QTableWidgetItem(entry.name);
        name->setData(Qt::UserRole, entry.sequence);
        m_table->setItem(row, 0, name);
        auto *size = new QTableWidgetItem(sizeText(entry.size));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, size);
        m_table->setItem(row, 2, new QTableWidgetItem(entry.creator));
        m_table->setItem(row, 3, new QTableWidgetItem(entry.createdAt.left(19)));
        if (entry.sequence == selectSequence)
            select = row;
    }
    if (select >= 0)
        m_table->selectRow(select);
    updateButtons();
}

int AttachmentWindow::currentSequence() const
{
    const int row = m_table->currentRow();
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
    // A row can be current without being selected, so the selection is checked as well; -1 means
    // no usable entry.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

QString AttachmentWindow::currentName() const
{
    const int row = m_table->currentRow();
    // This does not check the selection; callers check currentSequence first.
    return row >= 0 && m_table->item(row, 0) ? m_table->item(row, 0)->text() : QString();
}

void AttachmentWindow::updateButtons()
{
    // Opening and saving need only a selection; renaming and deleting also need their right.
    const bool current = currentSequence() >= 0;
    m_open->setEnabled(current);
    m_saveAs->setEnabled(current);
    m_rename->setEnabled(current && m_canEdit);
    m_delete->setEnabled(current && m_canDelete);
}

void AttachmentWindow::tell(const QString &text)
{
    Application::instance()->messageBox(text, windowTitle(), mbOk);
}

void AttachmentWindow::addFile()
{
    if (!m_canAdd || !m_context.chooseFileToAdd)
        return;
    const QString path = m_context.chooseFileToAdd(this);
    // An empty path means the user chose nothing.
    if (path.isEmpty())
        return;
    try {
        // The user id and the size limit go to the store with the path; any refusal arrives as an
        // exception and is shown.
        const AttachmentStore::Entry entry =
            m_store.add(path, m_context.userId, m_context.attachmentLimitBytes);
        reload(entry.sequence);
    } catch (const std::exception &error) {
        tell(exceptionMessage(error));
    }
}

void AttachmentWindow::openCurrent()
{
    const int sequence = currentSequence();
    if (sequence < 0)
        return;
    try {
        // Each opening gets a folder of its own, so two files of one name never collide.
        QDir base(openFolder());
        // A name built from the sequence and the current milliseconds, e.g. "7-" followed by the
        // clock value, keeps repeated openings of one entry apart.
        const QString folder =
            QStringLiteral("%1-%2").arg(sequence).arg(QDateTime::currentMSecsSinceEpoch());
        if (!base.mkpath(folder))
            throw Exception(
                QStringLiteral("無法建立暫存資料夾「%1」。").arg(base.filePath(folder)));
        const QString path = m_store.saveInto(sequence, base.filePath(folder));
        // A missing opener and an opener that fails give the same message; the written copy stays
        // in the folder either way.
        if (!m_context.openWithDesktop || !m_context.openWithDesktop(path))
            tell(QStringLiteral("找不到可開啟「%1」的應用程式。").arg(QFileInfo(path).fileName()));
    } catch (const std::exception &error) {
        tell(exceptionMessage(error));
    }
}

void AttachmentWindow::saveCurrent()
{
    const int sequence = currentSequence();
    if (sequence < 0 || !m_context.chooseSavePath)
        return;
    const QString target =
        m_context.chooseSavePath(this, AttachmentStore::safeFileName(currentName()));
    if (target.isEmpty())
        return;
    try {
        // QSaveFile replaces the target only on commit, so a failed write or a throw from content
        // leaves any existing file as it was.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_store.content(sequence)) < 0 ||
            !file.commit())
            throw Exception(QStringLiteral("無法寫入「%1」：%2").arg(target, file.errorString()));
    } catch (const std::exception &error) {
        tell(exceptionMessage(error));
    }
}

void AttachmentWindow::renameCurrent()
{
    const int sequence = currentSequence();
    if (sequence < 0 || !m_canEdit)
        return;
    QString name = currentName();
    if (!Application::instance()->inputQuery(windowTitle(), QStringLiteral("新的檔名："), name))
        return;
    // The trimmed name is passed through safeFileName before it reaches the store.
    name = AttachmentStore::safeFileName(name.trimmed());
    try {
        m_store.rename(sequence, name, m_context.userId);
        reload(sequence);
    } catch (const std::exception &error) {
        tell(exceptionMessage(error));
    }
}

void AttachmentWindow::deleteCurrent()
{
    const int sequence = currentSequence();
    if (sequence < 0 || !m_canDelete)
        return;
    // Deleting goes ahead only when the user answers Yes.
    if (Application::instance()->messageBox(
            QStringLiteral("確定要刪除附件「%1」嗎？").arg(currentName()), windowTitle(),
            mbYesNo) != idYes)
        return;
    try {
        m_store.remove(sequence);
        // After a delete nothing matches, so reload selects the first remaining row.
        reload();
    } catch (const std::exception &error) {
        tell(exceptionMessage(error));
    }
}

void AttachmentWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        addFile();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openCurrent();
        return;
    case Qt::Key_Delete:
        deleteCurrent();
        return;
    case Qt::Key_F2:
        renameCurrent();
        return;
    default:
        break;
    }
    // Ctrl+S is matched through the platform's Save shortcut; keys not handled here, including
    // Esc, go to QDialog.
    if (event->matches(QKeySequence::Save)) {
        saveCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qor::hostapp
