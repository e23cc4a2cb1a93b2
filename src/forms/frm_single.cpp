/*
 * Builds the single-table maintenance window in code and drives its Browse, Edit and Add states.
 * The constructor creates every widget, FormCreate then paints them from the colour scheme, and
 * InitForm opens any rows the caller passed by key, attaches the data module to dsMaster, builds
 * the toolbar and settles which buttons show before entering Browse. SetMode enables the detail
 * pages and key-field editors for each state. The key handler, moveToPage and the two page-change
 * handlers work together so that tbsPage9, the last page, cannot be reached while editing or
 * adding.
 */
#include "forms/frm_single.h"

#include "controls/color_scheme.h"
#include "controls/color_text.h"
#include "controls/ur_db_grid.h"
#include "controls/ur_page.h"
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
#include "platform/widgets/panel.h"
#include "platform/widgets/popup_menu.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{

// Names the component, registers its owner and hands back the same pointer, so creating, naming
// and owning each component fits in one expression.
template <class T> T *owned(T *component, QObject *owner, const char *name)
{
    component->setObjectName(QString::fromLatin1(name));
    qor::setOwner(component, owner);
    return component;
}

} // namespace

TfrmSingle::TfrmSingle(QObject *owner) : TfrmRadical(owner)
{
    // Every component exists once the constructor returns, which FormCreate and InitForm rely on,
    // since both dereference pnlToolbar, gdMaster and the pages without checking.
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

    // The toolbar, the master panel and the page control are stacked with no margins or spacing;
    // the page control alone gets stretch 1, so it takes whatever height the two fixed-height
    // panels leave.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlToolbar = owned(new qor::Panel(this), this, "pnlToolbar");
    pnlToolbar->setBevelOuter(qor::Bevels::bvNone);
    pnlToolbar->setBevelInner(qor::Bevels::bvLowered);
    pnlToolbar->setParentColor(true);
    pnlToolbar->setFixedHeight(44);
    auto *toolbarLayout = new QHBoxLayout(pnlToolbar);
    toolbarLayout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pnlToolbar);

    pnlMaster = owned(new qor::Panel(this), this, "pnlMaster");
    pnlMaster->setBevelInner(qor::Bevels::bvRaised);
    pnlMaster->setBevelOuter(qor::Bevels::bvLowered);
    // pnlMaster starts hidden at 4 pixels; SetMode enables or disables it only while it is not
    // hidden, so it stays inert until something shows it.
    pnlMaster->setFixedHeight(4);
    pnlMaster->setVisible(false);
    layout->addWidget(pnlMaster);

    pgMaster = owned(new TurPageControl(this), this, "pgMaster");
    layout->addWidget(pgMaster, 1);
    // tbsPage1 is added before tbsPage9, making tbsPage9 the last page; SetMode and moveToPage
    // find the grid page by that position (pageCount() - 1), not by name.
    tbsPage1 = owned(new qor::TabSheet, this, "tbsPage1");
    tbsPage1->setCaption(QStringLiteral("基本資料"));
    tbsPage1->setPageControl(pgMaster);
    tbsPage9 = owned(new qor::TabSheet, this, "tbsPage9");
    tbsPage9->setCaption(QStringLiteral("資料瀏覽"));
    tbsPage9->setImageIndex(1);
    tbsPage9->setPageControl(pgMaster);
    // OnChanging records the page being left, and OnChange uses that record to send the user back
    // when Edit or Add lands on the grid page.
    pgMaster->setOnChanging(
        [this](QObject *sender, bool &allow) { pgMasterChanging(sender, allow); });
    pgMaster->setOnChange([this](QObject *sender) { pgMasterChange(sender); });

    auto *gridLayout = new QVBoxLayout(tbsPage9);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gdMaster = owned(new TurDBGrid(tbsPage9), this, "gdMaster");
    // The grid only lists rows, so it is read-only; editing happens on the detail pages.
    gdMaster->setReadOnly(true);
    gdMaster->setTitleButtons(true);
    gdMaster->setFixedCols(0);
    using O = qor::GridOption;
    gdMaster->setOptions(qor::GridOptions(O::Titles) | O::Indicator | O::ColumnResize |
                         O::ColLines | O::RowLines | O::Tabs | O::ConfirmDelete | O::WordWrap |
                         O::EnterToTab);
    QFont titleFont(QStringLiteral("細明體"));
    titleFont.setPixelSize(12);
    gdMaster->setTitleFont(titleFont);
    gdMaster->setAttribute(Qt::WA_InputMethodEnabled, false);
    gdMaster->setOnCalcCellColors([this](QObject *sender, qor::Field *field,
                                         qor::GridDrawState state, bool highlight,
                                         qor::GridFont &font, QBrush &brush) {
        gdMasterCalcCellColors(sender, field, state, highlight, font, brush);
    });
    gdMaster->setOnCalcTitleAttributes([this](QObject *sender, const QString &fieldName,
                                              qor::GridFont &font, QBrush &brush,
                                              Qt::Alignment &alignment) {
        gdMasterCalcTitleAttributes(sender, fieldName, font, brush, alignment);
    });
    gdMaster->setOnCalcTitleImage(
        [this](QObject *sender, qor::Field *field, qor::TitleImageAttributes &attributes) {
            gdMasterCalcTitleImage(sender, field, attributes);
        });
    gdMaster->setOnTitleButtonClick([this](QObject *sender, const QString &fieldName) {
        gdMasterTitleButtonClick(sender, fieldName);
    });
    gridLayout->addWidget(gdMaster);

    // The indicator button is owned and named like the other components; only the mouse button
    // reaches the handler, and the modifiers and position are dropped.
    gdMasterIButton = owned(gdMaster->indicatorButton(), this, "gdMasterIButton");
    gdMasterIButton->setOnMouseUp([this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers,
                                         int, int) { gdMasterIButtonMouseUp(button); });

    // dsMaster is not passed through owned(); its parent is the window. The grid binds to it here,
    // the toolbar in InitForm, and AttachDataModule connects it to the data module.
    dsMaster = new qor::DataSource(this);
    dsMaster->setObjectName(QStringLiteral("dsMaster"));
    gdMaster->setDataSource(dsMaster);

    pmDataView = owned(new qor::PopupMenu(this), this, "pmDataView");
    excel1 = owned(new qor::MenuItem(pmDataView), this, "excel1");
    excel1->setCaption(QStringLiteral("匯出資料至 Excel"));
    excel1->setHint(QStringLiteral("110002015"));
    excel1->setOnClick([this](QObject *) { excel1Click(); });
    pmDataView->addAction(excel1);
    pmDataView->setAutoHotkeys(false);
    gdMaster->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is mapped through the grid's viewport to screen coordinates before
    // the export menu pops up there.
    connect(gdMaster, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmDataView->popupAt(gdMaster->viewport()->mapToGlobal(at));
    });

    pmFieldControl = owned(new qor::PopupMenu(this), this, "pmFieldControl");
    nbtnFieldVisControl = owned(new qor::MenuItem(pmFieldControl), this, "nbtnFieldVisControl");
    nbtnFieldVisControl->setCaption(QStringLiteral("顯示欄位控制(&S)"));
    pmFieldControl->addAction(nbtnFieldVisControl);
    btnDispatch = owned(new qor::MenuItem(pmFieldControl), this, "btnDispatch");
    btnDispatch->setCaption(QStringLiteral("複製欄位設定到其他公司或其他使用者(&D)"));
    btnDispatch->setOnClick([this](QObject *) { btnDispatchClick(); });
    pmFieldControl->addAction(btnDispatch);
}

