#pragma once

#include "forms/frm_single.h"

#include <QStringList>
#include <memory>

class TurDBButtonEdit;
class TurDBEdit;
class TurDBText;
namespace qor
{
class GroupBox;
}

// The window 進口常用分錄 (purchase accounting entry settings): one row of NWFJDF per entry
// code with the accounts purchase vouchers are posted to. The detail page holds the entry
// code and the debit and credit account edits with their names beside them.
//
// Add, Print and Copy stay disabled in every state: a record is added only by the automatic
// first record, which the first activation with an empty table starts and fills from the
// calling program's parameters (_ParamValue1 … into JDF002, JDF003, …).
//
// F2 (or an account edit's side button) in Edit or Add opens the VMKNDA account lookup for
// the account edits JDF002 … JDF012 only; the entry code never receives an account.
class TfrmRvtpx42 : public TfrmSingle
{
    Q_OBJECT
public:
    explicit TfrmRvtpx42(QObject *owner = nullptr);
    ~TfrmRvtpx42() override;

    // --- components (tbsPage1)
    TurDBEdit *edJDF001 = nullptr;
    qor::GroupBox *gbDebt = nullptr;
    TurDBButtonEdit *edJDF002 = nullptr;
    TurDBButtonEdit *edJDF003 = nullptr;
    TurDBButtonEdit *edJDF004 = nullptr;
    TurDBButtonEdit *edJDF005 = nullptr;
    TurDBText *txtJDF002 = nullptr;
    TurDBText *txtJDF003 = nullptr;
    TurDBText *txtJDF004 = nullptr;
    TurDBText *txtJDF005 = nullptr;
    qor::GroupBox *gbLender = nullptr;
    TurDBButtonEdit *edJDF006 = nullptr;
    TurDBButtonEdit *edJDF007 = nullptr;
    TurDBButtonEdit *edJDF008 = nullptr;
    TurDBButtonEdit *edJFA009 = nullptr;
    TurDBButtonEdit *edJDF010 = nullptr;
    TurDBButtonEdit *edJDF011 = nullptr;
    TurDBButtonEdit *edJDF012 = nullptr;
    TurDBText *txtJDF006 = nullptr;
    TurDBText *txtJDF007 = nullptr;
    TurDBText *txtJDF008 = nullptr;
    TurDBText *txtJDF009 = nullptr;
    TurDBText *txtJDF010 = nullptr;
    TurDBText *txtJDF011 = nullptr;
    TurDBText *txtJDF012 = nullptr;

    // --- members
    // Set once InitForm succeeded; cleared by the first activation with an empty table.
    bool AutoAddPending = false;
    // The calling program's parameters, in order (null until InitForm ran).
    std::unique_ptr<QStringList> ParamList;

    // --- overrides
    TdmRadical *CreateDataModule() override;
    // The single-table start, then the query default and the caller's parameters.
    bool InitForm() override;
    // The single-table states, with Add, Print and Copy disabled in each.
    void SetMode(quint8 mode) override;
    void OnLookupKey(quint16 &key, QWidget *activeControl) override;

    // --- handlers
    // The automatic first record: at most once, when the table is empty and the window
    // browses. Fields are filled only when the Add really started; a value that is refused
    // is reported once and the other parameters are still filled; the dataset's controls
    // are enabled again in every case.
    void FormActivate(QObject *sender);
    void FormDestroy(QObject *sender);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildDetailPage();
    void fillFromParameters();
    bool m_activationHooked = false;
};
