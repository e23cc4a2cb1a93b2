/*
 * Tests TurSearch, a line edit that moves a dataset's current record to match the typed text once
 * the user has stopped typing for 333 ms. SetUp builds a five-row in-memory dataset indexed on
 * CODE and joins it to the box through a DataSource. It then shows the window and focuses the box
 * so that key and input-method events reach it. RecordingDataSet logs every locate call and its
 * options, then still performs the real locate, so tests can check both the search that was sent
 * and the record it reached. The tests cover when the timer starts and stops, and which column is
 * searched. They also cover date text conversion, and that no search happens outside Browse state.
 */
#include "forms/ur_search.h"

#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/recordset/recordset_data_set.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using qor::FieldType;

namespace
{

// Records every location the box asks for.
class RecordingDataSet : public qor::ClientDataSet
{
public:
    // Each entry is logged as "field=value", for example "CODE=AB".
    bool locate(const QString &keyFields, const QVariant &keyValues,
                qor::LocateOptions options = {}) override
    {
        locates.append(keyFields + '=' + keyValues.toString());
        lastOptions = options;
        // The call is passed on so the record really moves and current() can be checked.
        return ClientDataSet::locate(keyFields, keyValues, options);
    }
    QStringList locates;
    qor::LocateOptions lastOptions;
};

class SearchBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataSet = std::make_unique<RecordingDataSet>();
        dataSet->fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 10);
        dataSet->fieldDefs().add(QStringLiteral("NAME"), FieldType::String, 20);
        dataSet->fieldDefs().add(QStringLiteral("DUE"), FieldType::String, 8);
        dataSet->createDataSet();
        // With a case-sensitive CODE order, "ab3" sorts after every upper-case code. So "ab" finds
        // ab3 and "AB" finds AB1. The NAME values let the NAME-sorted tests find AB2 by 丙.
        const QList<QStringList> rows = {{"A01", "乙", "20031231"},
                                         {"AB1", "甲", "20040901"},
                                         {"AB2", "丙", "20040915"},
                                         {"B01", "丁", "20050101"},
                                         {"ab3", "戊", "20060101"}};
        for (const QStringList &row : rows) {
            dataSet->append();
            for (int c = 0; c < row.size(); ++c)
                dataSet->field(c)->setAsString(row.at(c));
            dataSet->post();
        }
        // An index on CODE makes CODE the search column, since an unsorted dataset is never
        // searched.
        dataSet->setIndexFieldNames(QStringLiteral("CODE"));
        dataSet->first();
        source = std::make_unique<qor::DataSource>();
        source->setDataSet(dataSet.get());
        window = std::make_unique<QWidget>();
        // The window owns the box, so the raw pointer is freed along with the window.
        box = new TurSearch(window.get());
        box->setDataSource(source.get());
        window->show();
        box->setFocus();
    }

    QString current() const { return dataSet->fieldByName("CODE")->asString(); }

    // Waits until the quiet interval has passed and the timer has had its say.
    void waitForQuiet()
    {
        // Waits up to five seconds for the timer to stop, then lets queued events run for another
        // 50 ms before the locate log is read.
        QTRY_VERIFY_WITH_TIMEOUT(!box->Timer()->isActive(), 5000);
        QTest::qWait(50);
    }

    std::unique_ptr<RecordingDataSet> dataSet;
    std::unique_ptr<qor::DataSource> source;
    std::unique_ptr<QWidget> window;
    TurSearch *box = nullptr;
};

} // namespace

