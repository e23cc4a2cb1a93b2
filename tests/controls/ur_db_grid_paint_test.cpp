/*
 * Checks how TurDBGrid paints. It covers the bitmaps, colour set and sort image list of a new
 * grid, and where the check bitmap lands in cells of several sizes. It also covers the colour each
 * cell and title takes when the events are bound as the browse form binds them, and which sort
 * glyph a title shows after clicks. Every check reads pixels from a grabbed viewport image, so
 * each layout change is followed by processEvents, letting the grid repaint before the grab.
 */
#include "controls/ur_db_grid.h"
#include "ur_db_grid_test_support.h"

#include <QHeaderView>
#include <gtest/gtest.h>

using namespace qor;
using Fixture = test::GridFixture<TurDBGrid>;

namespace
{

const QColor boxEdge(64, 64, 64); // the bitmaps' border
const QColor tick(0, 0, 0);
const QColor white(255, 255, 255);

// Routes each grid event back into the grid's own helpers: cell colours, title colours, title
// images and sorting on a title click. The colour and glyph checks below depend on these bindings.
void bindLikeTheBrowseForm(TurDBGrid &grid)
{
    grid.setTitleButtons(true);
    grid.setOnCalcCellColors(
        [&grid](QObject *, Field *field, GridDrawState state, bool, GridFont &font, QBrush &brush) {
            grid.CalcCellColors(field, state, font, brush, true, true);
        });
    grid.setOnCalcTitleAttributes(
        [&grid](QObject *, const QString &name, GridFont &, QBrush &brush, Qt::Alignment &) {
            grid.CalcTitleAttributes(brush, name);
        });
    grid.setOnCalcTitleImage([&grid](QObject *, Field *field, TitleImageAttributes &a) {
        grid.CalcTitleImage(field, a);
    });
    grid.setOnTitleButtonClick([&grid](QObject *, const QString &name) { grid.SortByTitle(name); });
}

// Colour values as the product writes them: 0x00BBGGRR.
qint32 bgr(int r, int g, int b)
{
    // Example: bgr(0x11, 0x22, 0x33) = 0x332211, with red in the low byte.
    return (b << 16) | (g << 8) | r;
}

} // namespace

TEST(TurDBGridParts, NewGridHoldsItsBitmapsColoursAndGlyphs)
{
    TurDBGrid grid;
    EXPECT_EQ(grid.TrueBitmap.size(), QSize(19, 14));
    EXPECT_EQ(grid.FalseBitmap.size(), QSize(19, 14));
    ASSERT_NE(grid.Colors(), nullptr);
    EXPECT_EQ(grid.Colors()->IndexField(), 0);
    EXPECT_EQ(grid.Colors()->FixField(), 0);
    EXPECT_EQ(grid.Colors()->Title(), 0);
    EXPECT_EQ(grid.Colors()->ReadOnlyField(), 0);
    // A new grid's four colour fields start at 0, while StoredDefault is 16777215 (0xFFFFFF).
    EXPECT_EQ(TurGridColors::StoredDefault, 16777215);
    ASSERT_EQ(grid.SortImages()->count(), 2);
    EXPECT_EQ(grid.SortImages()->image(0).size(), QSize(16, 16));
    // The title image list is the sort list itself, owned by the grid as its parent.
    EXPECT_EQ(grid.titleImageList(), grid.SortImages());
    EXPECT_EQ(grid.SortImages()->parent(), &grid);
    // The sort list's background is black. The title test checks that this black never shows
    // behind the glyph.
    EXPECT_EQ(grid.SortImages()->bkColor(), QColor(Qt::black));
    EXPECT_FALSE(grid.OrderRecorded());
    EXPECT_GE(grid.metaObject()->indexOfProperty("Colors"), 0);
    EXPECT_GE(grid.metaObject()->indexOfProperty("Selected"), 0);
    EXPECT_TRUE(grid.inherits("TwwDBGrid"));
}

struct CheckCase {
    const char *name;
    int width, height;
    int dx, dy; // where the bitmap's corner lands in the cell
};

// Cases print as their names in test output.
inline void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class TurDBGridCheckBox : public ::testing::TestWithParam<CheckCase>
{
};

// Each row of the fixture alternates DONE false (odd record numbers) and true.
TEST_P(TurDBGridCheckBox, BitmapLandsAtTheOffsetsOfItsSize)
{
    const CheckCase &c = GetParam();
    Fixture f(4);
    const QColor cellColour(0xF0, 0xF3, 0xF7);
    // All three background colours are set to the same value and grid lines are turned off, so any
    // pixel the bitmap does not cover reads as cellColour on every row.
    f.grid->setColor(cellColour);
    f.grid->setAlternatingRowColor(cellColour);
    f.grid->setActiveRecordColor(cellColour);
    f.grid->setOptions(f.grid->options() & ~GridOptions(GridOption::ColLines) &
                       ~GridOptions(GridOption::RowLines));
    // The column and rows are sized to the case, and events are processed so the layout is redone
    // before the grab.
    f.grid->setColumnWidth(4, c.width);
    f.grid->verticalHeader()->setDefaultSectionSize(c.height);
    QApplication::processEvents();
    const QImage image = f.grid->viewport()->grab().toImage();
    for (int row : {0, 1}) {
        const QRect cell = f.grid->visualRect(f.grid->model()->index(row, 4));
        ASSERT_EQ(cell.size(), QSize(c.width, c.height));
        // dx and dy are the corner offsets the table expects for each cell size.
        const QPoint corner = cell.topLeft() + QPoint(c.dx, c.dy);
        // The box starts three pixels into the bitmap; left of it the cell shows through.
        EXPECT_EQ(image.pixelColor(corner + QPoint(3, 0)), boxEdge) << "row " << row;
        EXPECT_EQ(image.pixelColor(corner + QPoint(2, 0)), cellColour) << "row " << row;
        EXPECT_EQ(image.pixelColor(corner + QPoint(3, -1)), cellColour) << "row " << row;
        // The tick's first pixel: black when true (row 1), white box inside when false.
        EXPECT_EQ(image.pixelColor(corner + QPoint(6, 6)), row == 1 ? tick : white)
            << "row " << row;
    }
}

