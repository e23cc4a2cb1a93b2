#pragma once

#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/widgets/data_grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace qor::test
{

// A client dataset CODE (String 6, required), NAME (String 20), QTY (Integer), DUE (Date),
// DONE (Boolean) with rows "C0001" … in order, QTY = row number, DONE on even rows.
inline std::unique_ptr<ClientDataSet> makeOrders(int rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName(QStringLiteral("cdsOrders"));
    ds->fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 6, true);
    ds->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
    ds->fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
    ds->fieldDefs().add(QStringLiteral("DUE"), FieldType::Date);
    ds->fieldDefs().add(QStringLiteral("DONE"), FieldType::Boolean);
    ds->createDataSet();
    ds->disableControls();
    for (int i = 1; i <= rows; ++i) {
        ds->append();
        ds->fieldByName(QStringLiteral("CODE"))
            ->setAsString(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')));
        ds->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("品名%1").arg(i));
        ds->fieldByName(QStringLiteral("QTY"))->setAsInteger(i);
        ds->fieldByName(QStringLiteral("DONE"))->setAsBoolean(i % 2 == 0);
        ds->post();
    }
    ds->first();
    ds->enableControls();
    return ds;
}

// Types text into whatever has the focus, one key at a time (CJK text included), as a
// user does: the first key opens a cell's editor, the rest go to the editor.
inline void typeText(QWidget *fallback, const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = qobject_cast<QLineEdit *>(fallback) || !QApplication::focusWidget()
                              ? fallback
                              : QApplication::focusWidget();
        const Qt::Key key = ch.unicode() < 128 && ch.isLetterOrNumber()
                                ? Qt::Key(ch.toUpper().unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, target, key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, QString(ch), Qt::NoModifier);
    }
}

// The texts of one field over all records, in the dataset's current order.
inline QStringList columnOf(DataSet &ds, const char *field)
{
    QStringList values;
    Field *f = ds.fieldByName(QString::fromLatin1(field));
    for (int i = 0; i < ds.recordCount(); ++i)
        values << ds.textAt(i, f, false);
    return values;
}

// A grid of a given class over a dataset, shown offscreen and ready for key events.
template <typename Grid> struct GridFixture {
    std::unique_ptr<ClientDataSet> data;
    DataSource source;
    std::unique_ptr<Grid> grid;

    explicit GridFixture(int rows, QSize size = QSize(520, 260))
        : data(makeOrders(rows)), grid(std::make_unique<Grid>())
    {
        source.setDataSet(data.get());
        grid->setDataSource(&source);
        grid->resize(size);
        grid->show();
        grid->activateWindow();
        grid->setFocus();
        (void)QTest::qWaitForWindowExposed(grid.get());
        QApplication::processEvents();
    }
    ~GridFixture() { grid.reset(); }

    Field *field(const char *name) const { return data->fieldByName(QString::fromLatin1(name)); }
    // The colour of the viewport pixel in the middle-left part of a cell.
    QColor cellPixel(int row, int column, int dx = 4) const
    {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(r.left() + dx, r.top() + 3);
    }
};

} // namespace qor::test
