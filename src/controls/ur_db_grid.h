#pragma once

#include "platform/widgets/data_grid.h"

#include <QColor>
#include <QObject>
#include <QPixmap>

namespace qor
{
class ClientDataSet;
class RecordsetDataSet;
class ImageList;
} // namespace qor

// The colour set of special grid cells. Each colour is a colour value (the product's
// numbers: 0x00BBGGRR, or a system colour); a new object holds 0 (black) in all four
// until they are set; the stored default is white.
class TurGridColors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 IndexField READ IndexField WRITE setIndexField)
    Q_PROPERTY(qint32 FixField READ FixField WRITE setFixField)
    Q_PROPERTY(qint32 Title READ Title WRITE setTitle)
    Q_PROPERTY(qint32 ReadOnlyField READ ReadOnlyField WRITE setReadOnlyField)

public:
    // The value a stored set writes when a colour is left at its default (white).
    static constexpr qint32 StoredDefault = 16777215;

    explicit TurGridColors(QObject *owner = nullptr);

    // Background of the cells of the column the dataset is sorted by.
    qint32 IndexField() const { return m_indexField; }
    void setIndexField(qint32 value) { m_indexField = value; }
    // Background of fixed (non-scrolling) cells.
    qint32 FixField() const { return m_fixField; }
    void setFixField(qint32 value) { m_fixField = value; }
    // Background of column titles.
    qint32 Title() const { return m_title; }
    void setTitle(qint32 value) { m_title = value; }
    // Background of the titles of read-only fields.
    qint32 ReadOnlyField() const { return m_readOnlyField; }
    void setReadOnlyField(qint32 value) { m_readOnlyField = value; }

    // The four as colours (colorFromValue).
    static QColor toColor(qint32 value);

private:
    qint32 m_indexField = 0;
    qint32 m_fixField = 0;
    qint32 m_title = 0;
    qint32 m_readOnlyField = 0;
};

// The name of the platform grid the framework's rules look for: a control whose parent
// class is named so keeps Enter inside its cell editor (the base window's Enter handling).
class TwwDBGrid : public qor::DataGrid
{
    Q_OBJECT

public:
    explicit TwwDBGrid(QWidget *owner = nullptr) : qor::DataGrid(owner) {}
};

// The browse form's data grid: check-box cells drawn with the bitmaps "CHECKED" and
// "UNCHECKED", sort glyphs "ASC" (image 0) and "DESC" (image 1) in the titles, special
// cell colours (Colors), and sorting by a click on a title for client datasets
// (IndexFieldNames / a descending index) and ADO datasets (Sort).
//
// The sort state is never kept in the grid: it is read back from the dataset each time a
// cell or title is drawn. The drawing operations are meant to be called from the grid's
// events (OnCalcCellColors, OnCalcTitleAttributes, OnCalcTitleImage, OnTitleButtonClick);
// the grid does not bind them itself.
class TurDBGrid : public TwwDBGrid
{
    Q_OBJECT
    Q_PROPERTY(TurGridColors *Colors READ Colors)
    Q_PROPERTY(bool OrderRecorded READ OrderRecorded WRITE setOrderRecorded)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)

public:
    explicit TurDBGrid(QWidget *owner = nullptr);
    ~TurDBGrid() override;

    QPixmap TrueBitmap;
    QPixmap FalseBitmap;

    TurGridColors *Colors() const { return m_colors.get(); }
    qor::ImageList *SortImages() const { return m_sortImages; }
    // Whether the design positions of the visible fields were recorded in their Tag values
    // (the fixed-column dialog sets and reads it).
    bool OrderRecorded() const { return m_orderRecorded; }
    void setOrderRecorded(bool recorded) { m_orderRecorded = recorded; }

    // Cell colours, later steps overriding earlier ones: fixed cells FixField; a selected
    // record and the active record the active-record colour with the grid's font colour;
    // the column the dataset is sorted by IndexField; fixed cells with flag2 FixField again.
    // flag1 is not consulted.
    void CalcCellColors(qor::Field *field, qor::GridDrawState state, qor::GridFont &font,
                        QBrush &brush, bool flag1, bool flag2);
    // Title background: Title, or ReadOnlyField for a read-only field.
    void CalcTitleAttributes(QBrush &brush, const QString &fieldName);
    // The sorted column's glyph: image 1 when ascending, 0 when descending; other columns
    // are left as they are.
    void CalcTitleImage(qor::Field *field, qor::TitleImageAttributes &attributes);
    // Sorts the grid's dataset by the field: a client dataset or an ADO dataset; any other
    // dataset is left alone. Repeated calls alternate ascending and descending.
    void SortByTitle(const QString &fieldName);

    // Sort state of a client dataset: the first index field (or the index name), and the
    // direction (ascending unless the named index is descending).
    static QString ClientSortField(const qor::ClientDataSet *dataSet);
    static bool ClientSortAscending(const qor::ClientDataSet *dataSet);
    // Sort state of an ADO dataset, read from its sort text ("A ASC, B DESC").
    static QString AdoSortField(const qor::RecordsetDataSet *dataSet);
    static bool AdoSortAscending(const qor::RecordsetDataSet *dataSet);
    // Sorts a client dataset by a plain data field (calculated and lookup fields are not
    // sorted): ascending by IndexFieldNames, or, when already ascending on it, descending
    // through an index of that name (the dataset's other index definitions are dropped).
    static void SortClientDataSet(qor::ClientDataSet *dataSet, const QString &fieldName);
    // Sorts an ADO dataset: "<field> ASC", or "<field> DESC" when already ascending on it.
    static void SortAdoDataSet(qor::RecordsetDataSet *dataSet, const QString &fieldName);

protected:
    // The bitmap at ((cell width − bitmap width) / 2 + 2, (cell height − bitmap height) / 2
    // + 1) from the cell's corner, over the cell filled with the painter's brush; the
    // bitmap's transparent colour (its bottom-left pixel) lets the cell show through.
    void paintCheckBox(QPainter &painter, const QRect &rect, qor::Field *field,
                       bool isTrue) override;

private:
    std::unique_ptr<TurGridColors> m_colors;
    qor::ImageList *m_sortImages = nullptr; // a component of the grid
    bool m_orderRecorded = false;
};
