#pragma once

#include "forms/frm_radical.h"
#include "forms/query_dialog.h"
#include "forms/tool_button_name.h"
#include "platform/widgets/grid_types.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TtobSingle;
class TurDBGrid;
class TurPageControl;

namespace qor
{
class DataSet;
class DataSource;
class Field;
class GridIndicatorButton;
class MenuItem;
class Panel;
class PopupMenu;
class TabSheet;
} // namespace qor

// The window on which a user maintains the rows of one table: a toolbar across the top, a
// detail page (tbsPage1, and further pages a descendant inserts before the last) where one
// record is edited, and the grid page tbsPage9 listing the rows of the last query.
//
// States (Mode): Browse 0, Edit 1, Add 2. They change only through SetMode, which the
// toolbar dispatch calls with the state an action leads to when the action answered true;
// an action that answered false leaves the state as it was. In Browse the detail pages are
// inert and the grid page reachable; in Edit and Add the detail pages are live and the grid
// page cannot be reached.
//
// Actions (DoAdd … DoRefresh) catch every error and answer false; the messages a user sees
// come from the data module. After a successful Save of a record started with Add (not Copy)
// the window starts the next Add by itself.
//
// Descendants put their editors on tbsPage1, create their data module in CreateDataModule
// and may set DefaultQueryFields, PrintProgram and FixedFilter before InitForm runs.
class TfrmSingle : public TfrmRadical
{
    Q_OBJECT

public:
    explicit TfrmSingle(QObject *owner = nullptr);
    ~TfrmSingle() override;

    // Window message 1133: the column dialog asks to drop the saved grid layout.
    static constexpr int wmResetGridLayout = 1133;
    // Window message 1125 to the host's main window around every data request.
    static constexpr int wmQueryRunning = 1125;
    // Message box flags and answers.
    static constexpr int mbYesNo = 4;
    static constexpr int idYes = 6;

    // --- components
    qor::Panel *pnlToolbar = nullptr;
    qor::Panel *pnlMaster = nullptr;
    TurPageControl *pgMaster = nullptr;
    qor::TabSheet *tbsPage1 = nullptr;
    qor::TabSheet *tbsPage9 = nullptr;
    TurDBGrid *gdMaster = nullptr;
    qor::GridIndicatorButton *gdMasterIButton = nullptr;
    qor::DataSource *dsMaster = nullptr;
    qor::PopupMenu *pmDataView = nullptr;
    qor::MenuItem *excel1 = nullptr;
    qor::PopupMenu *pmFieldControl = nullptr;
    qor::MenuItem *nbtnFieldVisControl = nullptr;
    qor::MenuItem *btnDispatch = nullptr;

    // --- members
    QString DefaultQueryFields;
    QPointer<QWidget> PageBeforeChange;
    QString PrintProgram;
    bool ContinueAdding = false;
    TtobSingle *Toolbar() const { return m_toolbar; }
    TQueryDialog *QueryDialog() const { return m_queryDialog.get(); }
    QString FixedFilter;
    QString WhereClause;
    QString DetailCondition;
    QString OrderByText;
    qint32 RecordLimit = 1000;

    // --- overrides of the base window
    bool InitForm() override;
    void SetMode(quint8 mode) override;
    void OnF12Key(quint16 &key, QWidget *activeControl) override;
    // Hides the field and unbinds and disables every editor bound to it.
    void FormHook(qor::Field *field) override;

    // --- overridable operations, in their fixed order
    virtual void AttachDataModule();
    virtual void ToolbarButtonClick(QObject *sender, TToolButtonName button);
    virtual TtobSingle *CreateToolbar();
    virtual bool DoAdd(bool continueAdding);
    virtual bool DoEdit(bool flag);
    virtual bool DoDelete(bool flag);
    virtual bool DoFind(bool flag);
    virtual bool DoPrint(bool fromButton);
    virtual bool DoSave(bool flag);
    virtual bool DoCancel(bool flag);
    virtual bool DoCopy(bool flag);
    virtual bool DoRefresh(bool flag);
    // After a save or delete that did not happen, shows the data module's LastApplyError
    // when there is one (nothing else has told the user why).
    void TellWhyTheApplyFailed(bool applied);
    virtual void NumberVisibleFields();
    virtual void SetQueryDefaults();
    virtual void UpdateCaption(TToolButtonName button);
    virtual void BeforeQuery() {}
    virtual void AfterQuery() {}

