/*
 * Builds and runs the entry-settings window on the single-table form. The constructor lays out the
 * entry-code edit and two groups of account edits, each with a name text bound to the field's "C"
 * column. InitForm collects the caller's parameters; the first activation that finds the master
 * table empty starts an Add through the toolbar handler and writes the parameters into JDF002
 * onward. Activation is caught three ways (window event, MDI frame signal, a queued check after
 * showing), all funneled into FormActivate, whose pending flag keeps the record from being added
 * twice.
 */
#include "rvtpx42f.h"

#include "controls/ur_edit.h"
#include "forms/toolbar_single.h"
#include "host/plug_entry.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/core/exceptions.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/widgets/bevels.h"
#include "platform/widgets/page_control.h"
#include "platform/widgets/panel.h"
#include "rvtpx42d.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

namespace
{

// Form geometry and control placement, in pixels.
constexpr int kFormWidth = 611;
// Name texts are two pixels shorter than the edits and placed one pixel lower in makeAccount, so
// they sit centered beside them.
constexpr int kEditHeight = 21;
constexpr int kAccountLeft = 96;
constexpr int kAccountWidth = 72;
constexpr int kNameLeft = 192;
constexpr int kNameWidth = 130;
constexpr int kNameHeight = 19;
// The side button's glyph and the hot key (F2) of every account edit.
constexpr int kLookupGlyph = 1;
constexpr int kLookupHotKey = TfrmRadical::vkF2;
// Fields from JDF002 on receive the caller's parameters.
constexpr int kFirstParameterField = 2;

struct AccountPlan {
    const char *editName;
    const char *fieldName;
    int top;
};

// Debit rows fill the first group and credit rows the second; their order must match the member
// pointer arrays in buildDetailPage.
const AccountPlan kDebitAccounts[] = {
    {"edJDF002", "JDF002", 19},
    {"edJDF003", "JDF003", 44},
    {"edJDF004", "JDF004", 68},
    {"edJDF005", "JDF005", 92},
};

const AccountPlan kCreditAccounts[] = {
    {"edJDF006", "JDF006", 19},  {"edJDF007", "JDF007", 42},  {"edJDF008", "JDF008", 66},
    {"edJFA009", "JDF009", 89},  {"edJDF010", "JDF010", 113}, {"edJDF011", "JDF011", 136},
    {"edJDF012", "JDF012", 160},
};

// The captions the account edits show: the labels of their fields.
QString accountCaption(const char *fieldName)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("JDF002"), QStringLiteral("存貨科目")},
        {QStringLiteral("JDF003"), QStringLiteral("借方自訂科目1")},
        {QStringLiteral("JDF004"), QStringLiteral("借方自訂科目2")},
        {QStringLiteral("JDF005"), QStringLiteral("借方自訂科目3")},
        {QStringLiteral("JDF006"), QStringLiteral("預付貨款科目1")},
        {QStringLiteral("JDF007"), QStringLiteral("預付貨款科目2")},
        {QStringLiteral("JDF008"), QStringLiteral("預付貨款科目3")},
        {QStringLiteral("JDF009"), QStringLiteral("應付帳款科目")},
        {QStringLiteral("JDF010"), QStringLiteral("貸方自訂科目1")},
        {QStringLiteral("JDF011"), QStringLiteral("貸方自訂科目2")},
        {QStringLiteral("JDF012"), QStringLiteral("貸方自訂科目3")},
    };
    return captions.value(QString::fromLatin1(fieldName));
}

bool isAccountField(const QString &fieldName)
{
    // Example: "JDF002" passes (2), "JDF001" fails (1), "JDF901" fails (901), and the
    // seven-character "JDF002C" fails on length.
    if (fieldName.size() != 6 || !fieldName.startsWith(QLatin1String("JDF")))
        return false;
    bool ok = false;
    const int n = fieldName.mid(3).toInt(&ok);
    return ok && n >= 2 && n <= 12;
}

} // namespace

TfrmRvtpx42::TfrmRvtpx42(QObject *owner) : TfrmSingle(owner)
{
    setObjectName(QStringLiteral("frmRvtpx42"));
    setWindowTitle(QStringLiteral("進口常用分錄"));
    // Only the width is fixed; the height stays what the base form gave.
    resize(kFormWidth, height());
    buildDetailPage();
}

TfrmRvtpx42::~TfrmRvtpx42()
{
    FormDestroy(this);
}