TEST(TurSearchDates, DateFormOfTypedDates)
{
    struct Case {
        const char *typed;
        bool minguo;
        const char *expected;
    };
    // A Minguo year gains 1911, so 093 becomes 2004, 9 becomes 1920 and 115 becomes 2026. Slashes
    // and dashes are dropped, so "2004-09-01" becomes "20040901". Blank text gives an empty
    // result.
    const Case cases[] = {
        {"2004/09/01", false, "20040901"},
        {"2004-09-01", false, "20040901"},
        {"20", false, "2000"},
        {"2004/0x", false, "200400"},
        {"  ", false, ""},
        {"", true, ""},
        {"ab", false, "0000"},
        {"093/09/01", true, "20040901"},
        {"9", true, "1920"},
        {"93/09/01", true, "2841901"},
        {"093/0a/01", true, "20040001"},
        {"115", true, "2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TurSearch::DateSearchText(c.typed, c.minguo), c.expected)
            << c.typed << (c.minguo ? " (Minguo)" : "");
}

TEST_F(SearchBox, IsAQuietTimerOf333Milliseconds)
{
    // The published Delay and the timer's interval must agree.
    EXPECT_EQ(box->Delay, 333);
    EXPECT_EQ(box->Timer()->interval(), 333);
    EXPECT_FALSE(box->Timer()->isActive());
    EXPECT_EQ(box->property("DataSource").value<QObject *>(), source.get());
}

// A toolbar reaches the box through its published members only.
TEST_F(SearchBox, ToolbarReachesTheBoxByName)
{
    // Going through a QLineEdit pointer means only meta-object properties and invokable methods
    // are used, the same way a toolbar reaches the box.
    QLineEdit *edit = box;
    edit->setProperty("DataSource", QVariant::fromValue<QObject *>(nullptr));
    EXPECT_EQ(box->DataSource(), nullptr);
    edit->setProperty("DataSource", QVariant::fromValue<QObject *>(source.get()));
    EXPECT_EQ(box->DataSource(), source.get());
    edit->setProperty("MinguoCalendar", true);
    EXPECT_TRUE(box->MinguoCalendar);
    // AddDateField must stay invokable under exactly this signature, or the call by name finds
    // nothing.
    ASSERT_GE(edit->metaObject()->indexOfMethod("AddDateField(QString)"), 0);
    QMetaObject::invokeMethod(edit, "AddDateField", Q_ARG(QString, "DUE"));
    EXPECT_EQ(box->DateFields, QStringList{"DUE"});
    QString field;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(edit, "CurrentSearchField", Q_RETURN_ARG(QString, field)));
    EXPECT_EQ(field, "CODE");
}

TEST_F(SearchBox, TwoQuickLettersSearchOnceForBoth)
{
    // The second key restarts the wait, so a single partial-key locate for "AB" runs after the
    // quiet interval.
    QTest::keyClicks(box, "AB");
    EXPECT_TRUE(box->Timer()->isActive());
    EXPECT_TRUE(dataSet->locates.isEmpty()) << "nothing before the quiet interval";
    waitForQuiet();
    EXPECT_EQ(dataSet->locates, QStringList{"CODE=AB"});
    EXPECT_EQ(dataSet->lastOptions, qor::LocateOptions(qor::LocateOption::PartialKey));
    EXPECT_EQ(current(), "AB1");
    // LastText holds the text of the last search, which later decides whether the same text is
    // searched again.
    EXPECT_EQ(box->LastText, "AB");
}

TEST_F(SearchBox, SearchIsCaseSensitive)
{
    QTest::keyClicks(box, "ab");
    waitForQuiet();
    EXPECT_EQ(current(), "ab3");
}

TEST_F(SearchBox, KeysThatCannotChangeTheTextStartNoSearch)
{
    QTest::keyClicks(box, "B");
    waitForQuiet();
    ASSERT_EQ(dataSet->locates.size(), 1);
    // setText changes the text but starts no wait. None of the following cursor, function,
    // modifier or arrow keys start one either.
    box->setText("A"); // changed without a key: only a typing key starts the wait
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_F5, Qt::Key_F12,
                        Qt::Key_Shift, Qt::Key_Control, Qt::Key_Up}) {
        QTest::keyClick(box, key);
        EXPECT_FALSE(box->Timer()->isActive()) << key;
    }
    // A slash can change the text, so it does start the timer.
    QTest::keyClick(box, Qt::Key_Slash);
    EXPECT_TRUE(box->Timer()->isActive()) << "punctuation types";
}

