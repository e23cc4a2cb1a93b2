#pragma once

#include "hostapp/app/host_program_windows.h"
#include "hostapp/app/program_stores.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace qor::hostapp
{

// "qorfc07": the files attached to one record. The calling program passes its key values
// as parameters and its rights text as the last one; characters 2, 4 and 5 of that text
// (add, edit, delete) decide whether adding, renaming and deleting are offered.
// Keys: Insert adds (file dialog), Enter opens with the desktop's application, Ctrl+S saves
// a copy, F2 renames, Delete deletes after asking, Esc closes.
class AttachmentWindow : public QDialog
{
    Q_OBJECT
public:
    AttachmentWindow(HostProgramContext context, const QString &program,
                     const QStringList &keyValues, const QString &rights);

    AttachmentStore &store() { return m_store; }
    QTableWidget *table() const { return m_table; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *saveButton() const { return m_saveAs; }
    QPushButton *renameButton() const { return m_rename; }
    QPushButton *deleteButton() const { return m_delete; }

    void addFile();
    void openCurrent();
    void saveCurrent();
    void renameCurrent();
    void deleteCurrent();
    // The folder that files opened from the window are written to for this run.
    static QString openFolder();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload(int selectSequence = -1);
    int currentSequence() const;
    QString currentName() const;
    void updateButtons();
    void tell(const QString &text);

    HostProgramContext m_context;
    AttachmentStore m_store;
    bool m_canAdd = false;
    bool m_canEdit = false;
    bool m_canDelete = false;
    QTableWidget *m_table = nullptr;
    QLabel *m_limit = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_saveAs = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace qor::hostapp