void TfrmRvtpx42::buildDetailPage()
{
    edJDF001 = new TurDBEdit(tbsPage1);
    edJDF001->setObjectName(QStringLiteral("edJDF001"));
    qor::setOwner(edJDF001, this);
    edJDF001->SetCaption(QStringLiteral("分錄代號"));
    edJDF001->SetLabelSpacing(3);
    edJDF001->setDataSource(dsMaster);
    edJDF001->setDataField(QStringLiteral("JDF001"));
    edJDF001->setToolTip(QStringLiteral("310062000"));
    edJDF001->SetBounds(61, 14, 46, kEditHeight);

    // Both groups share left edge 61 and width 345; only their top and height differ.
    auto makeGroup = [this](const char *name, const QString &caption, int top, int height) {
        auto *group = new qor::GroupBox(tbsPage1);
        group->setObjectName(QString::fromLatin1(name));
        qor::setOwner(group, this);
        group->setTitle(caption);
        group->setGeometry(61, top, 345, height);
        return group;
    };
    gbDebt = makeGroup("gbDebt", QStringLiteral("借方科目"), 44, 126);
    gbLender = makeGroup("gbLender", QStringLiteral("貸方科目"), 178, 201);

    auto makeAccount = [this](QWidget *group, const AccountPlan &plan, TurDBButtonEdit *&edit,
                              TurDBText *&text) {
        const QString field = QString::fromLatin1(plan.fieldName);
        edit = new TurDBButtonEdit(group);
        edit->setObjectName(QString::fromLatin1(plan.editName));
        qor::setOwner(edit, this);
        edit->SetCaption(accountCaption(plan.fieldName));
        edit->SetLabelSpacing(3);
        edit->setDataSource(dsMaster);
        edit->setDataField(field);
        edit->SetButtonGlyphIndex(kLookupGlyph);
        edit->SetButtonSpacing(0);
        edit->SetHotKey(kLookupHotKey);
        edit->SetOnDialog([this](QObject *sender) { urDBButtonEditDialog(sender); });
        edit->SetBounds(kAccountLeft, plan.top, kAccountWidth, kEditHeight);

        text = new TurDBText(group);
        text->setObjectName(QStringLiteral("txt") + field);
        qor::setOwner(text, this);
        text->setAutoSize(false);
        text->setBevelKind(qor::Bevels::bkSoft);
        text->setShowAccelChar(false);
        text->SetDataSource(dsMaster);
        // The text shows the name column, e.g. JDF002C beside JDF002, which the data module's
        // validator fills.
        text->SetDataField(field + QLatin1Char('C'));
        text->setGeometry(kNameLeft, plan.top + 1, kNameWidth, kNameHeight);
    };
    // Pointers to the member pointers let makeAccount store each new widget in its member; index i
    // pairs with row i of kDebitAccounts.
    TurDBButtonEdit **debitEdits[] = {&edJDF002, &edJDF003, &edJDF004, &edJDF005};
    TurDBText **debitTexts[] = {&txtJDF002, &txtJDF003, &txtJDF004, &txtJDF005};
    // The counts 4 and 7 must equal the sizes of kDebitAccounts and kCreditAccounts.
    for (int i = 0; i < 4; ++i)
        makeAccount(gbDebt, kDebitAccounts[i], *debitEdits[i], *debitTexts[i]);
    TurDBButtonEdit **creditEdits[] = {&edJDF006, &edJDF007, &edJDF008, &edJFA009,
                                       &edJDF010, &edJDF011, &edJDF012};
    TurDBText **creditTexts[] = {&txtJDF006, &txtJDF007, &txtJDF008, &txtJDF009,
                                 &txtJDF010, &txtJDF011, &txtJDF012};
    for (int i = 0; i < 7; ++i)
        makeAccount(gbLender, kCreditAccounts[i], *creditEdits[i], *creditTexts[i]);
}

TdmRadical *TfrmRvtpx42::CreateDataModule()
{
    return TdmRadical::CreateModule<TdmRvtpx42>(this);
}

bool TfrmRvtpx42::InitForm()
{
    const bool result = TfrmSingle::InitForm();
    // A failed base start returns before the flag is set, so no automatic record is attempted.
    if (!result)
        return result;
    DefaultQueryFields = QStringLiteral("JDF001");
    ParamList = std::make_unique<QStringList>();
    AutoAddPending = true;
    bool ok = false;
    // A missing or non-numeric count leaves ok false and the list empty; a count of "2" reads
    // _ParamValue1 and _ParamValue2.
    const int count = Decoder()->ReadReceived(QStringLiteral("_ParamCount")).toInt(&ok);
    for (int i = 1; ok && i <= count; ++i)
        ParamList->append(Decoder()->ReadReceived(QStringLiteral("_ParamValue%1").arg(i)));
    return result;
}