// The third argument names each case, so failures show Cell30x18 and the like.
INSTANTIATE_TEST_SUITE_P(Cells, TurDBGridCheckBox,
                         ::testing::Values(CheckCase{"Cell30x18", 30, 18, 7, 3},
                                           CheckCase{"Cell40x20", 40, 20, 12, 4},
                                           CheckCase{"Cell60x25", 60, 25, 22, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TurDBGridColours, SortedFixedActiveAndTitleColoursAsTheBrowseFormBindsThem)
{
    Fixture f(6);
    bindLikeTheBrowseForm(*f.grid);
    const QColor even(0xF7, 0xF3, 0xF0), active(0xAB, 0xC2, 0xBA), index(0x11, 0x22, 0x33),
        fixed(0x64, 0x8C, 0x8B), title(0x78, 0x92, 0x96), readOnly(0x49, 0x59, 0x5C);
    f.grid->setColor(even);
    f.grid->setAlternatingRowColor(even);
    f.grid->setActiveRecordColor(active);
    f.grid->Colors()->setIndexField(bgr(0x11, 0x22, 0x33));
    f.grid->Colors()->setFixField(bgr(0x64, 0x8C, 0x8B));
    f.grid->Colors()->setTitle(bgr(0x78, 0x92, 0x96));
    f.grid->Colors()->setReadOnlyField(bgr(0x49, 0x59, 0x5C));
    f.field("NAME")->setReadOnly(true);
    f.data->setIndexFieldNames("QTY;CODE");
    f.data->setRecNo(3);
    QApplication::processEvents();
    // Row 0 shows the plain colour. Row 2 is the current record after setRecNo(3), so column 1
    // shows the active colour there.
    EXPECT_EQ(f.cellPixel(0, 1), even);
    EXPECT_EQ(f.cellPixel(2, 1), active);
    EXPECT_EQ(f.cellPixel(0, 2), index); // sorted by QTY (first of two index fields)
    EXPECT_EQ(f.cellPixel(2, 2), index); // the sort colour wins over the active row
    // Title colours are sampled 2 px inside each section's left edge. Column 0 takes Title, and
    // column 1, whose NAME field is read-only, takes ReadOnlyField.
    const QImage titles = f.grid->horizontalHeader()->viewport()->grab().toImage();
    auto titlePixel = [&](int column) {
        return titles.pixelColor(f.grid->horizontalHeader()->sectionViewportPosition(column) + 2,
                                 2);
    };
    EXPECT_EQ(titlePixel(0), title);
    EXPECT_EQ(titlePixel(1), readOnly);
    // Fixed cells take FixField, even on the active row.
    f.grid->setFixedCols(1);
    QApplication::processEvents();
    // With a fixed column the grid shows that column in a child QTableView, so the fixed cell is
    // read from that view's own viewport.
    auto *frozen = f.grid->findChild<QTableView *>();
    const QImage frozenImage = frozen->viewport()->grab().toImage();
    const QRect fixedCell = frozen->visualRect(frozen->model()->index(2, 0));
    EXPECT_EQ(frozenImage.pixelColor(fixedCell.left() + 3, fixedCell.top() + 3), fixed);
}

TEST(TurDBGridTitles, GlyphShowsTheSortDirectionOverTheTitleColour)
{
    Fixture f(4);
    bindLikeTheBrowseForm(*f.grid);
    f.grid->Colors()->setTitle(bgr(0x78, 0x92, 0x96));
    QHeaderView *header = f.grid->horizontalHeader();
    auto glyphRows = [&](int column) {
        // The rows of the glyph's box holding its dark triangle, top to bottom.
        const QImage image = header->viewport()->grab().toImage();
        // The glyph box is 16 px wide, set 2 px in from the section's right edge and centred
        // vertically. Each of its rows counts the pixels in (64, 64, 64), and only non-empty rows
        // are kept.
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int left = right - 2 - 16;
        const int top = (header->height() - 16) / 2;
        QList<int> widths;
        for (int y = 0; y < 16; ++y) {
            int dark = 0;
            for (int x = 0; x < 16; ++x)
                dark += image.pixelColor(left + x, top + y) == QColor(64, 64, 64);
            if (dark)
                widths << dark;
        }
        // Outside the triangle the title colour shows, not the list's black background.
        EXPECT_EQ(image.pixelColor(left, top), QColor(0x78, 0x92, 0x96));
        return widths;
    };
    // The first click on column 2's title sorts it ascending, which shows image 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 4, header->height() / 2));
    const QList<int> ascending = glyphRows(2); // image 1, "DESC": widest row on top
    ASSERT_EQ(ascending.size(), 5);
    // Five rows make up the triangle. They run widest first after one click and narrowest first
    // after the second.
    EXPECT_GT(ascending.first(), ascending.last());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 4, header->height() / 2));
    const QList<int> descending = glyphRows(2); // image 0, "ASC": point on top
    ASSERT_EQ(descending.size(), 5);
    EXPECT_LT(descending.first(), descending.last());
}
