#include "forms/frm_single.h"

#include "controls/color_scheme.h"
#include "controls/color_text.h"
#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "forms/toolbar_items.h"
#include "forms/toolbar_single.h"
#include "host/property_routines.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QWidget *ownedWidget(QWidget *widget, QObject *owner, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    qor::setOwner(widget, owner);
    return widget;
}

// Watches the indicator button's mouse releases for the window.
class MouseUpFilter : public QObject
{
public:
    MouseUpFilter(QObject *parent, std::function<void(Qt::MouseButton)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_handler(static_cast<QMouseEvent *>(event)->button());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(Qt::MouseButton)> m_handler;
};

} // namespace

TfrmSingle::TfrmSingle(QObject *owner) : TfrmRadical(owner)
{
    buildComponents();
}

TfrmSingle::~TfrmSingle() = default;

void TfrmSingle::buildComponents()
{
    resize(715, 518);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qor::colorFromValue(14081996));
    setPalette(palette);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlToolbar = static_cast<QFrame *>(ownedWidget(new QFrame(this), this, "pnlToolbar"));
    pnlToolbar->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pnlToolbar->setFixedHeight(44);
    pnlToolbar->setAutoFillBackground(true);
    auto *toolbarLayout = new QHBoxLayout(pnlToolbar);
    toolbarLayout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pnlToolbar);

    pnlMaster = static_cast<QFrame *>(ownedWidget(new QFrame(this), this, "pnlMaster"));
    pnlMaster->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMaster->setFixedHeight(4);
    pnlMaster->setVisible(false);
    layout->addWidget(pnlMaster);

    pgMaster = static_cast<QTabWidget *>(ownedWidget(new QTabWidget(this), this, "pgMaster"));
    layout->addWidget(pgMaster, 1);
    tbsPage1 = ownedWidget(new QWidget, this, "tbsPage1");
    tbsPage9 = ownedWidget(new QWidget, this, "tbsPage9");
    pgMaster->addTab(tbsPage1, QStringLiteral("基本資料"));
    pgMaster->addTab(tbsPage9, QStringLiteral("資料瀏覽"));
    connect(pgMaster, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_changingBack) {
            m_lastPage = index;
            return;
        }
        pgMasterChanging(pgMaster->widget(m_lastPage));
        m_lastPage = index;
        pgMasterChange();
    });

    auto *gridLayout = new QVBoxLayout(tbsPage9);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gdMaster = static_cast<QTableView *>(ownedWidget(new QTableView(tbsPage9), this, "gdMaster"));
    gdMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdMaster->setWordWrap(true);
    gdMaster->setAttribute(Qt::WA_InputMethodEnabled, false);
    gdMaster->setCornerButtonEnabled(false);
    gdMaster->verticalHeader()->setMinimumWidth(24);
    QFont titleFont(QStringLiteral("細明體"));
    titleFont.setPixelSize(12);
    gdMaster->horizontalHeader()->setFont(titleFont);
    gdMaster->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gdMaster->horizontalHeader()->setSectionsClickable(true);
    connect(gdMaster->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (gdMaster->model())
            gdMasterTitleButtonClick(
                gdMaster->model()->headerData(column, Qt::Horizontal, Qt::UserRole).toString());
    });
    gridLayout->addWidget(gdMaster);

    gdMasterIButton =
        static_cast<QToolButton *>(ownedWidget(new QToolButton(gdMaster), this, "gdMasterIButton"));
    gdMasterIButton->setGeometry(0, 0, 24, 24);
    gdMasterIButton->setAutoRaise(true);
    gdMasterIButton->installEventFilter(new MouseUpFilter(
        this, [this](Qt::MouseButton button) { gdMasterIButtonMouseUp(button); }));

    dsMaster = new qor::DataSource(this);
    dsMaster->setObjectName(QStringLiteral("dsMaster"));

    pmDataView = static_cast<QMenu *>(ownedWidget(new QMenu(this), this, "pmDataView"));
    excel1 = pmDataView->addAction(QStringLiteral("匯出資料至 Excel"));
    excel1->setObjectName(QStringLiteral("excel1"));
    excel1->setToolTip(QStringLiteral("110002015"));
    excel1->setStatusTip(QStringLiteral("110002015"));
    connect(excel1, &QAction::triggered, this, [this] { excel1Click(); });
    gdMaster->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gdMaster, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmDataView->popup(gdMaster->viewport()->mapToGlobal(at)); });

    pmFieldControl = static_cast<QMenu *>(ownedWidget(new QMenu(this), this, "pmFieldControl"));
    nbtnFieldVisControl = pmFieldControl->addAction(QStringLiteral("顯示欄位控制(&S)"));
    nbtnFieldVisControl->setObjectName(QStringLiteral("nbtnFieldVisControl"));
    btnDispatch =
        pmFieldControl->addAction(QStringLiteral("複製欄位設定到其他公司或其他使用者(&D)"));
    btnDispatch->setObjectName(QStringLiteral("btnDispatch"));
    connect(btnDispatch, &QAction::triggered, this, [this] { btnDispatchClick(); });
}