void TfrmSingle::FormCreate(QObject *sender)
{
    // The base handler runs first, so these scheme colours are applied after whatever it sets.
    TfrmRadical::FormCreate(sender);
    // colour() yields a scheme colour for setters that take one; value() converts the scheme's
    // colour text into the numeric value the Colors() setters expect.
    auto colour = [](const char *name) { return qor::schemeColor(QString::fromLatin1(name)); };
    auto value = [](const char *name) {
        return qor::colorTextToValue(qor::colorSchemeText(QString::fromLatin1(name)));
    };
    pnlToolbar->setColor(colour("tbColor"));
    gdMaster->setAlternatingRowColor(colour("GridOddRowColor"));
    gdMaster->setColor(colour("GridEvenRowColor"));
    gdMaster->setActiveRecordColor(colour("GridActiveRowColor"));
    gdMaster->Colors()->setTitle(value("GridTitleColor"));
    gdMaster->Colors()->setIndexField(value("GridIndexFieldColor"));
    gdMaster->Colors()->setFixField(value("GridFixFieldColor"));
    gdMaster->Colors()->setReadOnlyField(value("GridReadOnlyFieldColor"));
    gdMaster->setFontColor(colour("GridFontColor"));
    gdMaster->setIndicatorIconColor(colour("GridIndicatorIconColor"));
    gdMaster->setDataLineColor(colour("GridDataLineColor"));
    // GridTitleLineColor feeds both the fixed-column lines and the title lines.
    gdMaster->setFixedLineColor(colour("GridTitleLineColor"));
    gdMaster->setTitleLineColor(colour("GridTitleLineColor"));
    gdMaster->setTitleFontColor(colour("GridTitleFontColor"));
    gdMaster->setTitleColor(colour("GridTitleLBColor"));
}

