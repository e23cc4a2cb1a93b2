// The single-table window's actions: the toolbar dispatch and the operations it runs.

#include "controls/ur_page.h"
#include "data/dm_radical.h"
#include "forms/frm_single.h"
#include "forms/toolbar_items.h"
#include "forms/toolbar_single.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/widgets/panel.h"

namespace
{

// True only for a non-null data set in Edit or Insert. A null data set counts neither as this nor
// as browsing, so callers then skip both cancel and updateRecord.
bool editingOrInserting(const qor::DataSet *dataSet)
{
    return dataSet && (dataSet->state() == qor::DataSetState::Edit ||
                       dataSet->state() == qor::DataSetState::Insert);
}

bool browsing(const qor::DataSet *dataSet)
{
    return dataSet && dataSet->state() == qor::DataSetState::Browse;
}

// The hourglass while an action runs; the default cursor again however it ends.
struct BusyCursor {
    BusyCursor() { qor::Application::instance()->setScreenCursor(Qt::WaitCursor); }
    ~BusyCursor() { qor::Application::instance()->setScreenCursor(Qt::ArrowCursor); }
    // Copying is disabled, so each wait cursor set by the constructor is matched by exactly one
    // arrow cursor from the destructor.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// Whitespace-only text counts as no condition. For example, fixed "a=1" and condition "b=2" give
// "(a=1) and (b=2\r\n)".
QString TfrmSingle::JoinConditions(const QString &fixedFilter, const QString &condition)
{
    const bool hasFixed = !fixedFilter.trimmed().isEmpty();
    const bool hasCondition = !condition.trimmed().isEmpty();
    if (hasFixed && hasCondition)
        // The line break ends a trailing "--" comment before the closing bracket.
        return QStringLiteral("(") + fixedFilter + QStringLiteral(") and (") + condition +
               QStringLiteral("\r\n)");
    // When only one side has text, it is returned untrimmed, exactly as passed. When both are
    // blank, the condition is returned, blank as it is.
    return hasFixed ? fixedFilter : condition;
}

void TfrmSingle::ToolbarButtonClick(QObject *sender, TToolButtonName button)
{
    // Without a data module nothing runs, and the caption stays as it is.
    if (!DataModule())
        return;
    // The mode before the action is kept so the add-then-save chain below can be detected.
    const int before = Mode();
    {
        BusyCursor busy;
        // The mode changes only when the action reports success: 2 after an add, 1 after an edit,
        // 0 after the rest. A failed action leaves the current mode.
        auto step = [this](bool done, int state) {
            if (done)
                SetMode(quint8(state));
        };
        switch (button) {
        case tbAdd:
            step(DoAdd(true), 2);
            break;
        case tbFind:
            step(DoFind(true), 0);
            break;
        case tbEdit:
            step(DoEdit(true), 1);
            break;
        case tbDelete:
            step(DoDelete(true), 0);
            break;
        case tbPrint:
            // The print result is ignored, so printing never changes the mode.
            DoPrint(true);
            break;
        case tbRefresh:
            step(DoRefresh(true), 0);
            break;
        case tbSave:
            if (qor::DataSet *master = MasterDataSet(); editingOrInserting(master))
                master->updateRecord();
            step(DoSave(true), 0);
            break;
        case tbCancel:
            step(DoCancel(true), 0);
            break;
        case tbClose:
            // Returning here skips the caption, focus and repaint steps for a window that is
            // closing.
            close();
            return;
        case tbMemo: {
            QString program;
            GetProgramName(program);
            QString reply;
            // The memo program receives this program's name and the current window title.
            CallProgramWithParams(QStringLiteral("qorgc30"), {program, windowTitle()}, reply);
            break;
        }
        case tbCopy:
            // DoCopy sets the mode itself, so there is no step here.
            DoCopy(true);
            break;
        case tbMap:
        case tbAddFile:
            extendedCallOut(sender, button);
            break;
        default:
            break;
        }
        // An action that throws skips this caption update. The wait cursor is still restored when
        // busy goes out of scope at the closing brace.
        UpdateCaption(button);
    }
    // This runs after the cursor is restored, so the query result grid gets the focus.
    if (button == tbFind && pgMaster->isEnabled() && pgMaster->isVisible())
        pgMaster->setFocus();
    // Example: Add puts the mode at 2 and sets ContinueAdding through DoAdd(true); a successful
    // Save drops it to 0, and this starts the next new record at once. DoCopy clears
    // ContinueAdding, so saving a copy does not chain.
    if (before == 2 && Mode() == 0 && button == tbSave && ContinueAdding)
        ToolbarButtonClick(nullptr, tbAdd);
    update();
}

void TfrmSingle::extendedCallOut(QObject *sender, TToolButtonName button)
{
    QStringList params;
    // The parameters start with the current record's key values.
    DataModule()->KeyValues(params);
    // Without a current record there is nothing to attach to or map.
    if (params.isEmpty() || MasterDataSet()->isEmpty())
        return;
    // The rights text is appended only for the attachment button; the map call gets the keys
    // alone.
    if (button == tbAddFile) {
        QString rights =
            Decoder()->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower"));
        const QString statusField = DataModule()->BillStatus.StatusField;
        qor::DataSet *master = MasterDataSet();
        // With no status field configured, or none found in the master, the rights pass through
        // unchanged.
        qor::Field *status = statusField.isEmpty() ? nullptr : master->findField(statusField);
        if (status && !status->asString().isEmpty()) {
            // A record with a status opens its attachments without add, edit and delete.
            for (int position : {1, 3, 4})
                if (position < rights.size())
                    rights[position] = QLatin1Char('F');
        }
        params.append(rights);
    }
    QString program;
    // Which program runs is decided from the sender.
    GetDoProcDll(sender, program);
    QString reply;
    CallProgramWithParams(program, params, reply);
}

void TfrmSingle::UpdateCaption(TToolButtonName button)
{
    // The title is rebuilt each time from the configured caption plus a suffix for the action.
    const QString caption =
        Decoder()->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Caption"));
    const QString browse = QStringLiteral("- 瀏覽");
    QString suffix;
    switch (button) {
    case tbAdd:
        suffix = QStringLiteral("- 新增");
        break;
    case tbFind: {
        qor::DataSet *master = MasterDataSet();
        // The suffix carries the record count after a find, or 0 when there is no master.
        suffix = QStringLiteral("- 共 ") + QString::number(master ? master->recordCount() : 0) +
                 QStringLiteral("筆資料");
        break;
    }
    case tbEdit:
        // An edit that failed leaves the mode other than 1, so the title shows browsing.
        suffix = Mode() == 1 ? QStringLiteral("- 修改") : browse;
        break;
    case tbDelete:
    case tbPrint:
    case tbRefresh:
    case tbSave:
    case tbCancel:
    case tbCopy:
        suffix = browse;
        break;
    default:
        // Buttons not listed here (close, memo, map, attachment) leave the title unchanged.
        return;
    }
    setWindowTitle(caption + suffix);
}

bool TfrmSingle::DoAdd(bool continueAdding)
{
    // ContinueAdding is stored before anything can fail, so even a failed add sets it.
    ContinueAdding = continueAdding;
    qor::DataSet *master = MasterDataSet();
    try {
        // A new record is appended only from browsing. If the master is already editing or
        // inserting, no record is added, yet the add still reports success.
        if (browsing(master)) {
            DataModule()->RestoreFromPhantom(false);
            master->append();
        }
        pgMaster->setActivePageIndex(0);
        return true;
    } catch (...) {
        // Any failure cancels a half-made insert, so the master is not left in Insert while the
        // mode stays unchanged.
        if (editingOrInserting(master))
            master->cancel();
        return false;
    }
}

bool TfrmSingle::DoEdit(bool)
{
    qor::DataSet *master = MasterDataSet();
    try {
        if (browsing(master)) {
            QStringList keysBefore;
            // The keys are read before and after the re-read so that a changed current record can
            // be detected.
            DataModule()->KeyValues(keysBefore);
            const bool hadRecord = !master->isEmpty();
            DataModule()->RestoreFromPhantom(true);
            QStringList keysAfter;
            DataModule()->KeyValues(keysAfter);
            // The re-read drops a record another user deleted and lands on its neighbour (or
            // on nothing, where editing would insert): that is not the record asked for.
            if (!hadRecord || master->isEmpty() || keysAfter != keysBefore) {
                ShowMessageById(QStringLiteral("110001007"));
                return false;
            }
            // Edit is entered only after the check has shown the same record is still current.
            master->edit();
        }
        // Editing switches away from page 9 only; any other active page stays.
        if (pgMaster->activePage() == tbsPage9)
            pgMaster->setActivePageIndex(0);
        return true;
    } catch (...) {
        if (editingOrInserting(master))
            master->cancel();
        return false;
    }
}

bool TfrmSingle::DoDelete(bool)
{
    // Any answer other than Yes returns false without touching the data.
    if (ShowMessageById(QStringLiteral("110001005"), {}, mbYesNo, QString()) != idYes)
        return false;
    bool deleted = false;
    try {
        // DoSave calls the same ApplyMaster with true.
        deleted = DataModule()->ApplyMaster(false);
    } catch (...) {
        // An exception is turned into false so that TellWhyTheApplyFailed still reports the stored
        // error.
        deleted = false;
    }
    TellWhyTheApplyFailed(deleted);
    return deleted;
}

bool TfrmSingle::DoFind(bool)
{
    qor::DataSet *master = MasterDataSet();
    if (!m_queryDialog) {
        m_queryDialog = CreateQueryDialog();
        // If no dialog can be created, Find fails and the mode stays. The next Find tries to
        // create one again.
        if (!m_queryDialog)
            return false;
        m_queryDialog->Setup(master, DataModule()->FieldTable, nullptr);
        m_queryDialog->AddFieldRows(DefaultQueryFields);
        SetQueryDefaults();
    }
    // BeforeQuery runs on every Find, before the dialog is shown.
    BeforeQuery();
    // When the user cancels, no query runs, yet the trailing field is still arranged and true is
    // returned, so the mode becomes 0.
    if (m_queryDialog->ShowModal()) {
        // FixedFilter is always combined with whatever the user entered.
        WhereClause = JoinConditions(FixedFilter, m_queryDialog->MasterCondition());
        DetailCondition = m_queryDialog->DetailCondition();
        OrderByText = m_queryDialog->OrderByText();
        RecordLimit = m_queryDialog->RecordLimit();
        AfterQuery();
        qor::Application *application = qor::Application::instance();
        QWidget *host = application->mainForm();
        // The main form gets 0 before the query and 1 after it, on success or failure alike.
        application->sendMessage(host, wmQueryRunning, 0, 0);
        try {
            application->processMessages();
            DataModule()->OpenMasterWithParam(WhereClause, DetailCondition, OrderByText,
                                              RecordLimit);
        } catch (...) {
            application->sendMessage(host, wmQueryRunning, 1, 0);
            DataModule()->ArrangeTrailingField();
            // The error continues to ToolbarButtonClick, which then skips the mode and caption
            // updates.
            throw;
        }
        application->sendMessage(host, wmQueryRunning, 1, 0);
    }
    DataModule()->ArrangeTrailingField();
    return true;
}

void TfrmSingle::SetQueryDefaults()
{
    qor::DataSet *master = MasterDataSet();
    // This needs a dialog and at least one field. It sorts ascending by the first field, with no
    // second sort field.
    if (m_queryDialog && master && master->fieldCount() > 0)
        m_queryDialog->SetDefaultSort(master->field(0)->fieldName(), QString(), true);
}

bool TfrmSingle::DoPrint(bool fromButton)
{
    // With no print program, printing does nothing and still succeeds.
    if (PrintProgram.isEmpty())
        return true;
    qor::DataSet *master = MasterDataSet();
    const QStringList names =
        DataModule()->ipMaster()->Unique_Keys().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList values;
    for (const QString &name : names)
        values.append(master->fieldByName(name)->asString());
    QString reply;
    CallProgram(PrintProgram, names, values,
                {fromButton ? QStringLiteral("0") : QStringLiteral("1")}, reply);
    return true;
}

bool TfrmSingle::DoSave(bool)
{
    // The toolbar is disabled while the apply runs. Because every exception is caught, it is
    // always enabled again afterwards.
    pnlToolbar->setEnabled(false);
    bool saved = false;
    try {
        saved = DataModule()->ApplyMaster(true);
    } catch (...) {
        saved = false;
    }
    pnlToolbar->setEnabled(true);
    TellWhyTheApplyFailed(saved);
    return saved;
}

// A save or delete the database refused, or could not reach, would otherwise end silently
// with the user's values still on screen and no word why; the database's own message says
// what failed.
void TfrmSingle::TellWhyTheApplyFailed(bool applied)
{
    // There is no message box when the apply succeeded, when there is no data module, or when the
    // error text is empty.
    if (applied || !DataModule())
        return;
    const QString reason = DataModule()->LastApplyError();
    if (!reason.isEmpty())
        qor::Application::instance()->messageBox(reason, windowTitle(), qor::mbOk);
}

bool TfrmSingle::DoCancel(bool)
{
    try {
        // Cancel runs only while editing or inserting. With nothing to cancel, the call still
        // succeeds.
        if (qor::DataSet *master = MasterDataSet(); editingOrInserting(master))
            master->cancel();
        return true;
    } catch (...) {
        return false;
    }
}

bool TfrmSingle::DoCopy(bool)
{
    qor::DataSet *master = MasterDataSet();
    // The key texts are read before DoAdd, because appending moves the master off the record being
    // copied.
    QStringList keyTexts;
    for (const QString &name :
         DataModule()->ipMaster()->Unique_Keys().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (qor::Field *field = master->findField(name))
            keyTexts.append(field->asString());
    // DoAdd(false) clears ContinueAdding, so saving the copy does not start another add.
    if (DoAdd(false))
        SetMode(2);
    // For keys "A;B" holding "001" and "X", the text passed is "001\tX".
    const bool answer = DataModule()->EnsureKeyValue(keyTexts.join(QLatin1Char('\t')));
    // When the key cannot be set, the new record is cancelled and the mode returns to 0.
    if (!answer && DoCancel(true))
        SetMode(0);
    return answer;
}

bool TfrmSingle::DoRefresh(bool)
{
    try {
        // The data is re-read only while browsing. In any other state this still reports success.
        if (browsing(MasterDataSet()))
            DataModule()->RestoreFromPhantom(true);
        return true;
    } catch (...) {
        return false;
    }
}