void TfrmSingle::FormCreate(QObject *sender)
{
    TfrmRadical::FormCreate(sender);
    auto colour = [](const char *name) { return qor::schemeColor(QString::fromLatin1(name)); };
    auto paint = [](QWidget *widget, QPalette::ColorRole role, const QColor &c) {
        if (!c.isValid())
            return;
        QPalette palette = widget->palette();
        palette.setColor(role, c);
        widget->setPalette(palette);
    };
    paint(pnlToolbar, QPalette::Window, colour("tbColor"));
    paint(gdMaster, QPalette::AlternateBase, colour("GridOddRowColor"));
    paint(gdMaster, QPalette::Base, colour("GridEvenRowColor"));
    paint(gdMaster, QPalette::Highlight, colour("GridActiveRowColor"));
    paint(gdMaster, QPalette::Text, colour("GridFontColor"));
    paint(gdMaster->horizontalHeader(), QPalette::Button, colour("GridTitleColor"));
    paint(gdMaster->horizontalHeader(), QPalette::ButtonText, colour("GridTitleFontColor"));
    gdMaster->setAlternatingRowColors(true);
}

bool TfrmSingle::InitForm()
{
    if (!TfrmRadical::InitForm())
        return false;
    TurDecoder *decoder = Decoder();
    // 1. The rows the calling program named by key.
    bool isNumber = false;
    const int keyCount = decoder->ReadReceived(QStringLiteral("_KeyCount")).toInt(&isNumber);
    if (isNumber && keyCount > 0) {
        QStringList pairs;
        for (int i = 1; i <= keyCount; ++i)
            pairs.append(decoder->ReadReceived(QStringLiteral("_KeyName%1").arg(i)) +
                         QStringLiteral("=") +
                         SqlQuoted(decoder->ReadReceived(QStringLiteral("_KeyValue%1").arg(i))));
        WhereClause = pairs.join(QStringLiteral(" and "));
        if (DataModule())
            DataModule()->OpenMaster(WhereClause, QString(), 0);
    }
    // 2.
    AttachDataModule();
    // 3.
    RecordLimit = 1000;
    // 4.
    m_toolbar = CreateToolbar();
    m_toolbar->setParent(pnlToolbar);
    pnlToolbar->layout()->addWidget(m_toolbar);
    m_toolbar->OnButtonClick = [this](QObject *sender, TToolButtonName button) {
        ToolbarButtonClick(sender, button);
    };
    m_toolbar->SetRights(Rights);
    m_toolbar->SetDataSource(dsMaster);
    // 5.
    m_toolbar->SetMinguoCalendar(
        decoder->ReadValue(QStringLiteral("CommonInfo"), QStringLiteral("CAA002")) ==
        QLatin1String("T"));
    // 6. The map button shows only when the program has map entries.
    if (TurToolButton *map = m_toolbar->ButtonByName(QStringLiteral("Map")); map && DataModule()) {
        QString program;
        GetProgramName(program);
        TurADODataSet *count =
            DataModule()->OpenQuery(QStringLiteral("select count(*) from QORTRL where TRL003 = ") +
                                        SqlQuoted(program.left(7).toUpper()),
                                    0);
        map->setVisible(HasRows(count) && count->field(0)->asInteger() > 0);
    }
    // 7.
    if (decoder->ReadValue(QStringLiteral("CommonInfo"), QStringLiteral("BAA021")) ==
        QLatin1String("T")) {
        for (const char *name : {"Copy", "Memo"})
            if (TurToolButton *button = m_toolbar->ButtonByName(QString::fromLatin1(name)))
                button->setVisible(false);
    }
    // 8.
    m_toolbar->Layout();
    m_toolbar->FrameResize();
    // 9.
    SetMode(0);
    // 10. Both pages get created.
    pgMaster->setCurrentIndex(pgMaster->count() - 1);
    pgMaster->setCurrentIndex(0);
    // 11.
    QString dispatchPath;
    btnDispatch->setVisible(
        fileInSystemOrCustom(QStringLiteral("DispatchFieldVisSet.so"), dispatchPath));
    return true;
}

