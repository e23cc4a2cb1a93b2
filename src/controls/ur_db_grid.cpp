/*
 * Draws the browse grid's check-box cells, cell and title colours and title sort glyphs, and
 * re-sorts its dataset when a title is clicked. The constructor loads the check and sort bitmaps
 * from embedded resources and installs the sort glyphs as the title image list. The Calc methods
 * run for each cell or title being painted and read the sort state back from the dataset every
 * time, through ClientSortField/ClientSortAscending or AdoSortField/AdoSortAscending. SortByTitle
 * picks the Sort method by dataset class, and those methods use the same readers to choose the
 * next direction, so the glyph drawn matches the state the sort acts on.
 */
#include "controls/ur_db_grid.h"

#include "controls/color_text.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/recordset/recordset_data_set.h"
#include "platform/widgets/image_list.h"

#include <QBitmap>
#include <QPainter>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside a namespace;
// every bitmap load calls it, so registration happens before the first lookup whichever bitmap is
// loaded first.
static void initGridResources()
{
    // The bitmaps live in the framework's static library; the linker keeps them only when
    // asked for by name.
    Q_INIT_RESOURCE(ur_db_grid);
}

namespace
{

// Maps a name to the ":/grid/" prefix, e.g. "ASC" to ":/grid/ASC.png"; a missing resource raises
// qor::Exception instead of handing back a null pixmap, so the grid's constructor fails rather
// than drawing blank glyphs.
QPixmap loadBitmap(const QString &name)
{
    initGridResources();
    QPixmap pixmap(QStringLiteral(":/grid/%1.png").arg(name));
    if (pixmap.isNull())
        throw qor::Exception(QStringLiteral("Resource %1 not found").arg(name));
    return pixmap;
}

// The bitmap with its transparent colour (bottom-left pixel) masked out.
QPixmap transparentForm(const QPixmap &bitmap)
{
    const QImage image = bitmap.toImage();
    // The mask is set on a copy; the caller's pixmap keeps no mask.
    QPixmap result = bitmap;
    result.setMask(QBitmap::fromImage(
        image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    return result;
}

} // namespace

// --- TurGridColors

TurGridColors::TurGridColors(QObject *owner) : QObject(owner) {}

// Conversion is left to qor::colorFromValue; the Calc methods call it each time they set a brush,
// so a changed colour value shows on the next paint.
QColor TurGridColors::toColor(qint32 value)
{
    return qor::colorFromValue(value);
}

// --- TurDBGrid

TurDBGrid::TurDBGrid(QWidget *owner) : TwwDBGrid(owner)
{
    // Only the two check bitmaps get their key colour masked; the sort glyphs below are added as
    // loaded.
    TrueBitmap = transparentForm(loadBitmap(QStringLiteral("CHECKED")));
    FalseBitmap = transparentForm(loadBitmap(QStringLiteral("UNCHECKED")));
    // Created without a QObject owner: the unique_ptr alone deletes it with the grid.
    m_colors = std::make_unique<TurGridColors>();
    // Parented to the grid, so Qt deletes it with the grid. Adding ASC before DESC gives them
    // indexes 0 and 1, the values CalcTitleImage assigns.
    m_sortImages = new qor::ImageList(this);
    m_sortImages->setObjectName(QStringLiteral("SortImages"));
    m_sortImages->add(loadBitmap(QStringLiteral("ASC")));
    m_sortImages->add(loadBitmap(QStringLiteral("DESC")));
    // Read once here, while Colors still holds its initial value; a Title colour set later does
    // not reach the image list's background.
    m_sortImages->setBkColor(TurGridColors::toColor(m_colors->Title()));
    // The glyphs are added without a mask: their background colour is what lets the title
    // show through.
    m_sortImages->setDrawingStyle(qor::ImageList::DrawingStyle::Transparent);
    m_sortImages->setMasked(false);
    setTitleImageList(m_sortImages);
}

TurDBGrid::~TurDBGrid() = default;

void TurDBGrid::paintCheckBox(QPainter &painter, const QRect &rect, qor::Field *, bool isTrue)
{
    // Centring plus a nudge of 2 right and 1 down, computed from TrueBitmap's size for both
    // bitmaps; e.g. a 20×16 cell and a 13×13 bitmap give dx = 3 + 2 = 5 and dy = 1 + 1 = 2.
    const int dx = (rect.width() - TrueBitmap.width()) / 2 + 2;
    const int dy = (rect.height() - TrueBitmap.height()) / 2 + 1;
    // Keeps the painter's brush colour but forces it solid so the whole cell is covered before the
    // bitmap goes on top.
    QBrush brush = painter.brush();
    brush.setStyle(Qt::SolidPattern);
    painter.fillRect(rect, brush);
    const QPixmap &bitmap = isTrue ? TrueBitmap : FalseBitmap;
    painter.drawPixmap(rect.left() + dx, rect.top() + dy, bitmap);
}

void TurDBGrid::CalcCellColors(qor::Field *field, qor::GridDrawState state, qor::GridFont &font,
                               QBrush &brush, bool, bool flag2)
{
    const bool fixed = state.testFlag(qor::GridDrawStateFlag::Fixed);
    if (fixed)
        brush = TurGridColors::toColor(m_colors->FixField());
    const int row = paintingRow();
    // The row >= 0 test keeps a negative painting row from matching activeRow.
    if (isSelectedRecord(row) || (row >= 0 && row == activeRow())) {
        brush = activeRecordColor();
        font.color = fontColor();
    }
    qor::DataSet *ds = dataSet();
    if (field) {
        if (auto *cds = qobject_cast<qor::ClientDataSet *>(ds)) {
            if (field->fieldName() == ClientSortField(cds))
                brush = TurGridColors::toColor(m_colors->IndexField());
        } else if (auto *ado = qobject_cast<qor::RecordsetDataSet *>(ds)) {
            if (field->fieldName() == AdoSortField(ado))
                brush = TurGridColors::toColor(m_colors->IndexField());
        }
    }
    // Applied last, so a fixed cell with flag2 keeps FixField even over the selection and sort
    // colours set above.
    if (fixed && flag2)
        brush = TurGridColors::toColor(m_colors->FixField());
}

void TurDBGrid::CalcTitleAttributes(QBrush &brush, const QString &fieldName)
{
    brush = TurGridColors::toColor(m_colors->Title());
    qor::DataSet *ds = dataSet();
    // With no dataset, or a name that matches no field, the title keeps the Title colour.
    if (qor::Field *field = ds ? ds->findField(fieldName) : nullptr; field && field->readOnly())
        brush = TurGridColors::toColor(m_colors->ReadOnlyField());
}

void TurDBGrid::CalcTitleImage(qor::Field *field, qor::TitleImageAttributes &attributes)
{
    if (!field)
        return;
    qor::DataSet *ds = dataSet();
    if (auto *cds = qobject_cast<qor::ClientDataSet *>(ds)) {
        if (ClientSortField(cds) == field->fieldName())
            attributes.imageIndex = ClientSortAscending(cds) ? 1 : 0;
    } else if (auto *ado = qobject_cast<qor::RecordsetDataSet *>(ds)) {
        if (AdoSortField(ado) == field->fieldName())
            attributes.imageIndex = AdoSortAscending(ado) ? 1 : 0;
    }
}

void TurDBGrid::SortByTitle(const QString &fieldName)
{
    qor::DataSet *ds = dataSet();
    if (auto *cds = qobject_cast<qor::ClientDataSet *>(ds))
        SortClientDataSet(cds, fieldName);
    else if (auto *ado = qobject_cast<qor::RecordsetDataSet *>(ds))
        SortAdoDataSet(ado, fieldName);
}

// IndexFieldNames wins over IndexName, and only the part before the first ';' counts, e.g. "Name;
// Date" gives "Name"; an index name is compared as if it were a field name.
QString TurDBGrid::ClientSortField(const qor::ClientDataSet *dataSet)
{
    if (!dataSet)
        return QString();
    QString text = dataSet->indexFieldNames();
    if (text.isEmpty())
        text = dataSet->indexName();
    if (const qsizetype semicolon = text.indexOf(QLatin1Char(';')); semicolon >= 0)
        text = text.left(semicolon).trimmed();
    return text;
}

// A sort by IndexFieldNames counts as ascending; otherwise the direction comes from the definition
// named by IndexName, and no such definition also counts as ascending.
bool TurDBGrid::ClientSortAscending(const qor::ClientDataSet *dataSet)
{
    if (!dataSet)
        return true;
    if (!dataSet->indexFieldNames().isEmpty())
        return true;
    const qor::IndexDef *def = dataSet->indexDefs().find(dataSet->indexName());
    return !def || !def->options.testFlag(qor::IndexOption::Descending);
}

namespace
{

// The first item of a sort text: trimmed when there are several.
QString firstSortItem(const QString &sort)
{
    // E.g. "A ASC, B DESC" gives "A ASC"; a text without a comma comes back untrimmed.
    if (const qsizetype comma = sort.indexOf(QLatin1Char(',')); comma >= 0)
        return sort.left(comma).trimmed();
    return sort;
}

} // namespace

QString TurDBGrid::AdoSortField(const qor::RecordsetDataSet *dataSet)
{
    if (!dataSet)
        return QString();
    const QString item = firstSortItem(dataSet->sort());
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    // E.g. "Name DESC" gives "Name", and "Name" with no direction gives "Name".
    return blank >= 0 ? item.left(blank) : item;
}

bool TurDBGrid::AdoSortAscending(const qor::RecordsetDataSet *dataSet)
{
    if (!dataSet)
        return true;
    const QString item = firstSortItem(dataSet->sort());
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return true;
    // Everything after the first blank is compared with DESC ignoring case; "ASC", any other word
    // or no blank at all counts as ascending.
    return item.mid(blank + 1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0;
}

void TurDBGrid::SortClientDataSet(qor::ClientDataSet *dataSet, const QString &fieldName)
{
    if (!dataSet)
        return;
    qor::Field *field = dataSet->findField(fieldName);
    // An unknown name or a field that is not a data field leaves the sort unchanged.
    if (!field || !field->isDataField())
        return;
    // Any state other than "ascending on this field" switches to ascending on it; only that state
    // moves on to descending, which replaces all index definitions with one descending index named
    // after the field.
    if (ClientSortField(dataSet) != fieldName || !ClientSortAscending(dataSet)) {
        dataSet->setIndexName(QString());
        dataSet->setIndexFieldNames(fieldName);
        return;
    }
    dataSet->indexDefs().clear();
    dataSet->indexDefs().add(fieldName, fieldName, qor::IndexOption::Descending);
    dataSet->setIndexName(fieldName);
}

void TurDBGrid::SortAdoDataSet(qor::RecordsetDataSet *dataSet, const QString &fieldName)
{
    if (!dataSet)
        return;
    // E.g. "Date ASC" or "Name DESC" becomes "Name ASC"; "Name ASC" or plain "Name" becomes "Name
    // DESC". The whole sort text is replaced, so further sort items are dropped.
    if (AdoSortField(dataSet) != fieldName || !AdoSortAscending(dataSet))
        dataSet->setSort(fieldName + QStringLiteral(" ASC"));
    else
        dataSet->setSort(fieldName + QStringLiteral(" DESC"));
}