bool TfrmSingle::InitForm()
{
    // When the base refuses, nothing below runs: no toolbar is made and the mode is never set.
    if (!TfrmRadical::InitForm())
        return false;
    TurDecoder *decoder = Decoder();
    // 1. The rows the calling program named by key.
    bool isNumber = false;
    // A missing or non-numeric _KeyCount, or any count of zero or less, skips opening rows here
    // and leaves WhereClause as it was.
    const int keyCount = decoder->ReadReceived(QStringLiteral("_KeyCount")).toInt(&isNumber);
    if (isNumber && keyCount > 0) {
        QStringList pairs;
        // Each pair is the key name as received, "=", then the key value passed through SqlQuoted;
        // with _KeyCount 2 the clause reads "Name1=<quoted value1> and Name2=<quoted value2>".
        // Names are used as received and only values are quoted.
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
    // The toolbar is moved into pnlToolbar and placed in the horizontal layout made for it in
    // buildComponents.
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
        // The count runs against QORTRL for the first seven characters of the program name,
        // upper-cased; a program name "abcdefgh" compares against SqlQuoted("ABCDEFG"). The button
        // shows only when a row comes back and its first field counts above zero.
        TurADODataSet *count =
            DataModule()->OpenQuery(QStringLiteral("select count(*) from QORTRL where TRL003 = ") +
                                        SqlQuoted(program.left(7).toUpper()),
                                    0);
        map->setVisible(HasRows(count) && count->field(0)->asInteger() > 0);
    }
    // 7.
    if (decoder->ReadValue(QStringLiteral("CommonInfo"), QStringLiteral("BAA021")) ==
        QLatin1String("T")) {
        // When BAA021 is "T", the Copy and Memo buttons are hidden, and each only if the toolbar
        // has it.
        for (const char *name : {"Copy", "Memo"})
            if (TurToolButton *button = m_toolbar->ButtonByName(QString::fromLatin1(name)))
                button->setVisible(false);
    }
    // 8.
    m_toolbar->Layout();
    // Layout and resize run after every visibility change above, so hidden buttons leave no gaps.
    m_toolbar->FrameResize();
    // 9.
    SetMode(0);
    // 10. Both pages get created.
    pgMaster->setActivePageIndex(pgMaster->pageCount() - 1);
    // Activating the last page and then index 0 makes both pages exist and leaves the detail page
    // showing; in Browse, pgMasterChange does not redirect either move.
    pgMaster->setActivePageIndex(0);
    // 11.
    QString dispatchPath;
    // The dispatch item shows only when its library file is found; the path found is not used
    // here.
    btnDispatch->setVisible(
        fileInSystemOrCustom(LibraryFileName(QStringLiteral("DispatchFieldVisSet")), dispatchPath));
    return true;
}