void TfrmSingle::AttachDataModule()
{
    TdmRadical *module = DataModule();
    if (!module)
        return;
    module->ApplyThroughPhantom = true;
    module->AttachDataSource(dsMaster);
}

TtobSingle *TfrmSingle::CreateToolbar()
{
    return new TtobSingle(this);
}

qor::DataSet *TfrmSingle::MasterDataSet() const
{
    return DataModule() ? DataModule()->cdsMaster() : nullptr;
}

void TfrmSingle::SetMode(quint8 mode)
{
    TfrmRadical::SetMode(mode);
    if (m_toolbar)
        m_toolbar->SetState(mode);
    const bool editing = mode == 1 || mode == 2;
    for (int i = 0; i < pgMaster->count() - 1; ++i)
        pgMaster->widget(i)->setEnabled(editing);
    if (!pnlMaster->isHidden())
        pnlMaster->setEnabled(editing);
    bool keysOn = mode == 0;
    if (mode == 2)
        keysOn = !(DataModule() && DataModule()->IsAutoNumbering());
    KeyControlsEnable(pnlMaster, keysOn);
    KeyControlsEnable(tbsPage1, keysOn);
    excel1->setVisible(false);
    switch (mode) {
    case 0: {
        qor::DataSet *master = MasterDataSet();
        excel1->setVisible(QFileInfo::exists(exportLibraryPath()) && master && !master->isEmpty());
        excel1->setEnabled(Rights.Contains(poPrint));
        if (isVisible() && m_toolbar)
            m_toolbar->SetFocus();
        break;
    }
    case 1:
        if (DataModule())
            DataModule()->FocusFirstDataField();
        break;
    case 2:
        if (DataModule())
            DataModule()->FocusFirstKeyField();
        break;
    default:
        break;
    }
}

qor::Field *TfrmSingle::BoundField(QObject *control)
{
    if (!control || !HasPropByName(control, QStringLiteral("DataSource")) ||
        !HasPropByName(control, QStringLiteral("DataField")))
        return nullptr;
    auto *source =
        qobject_cast<qor::DataSource *>(control->property("DataSource").value<QObject *>());
    qor::DataSet *dataSet = source ? source->dataSet() : nullptr;
    return dataSet ? dataSet->findField(control->property("DataField").toString()) : nullptr;
}

void TfrmSingle::KeyControlsEnable(QWidget *container, bool enable)
{
    if (!container)
        return;
    for (QWidget *control : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        qor::Field *field = BoundField(control);
        if (field && field->providerFlags().testFlag(qor::ProviderFlag::InKey))
            control->setEnabled(enable);
    }
}