    // --- handlers
    void FormCreate(QObject *sender) override;
    // Closing in Browse is free; in Edit or Add the user saves (Yes) or cancels (No) first,
    // and the window stays open when that fails.
    bool FormCloseQuery();
    void FormKeyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift) override;
    void pgMasterChanging(QObject *sender, bool &allowChange);
    void pgMasterChange(QObject *sender);
    void gdMasterCalcCellColors(QObject *sender, qor::Field *field, qor::GridDrawState state,
                                bool highlight, qor::GridFont &font, QBrush &brush);
    void gdMasterCalcTitleAttributes(QObject *sender, const QString &fieldName, qor::GridFont &font,
                                     QBrush &brush, Qt::Alignment &alignment);
    void gdMasterCalcTitleImage(QObject *sender, qor::Field *field,
                                qor::TitleImageAttributes &attributes);
    void gdMasterTitleButtonClick(QObject *sender, const QString &fieldName);
    void gdMasterIButtonMouseUp(Qt::MouseButton button);
    void excel1Click();
    void FieldVisConClick();
    void FixBtnClick();
    void btnDispatchClick();
    void ResetGridLayout(QObject *grid);

    // --- helpers other parts use
    // Enables or disables the direct children of container bound to key fields.
    void KeyControlsEnable(QWidget *container, bool enable);
    // The field a data-aware control shows (its DataSource's dataset and DataField).
    static qor::Field *BoundField(QObject *control);
    // The joined query condition: the fixed filter and the condition each in brackets when
    // both are given, so neither can change the other's meaning.
    static QString JoinConditions(const QString &fixedFilter, const QString &condition);
    // The file name of a sibling library the product names by its base name.
    static QString LibraryFileName(const QString &baseName);
    // The master dataset, or null without a data module.
    qor::DataSet *MasterDataSet() const;

    // Virtual key codes the window's own keys use.
    enum FormKey : quint16 { vkLeft = 37, vkRight = 39, vkDelete = 46, vkM = 'M', vkT = 'T' };

protected:
    // The query dialog is created here on the first Find; null when no dialog is available.
    virtual std::unique_ptr<TQueryDialog> CreateQueryDialog() { return nullptr; }
    // The column visibility dialog for the grid over the layout lines (display label, TAB,
    // field name): on OK the hidden and visible field names (key fields first) and the new
    // fixed-column count. The base has no dialog and answers false (nothing changes).
    virtual bool ExecuteFieldVisibility(QWidget *grid, const QStringList &layout, int fixedCount,
                                        int &newFixedCount, QStringList &hidden,
                                        QStringList &visible)
    {
        (void)grid, (void)layout, (void)fixedCount, (void)newFixedCount, (void)hidden,
            (void)visible;
        return false;
    }
    // The fixed-column dialog for the grid; true when the user pressed OK. The base has no
    // dialog and answers false.
    virtual bool ExecuteFixedColumns(QWidget *grid)
    {
        (void)grid;
        return false;
    }
    // The export library's entry, resolved and called with the data module; the base loads
    // the library by path. Answers false when it could not be loaded.
    virtual bool RunExportLibrary(const QString &path);

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildComponents();
    void extendedCallOut(QObject *sender, TToolButtonName button);
    void moveToPage(int direction);
    bool fileInSystemOrCustom(const QString &fileName, QString &path);
    QString exportLibraryPath();

    TtobSingle *m_toolbar = nullptr;
    std::unique_ptr<TQueryDialog> m_queryDialog;
};