void TfrmRvtpx42::SetMode(quint8 mode)
{
    TfrmSingle::SetMode(mode);
    if (!Toolbar())
        return;
    // Disabled after the base call so these three buttons stay off whatever the base set for the
    // new mode; a missing button is skipped.
    for (const char *name : {"Add", "Print", "Copy"})
        if (TurToolButton *button = Toolbar()->ButtonByName(QString::fromLatin1(name)))
            button->setEnabled(false);
}

void TfrmRvtpx42::OnLookupKey(quint16 &key, QWidget *activeControl)
{
    Q_UNUSED(key);
    // Only modes 1 and 2 take a lookup; other modes, including browsing (0), ignore the key.
    if (Mode() != 1 && Mode() != 2)
        return;
    auto *edit = qobject_cast<qor::DataLineEdit *>(activeControl);
    qor::DataSet *master = MasterDataSet();
    if (!edit || !master || edit->isReadOnly() || edit->dataSource() != dsMaster)
        return;
    qor::Field *field = master->findField(edit->dataField());
    // The account lookup answers account codes; only the account fields take them.
    if (!field || !field->canModify() || !isAccountField(field->fieldName()))
        return;
    QString result;
    // The lookup asks only NDA001, the account code, and the result goes into the edit that had
    // focus.
    OpenLookup(QStringLiteral("VMKNDA"), QStringLiteral("001"), {}, {QStringLiteral("NDA001")},
               false, result);
    DistributeLookupResult(result, edit);
}

void TfrmRvtpx42::FormActivate(QObject *)
{
    qor::DataSet *master = MasterDataSet();
    // A non-empty table returns before the flag is cleared, so the automatic record stays pending
    // for a later activation.
    if (!AutoAddPending || !master || !master->isEmpty())
        return;
    // Cleared before the mode check, so an activation outside browsing also uses up the one
    // attempt.
    AutoAddPending = false;
    if (Mode() != 0)
        return;
    // The toolbar handler is called directly; whether it started an Add shows only in the mode and
    // state checked next.
    ToolbarButtonClick(this, tbAdd);
    // Fill only a record the Add really started.
    if (Mode() != 2 || master->state() != qor::DataSetState::Insert)
        return;
    fillFromParameters();
}

void TfrmRvtpx42::fillFromParameters()
{
    qor::DataSet *master = MasterDataSet();
    // Called only from FormActivate, after the master dataset was checked non-null.
    if (!ParamList || ParamList->isEmpty())
        return;
    master->disableControls();
    // The controls come back whatever a parameter does.
    auto enable = qScopeGuard([master] { master->enableControls(); });
    for (int i = 0; i < ParamList->size(); ++i) {
        // Parameter i goes to JDF(i + 2), three-digit padded: i = 0 gives JDF002, i = 10 gives
        // JDF012.
        const QString name =
            QStringLiteral("JDF%1").arg(i + kFirstParameterField, 3, 10, QLatin1Char('0'));
        try {
            master->fieldByName(name)->setText(ParamList->at(i));
        } catch (const qor::EAbort &) {
            // The field's own rule has told the user; the next parameters still go in.
        } catch (const std::exception &error) {
            // Other failures are reported through the application handler, and the loop moves on
            // to the next parameter.
            qor::Application::instance()->handleException(this, error);
        }
    }
}

void TfrmRvtpx42::FormDestroy(QObject *sender)
{
    // Reset before the base cleanup; the destructor calls this too.
    ParamList.reset();
    TfrmRadical::FormDestroy(sender);
}

bool TfrmRvtpx42::event(QEvent *event)
{
    const bool handled = TfrmSingle::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate(this);
    return handled;
}

void TfrmRvtpx42::showEvent(QShowEvent *event)
{
    TfrmSingle::showEvent(event);
    // As a child of the host's MDI area the window is activated through its frame.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    // The connection is made once, however many show events arrive.
    if (area && !m_activationHooked) {
        m_activationHooked = true;
        connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow *active) {
            if (active == frame)
                FormActivate(this);
        });
    }
    // Queued so the check runs after showing finishes; it catches a window that became active
    // before the hook existed or without any activation event. Extra FormActivate calls return at
    // the pending check once the first one with an empty table has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            auto *child = qobject_cast<QMdiSubWindow *>(parentWidget());
            if (child && child->mdiArea() && child->mdiArea()->activeSubWindow() == child)
                FormActivate(this);
            else if (!child && isActiveWindow())
                FormActivate(this);
        },
        Qt::QueuedConnection);
}

QOR_DEFINE_START_PLUG(TfrmRvtpx42)