TEST_F(SearchBox, TheSameTextAgainDoesNotSearchAgain)
{
    QTest::keyClicks(box, "AB");
    waitForQuiet();
    // The record is moved by hand, then "2" followed by Backspace leaves "AB" again. That matches
    // LastText, so no second locate runs and ab3 stays current.
    dataSet->last();
    QTest::keyClick(box, Qt::Key_2);
    QTest::keyClick(box, Qt::Key_Backspace);
    waitForQuiet();
    EXPECT_EQ(dataSet->locates, QStringList{"CODE=AB"});
    EXPECT_EQ(current(), "ab3") << "the record stays where the user put it";
}

TEST_F(SearchBox, BackspaceToEmptyMovesToTheFirstRecord)
{
    QTest::keyClicks(box, "B");
    waitForQuiet();
    ASSERT_EQ(current(), "B01");
    // Emptying the box calls first() instead of locate, so the log keeps only CODE=B and the
    // record returns to A01.
    QTest::keyClick(box, Qt::Key_Backspace);
    waitForQuiet();
    EXPECT_EQ(current(), "A01");
    EXPECT_EQ(dataSet->locates, QStringList{"CODE=B"}) << "emptied: first record, no locate";
}

TEST_F(SearchBox, AnUnsortedDatasetIsNeverSearched)
{
    // Clearing the index names leaves the dataset unsorted, so there is no search column and the
    // record stays put.
    dataSet->setIndexFieldNames(QString());
    dataSet->last();
    const QString before = current();
    QTest::keyClicks(box, "A");
    waitForQuiet();
    EXPECT_TRUE(dataSet->locates.isEmpty());
    EXPECT_EQ(current(), before);
}

TEST_F(SearchBox, SearchesTheSortColumn)
{
    struct Case {
        QString indexFieldNames;
        QString indexName;
        QString expected;
    };
    // A descending index whose first field is NAME, used for the case that sets only the index
    // name.
    dataSet->indexDefs().add(QStringLiteral("byName"), QStringLiteral("NAME;CODE"),
                             qor::IndexOption::Descending);
    // The search column is the first field of IndexFieldNames or, when that is empty, of the named
    // index. With neither set it is empty.
    const QList<Case> cases = {
        {"CODE", "", "CODE"}, {"NAME;CODE", "", "NAME"}, {"", "byName", "NAME"}, {"", "", ""}};
    for (const Case &c : cases) {
        dataSet->setIndexFieldNames(c.indexFieldNames);
        if (!c.indexName.isEmpty())
            dataSet->setIndexName(c.indexName);
        EXPECT_EQ(box->CurrentSearchField(), c.expected)
            << c.indexFieldNames.toStdString() << "/" << c.indexName.toStdString();
    }
    dataSet->setIndexFieldNames("NAME");
    // Chinese arrives from the input method, not as keys.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("丙"));
    QCoreApplication::sendEvent(box, &composed);
    EXPECT_EQ(box->text(), QStringLiteral("丙"));
    EXPECT_TRUE(box->Timer()->isActive());
    waitForQuiet();
    // With the dataset sorted on NAME, 丙 locates the row whose CODE is AB2.
    EXPECT_EQ(current(), "AB2");
    // A closed dataset, or no data source at all, gives no search column.
    dataSet->close();
    EXPECT_EQ(box->CurrentSearchField(), "");
    box->setDataSource(nullptr);
    EXPECT_EQ(box->CurrentSearchField(), "");
}

TEST_F(SearchBox, DateFieldsTakeTypedDates)
{
    dataSet->setIndexFieldNames("DUE");
    // Adding the same field twice keeps a single entry.
    box->AddDateField("DUE");
    box->AddDateField("DUE");
    EXPECT_EQ(box->DateFields, QStringList{"DUE"});
    box->MinguoCalendar = true;
    // "093/09/1" becomes "2004091". As a partial key it skips 20040901 and finds 20040915, which
    // is AB2.
    QTest::keyClicks(box, "093/09/1");
    waitForQuiet();
    EXPECT_EQ(dataSet->locates, QStringList{"DUE=2004091"});
    EXPECT_EQ(current(), "AB2");
}