void TfrmSingle::FormHook(qor::Field *field)
{
    if (!field)
        return;
    field->setVisible(false);
    QList<QWidget *> roots{pnlMaster};
    if (auto *detail = findChild<QWidget *>(QStringLiteral("pnlDetail")))
        roots.append(detail);
    for (int i = 0; i < pgMaster->count(); ++i)
        roots.append(pgMaster->widget(i));
    for (QWidget *root : roots)
        for (QWidget *control : root->findChildren<QWidget *>())
            if (BoundField(control) == field) {
                control->setProperty("DataField", QString());
                control->setEnabled(false);
            }
}

void TfrmSingle::NumberVisibleFields()
{
    qor::DataSet *master = MasterDataSet();
    if (!master)
        return;
    int next = 0;
    for (qor::Field *field : master->fields())
        field->setTag(field->visible() ? next++ : -1);
}

bool TfrmSingle::FormCloseQuery()
{
    if (Mode() != 1 && Mode() != 2)
        return true;
    if (ShowMessageById(QStringLiteral("110001006"), {}, mbYesNo, QString()) == idYes)
        return DoSave(false);
    return DoCancel(true);
}

void TfrmSingle::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (Mode() != 0 && Mode() != 3)
        SetMode(0);
    TfrmRadical::closeEvent(event);
}

void TfrmSingle::FormKeyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers mods = shift & ~Qt::KeypadModifier;
    if (key == vkDelete && (mods & (Qt::ShiftModifier | Qt::AltModifier))) {
        key = 0;
        return;
    }
    if (key == vkEscape) {
        key = 0;
        close();
    } else if ((key == vkLeft || key == vkRight) && (mods & Qt::ControlModifier)) {
        moveToPage(key == vkLeft ? -1 : 1);
        key = 0;
    } else if (key == vkM && mods == Qt::ControlModifier) {
        if (DataModule())
            DataModule()->ToggleAuditFields();
        key = 0;
    } else if (key == vkT && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        QString table;
        if (DataModule())
            DataModule()->GetTableName(table);
        qor::Application::instance()->messageBox(QStringLiteral("MasterTable=") + table,
                                                 windowTitle(), qor::mbOk);
        key = 0;
    } else if (m_toolbar && m_toolbar->OnKeyDown) {
        m_toolbar->OnKeyDown(m_toolbar, key, shift);
    }
    TfrmRadical::FormKeyDown(sender, key, shift);
}

void TfrmSingle::moveToPage(int direction)
{
    const int count = pgMaster->count();
    const int last = count - 1;
    int index = pgMaster->currentIndex();
    for (int step = 0; step < count; ++step) {
        index = (index + direction + count) % count;
        if (pgMaster->isTabVisible(index))
            break;
    }
    if (index == pgMaster->currentIndex())
        return;
    if ((Mode() == 1 || Mode() == 2) && index == last)
        return;
    pgMaster->setCurrentIndex(index);
}

void TfrmSingle::pgMasterChanging(QWidget *activePage)
{
    PageBeforeChange = activePage;
}

void TfrmSingle::pgMasterChange()
{
    if ((Mode() == 1 || Mode() == 2) && pgMaster->currentWidget() == tbsPage9 && PageBeforeChange) {
        m_changingBack = true;
        pgMaster->setCurrentWidget(PageBeforeChange);
        m_changingBack = false;
    }
}

bool TfrmSingle::event(QEvent *event)
{
    if (event->type() == qor::WindowMessageEvent::eventType()) {
        auto *message = static_cast<qor::WindowMessageEvent *>(event);
        if (message->message() == wmResetGridLayout) {
            ResetGridLayout(reinterpret_cast<QObject *>(message->wParam()));
            return true;
        }
    }
    return TfrmRadical::event(event);
}