void TfrmSingle::AttachDataModule()
{
    TdmRadical *module = DataModule();
    if (!module)
        return;
    // The flag is set before the data source is attached.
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
    // Edit (1) and Add (2) are the only states that make the detail pages live.
    const bool editing = mode == 1 || mode == 2;
    // The loop stops one short of the last page, so the grid page keeps its enabled state in every
    // mode.
    for (int i = 0; i < pgMaster->pageCount() - 1; ++i)
        pgMaster->page(i)->setEnabled(editing);
    if (!pnlMaster->isHidden())
        pnlMaster->setEnabled(editing);
    // Key editors are on in Browse and in Add unless the data module numbers keys itself; they are
    // off in Edit and any other mode. Add with auto-numbering gives false, Add without it gives
    // true.
    bool keysOn = mode == 0;
    if (mode == 2)
        keysOn = !(DataModule() && DataModule()->IsAutoNumbering());
    KeyControlsEnable(pnlMaster, keysOn);
    KeyControlsEnable(tbsPage1, keysOn);
    // Hiding the export item first means only the Browse branch can show it again.
    excel1->setVisible(false);
    switch (mode) {
    case 0: {
        qor::DataSet *master = MasterDataSet();
        // Export needs both the export library on disk and a master dataset holding rows; enabling
        // it then depends on the print right.
        excel1->setVisible(QFileInfo::exists(exportLibraryPath()) && master && !master->isEmpty());
        excel1->setEnabled(Rights.Contains(poPrint));
        // Focus goes to the toolbar only when the window is already visible.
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
    // A control counts as bound only when it has both properties; a missing property, a DataSource
    // that is not a qor::DataSource, no dataset or no such field each give null.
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
    // Only direct children are checked, so editors nested inside an inner panel keep their state.
    for (QWidget *control : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        qor::Field *field = BoundField(control);
        // Controls whose fields lack the InKey provider flag, and unbound controls, are left
        // alone.
        if (field && field->providerFlags().testFlag(qor::ProviderFlag::InKey))
            control->setEnabled(enable);
    }
}

void TfrmSingle::FormHook(qor::Field *field)
{
    if (!field)
        return;
    field->setVisible(false);
    // The search covers pnlMaster, an optional child named pnlDetail and every page, and unlike
    // KeyControlsEnable it walks all descendants.
    QList<QWidget *> roots{pnlMaster};
    if (auto *detail = findChild<QWidget *>(QStringLiteral("pnlDetail")))
        roots.append(detail);
    for (qor::TabSheet *page : pgMaster->pages())
        roots.append(page);
    for (QWidget *root : roots)
        for (QWidget *control : root->findChildren<QWidget *>())
            if (BoundField(control) == field) {
                // Clearing DataField unbinds the editor, so BoundField no longer finds the field
                // for it.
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
    // Visible fields are tagged 0, 1, 2… in dataset order and hidden ones -1; for visible, hidden,
    // visible the tags are 0, -1, 1.
    for (qor::Field *field : master->fields())
        field->setTag(field->visible() ? next++ : -1);
}

bool TfrmSingle::FormCloseQuery()
{
    // Only Edit and Add ask before closing; every other mode closes at once.
    if (Mode() != 1 && Mode() != 2)
        return true;
    // Yes answers with the result of saving; any other answer cancels, and the cancel's result
    // decides whether the window may close.
    if (ShowMessageById(QStringLiteral("110001006"), {}, mbYesNo, QString()) == idYes)
        return DoSave(false);
    return DoCancel(true);
}

void TfrmSingle::closeEvent(QCloseEvent *event)
{
    // An ignored close event keeps the window open with its mode unchanged.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Returns the window to Browse before the base close when the query left it anywhere but 0 or
    // 3.
    if (Mode() != 0 && Mode() != 3)
        SetMode(0);
    TfrmRadical::closeEvent(event);
}

void TfrmSingle::FormKeyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift)
{
    // The keypad modifier is stripped, so keypad keys match the same combinations as the main
    // keys.
    const Qt::KeyboardModifiers mods = shift & ~Qt::KeypadModifier;
    // Shift+Delete and Alt+Delete are swallowed, and the base handler never sees them.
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
    // The base handler always runs here, with key set to 0 when the window has already used it.
    TfrmRadical::FormKeyDown(sender, key, shift);
}

void TfrmSingle::moveToPage(int direction)
{
    const int count = pgMaster->pageCount();
    const int current = pgMaster->activePageIndex();
    int index = current;
    // Steps around the pages with wrap-around, skipping hidden tabs, at most count times: with
    // three pages, index 0 and direction -1 give index 2. When no other tab is visible the index
    // comes back to current and nothing moves; with no pages the loop never runs.
    for (int step = 0; step < count; ++step) {
        index = (index + direction + count) % count;
        if (pgMaster->page(index)->tabVisible())
            break;
    }
    if (index == current)
        return;
    // In Edit or Add the grid page, the last one, is refused even when it is the next visible tab.
    if ((Mode() == 1 || Mode() == 2) && index == count - 1)
        return;
    pgMaster->setActivePageIndex(index);
}

void TfrmSingle::pgMasterChanging(QObject *, bool &)
{
    // Only records the page being left; the change is always allowed.
    PageBeforeChange = pgMaster->activePage();
}

void TfrmSingle::pgMasterChange(QObject *)
{
    // PageBeforeChange is a QPointer, so a destroyed page reads as null and the redirect is
    // skipped.
    if ((Mode() == 1 || Mode() == 2) && pgMaster->activePage() == tbsPage9 && PageBeforeChange)
        pgMaster->setActivePage(qobject_cast<qor::TabSheet *>(PageBeforeChange.data()));
}

bool TfrmSingle::event(QEvent *event)
{
    if (event->type() == qor::WindowMessageEvent::eventType()) {
        auto *message = static_cast<qor::WindowMessageEvent *>(event);
        // The wParam of this message carries the grid as an object pointer; the message is handled
        // here, and all other events go to the base.
        if (message->message() == wmResetGridLayout) {
            ResetGridLayout(reinterpret_cast<QObject *>(message->wParam()));
            return true;
        }
    }
    return TfrmRadical::event(event);
}