// A search that fired after the user pressed Edit would end their edit and move the
// record: leaving Browse stops the timer, and nothing is searched while editing.
TEST_F(SearchBox, NoSearchOnceTheDatasetLeavesBrowse)
{
    // The record starts at ab3 so any unwanted locate would show up as a move.
    dataSet->last();
    QTest::keyClicks(box, "A");
    ASSERT_TRUE(box->Timer()->isActive());
    // Entering Edit stops the pending timer, and keys typed while editing start none. The typed
    // text still collects in the box.
    dataSet->edit();
    dataSet->fieldByName("NAME")->setAsString(QStringLiteral("改過"));
    EXPECT_FALSE(box->Timer()->isActive());
    QTest::keyClicks(box, "B");
    EXPECT_FALSE(box->Timer()->isActive()) << "typing while editing starts no search";
    QTest::qWait(box->Delay + 200);
    EXPECT_TRUE(dataSet->locates.isEmpty());
    EXPECT_EQ(dataSet->state(), qor::DataSetState::Edit);
    EXPECT_EQ(current(), "ab3");
    EXPECT_EQ(dataSet->fieldByName("NAME")->asString(), QStringLiteral("改過"));

    // After post the box holds "AB", and typing "1" searches "AB1" back in Browse.
    dataSet->post();
    QTest::keyClick(box, Qt::Key_1);
    waitForQuiet();
    EXPECT_EQ(dataSet->locates, QStringList{"CODE=AB1"}) << "back in Browse it searches again";
}

TEST_F(SearchBox, NoSearchWhileTheBoxIsDisabled)
{
    dataSet->last();
    QTest::keyClicks(box, "A");
    // Disabling the box cancels the search already waiting.
    box->setEnabled(false);
    EXPECT_FALSE(box->Timer()->isActive());
    QTest::qWait(box->Delay + 200);
    EXPECT_TRUE(dataSet->locates.isEmpty());
    EXPECT_EQ(current(), "ab3");
}

TEST_F(SearchBox, ClearEmptiesTextAndLastText)
{
    QTest::keyClicks(box, "AB");
    waitForQuiet();
    // clear also resets LastText, which is what otherwise blocks a repeat search for the same
    // text.
    box->clear();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->LastText, "");
}

TEST_F(SearchBox, LetsGoOfADataSourceThatIsFreed)
{
    // When the source is destroyed the box drops its pointer, and with no dataset typing starts no
    // timer.
    source.reset();
    EXPECT_EQ(box->DataSource(), nullptr);
    QTest::keyClicks(box, "A");
    EXPECT_FALSE(box->Timer()->isActive()) << "no dataset, no search";
}

// A framework table's dataset is searched on the column its sort text orders first.
TEST(SearchBoxOnRecordset, SearchesTheSortedColumn)
{
    // Rows arrive as C3, C1, D2 with no sort, so at first there is no search column.
    qor::Recordset rs;
    qor::RecordsetColumn code;
    code.name = "CODE";
    code.size = 6;
    rs.addColumn(code);
    qor::RecordsetColumn name;
    name.name = "NAME";
    name.size = 10;
    rs.addColumn(name);
    for (const char *row : {"C3", "C1", "D2"})
        rs.appendRow({QString::fromLatin1(row), QStringLiteral("n") + row});
    qor::RecordsetDataSet dataSet;
    dataSet.openRecordset(std::move(rs));
    qor::DataSource source;
    source.setDataSet(&dataSet);
    QWidget window;
    auto *box = new TurSearch(&window);
    box->setDataSource(&source);
    window.show();

    EXPECT_EQ(box->CurrentSearchField(), "") << "arrival order: nothing to search";
    // Only the first sort column matters, whatever its direction. In descending order the rows run
    // D2, C3, C1.
    dataSet.setSort("CODE DESC, NAME");
    EXPECT_EQ(box->CurrentSearchField(), "CODE");
    // From D2, a partial "C" locate reaches C3, the first C code in descending order.
    dataSet.first();
    QTest::keyClicks(box, "C");
    QTRY_VERIFY_WITH_TIMEOUT(!box->Timer()->isActive(), 5000);
    EXPECT_EQ(dataSet.fieldByName("CODE")->asString(), "C3");
}
