/*
 * Checks the filter expression language over a four-row client dataset. makePeople builds the
 * rows, and matching compiles each expression once against that dataset, then evaluates it row by
 * row through a value-lookup callback. The tests cover comparison, wildcard, LIKE, IN and NULL
 * rules, then parse and unknown-field errors, then the dataset's own Filter, Filtered and
 * OnFilterRecord path, and finally findRecord. Each test builds its own dataset, so no state
 * passes between them.
 */
#include "data_test_support.h"

#include "platform/core/exceptions.h"
#include "platform/data/filter_expression.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace
{

// Row ID 3 leaves AMOUNT unset and row ID 4 leaves FULL NAME and BORN unset, which gives the Null
// cases. Row ID 2's lower-case name and row ID 4's embedded quote drive the case and quoting
// checks.
std::unique_ptr<ClientDataSet> makePeople()
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName("cdsPeople");
    ds->fieldDefs().add("ID", FieldType::Integer);
    ds->fieldDefs().add("NAME", FieldType::String, 20);
    ds->fieldDefs().add("FULL NAME", FieldType::String, 40);
    ds->fieldDefs().add("BORN", FieldType::Date);
    // Scale 4 leaves room for the four-decimal amount that the AMOUNT = 0.0001 case matches.
    auto &amount = ds->fieldDefs().add("AMOUNT", FieldType::BCD);
    amount.precision = 13;
    amount.scale = 4;
    ds->createDataSet();
    struct Row {
        int id;
        const char *name;
        const char *full;
        QDate born;
        const char *amount;
    };
    const Row rows[] = {
        {1, "Alice", "Alice Smith", QDate(1980, 1, 2), "10.5"},
        {2, "alan", "Alan O'Neil", QDate(1990, 5, 6), "20"},
        {3, "Bob", "Bob Stone", QDate(2000, 7, 8), nullptr},
        {4, "O'Neil", nullptr, QDate(), "0.0001"},
    };
    for (const Row &r : rows) {
        ds->append();
        ds->fieldByName("ID")->setAsInteger(r.id);
        ds->fieldByName("NAME")->setAsString(r.name);
        // Fields are set only when the row has a value, so a skipped field stays Null for the IS
        // NULL cases.
        if (r.full)
            ds->fieldByName("FULL NAME")->setAsString(r.full);
        if (r.born.isValid())
            ds->fieldByName("BORN")->setValue(r.born);
        if (r.amount)
            ds->fieldByName("AMOUNT")->setAsString(r.amount);
        ds->post();
    }
    return ds;
}

// The expression is parsed once, before the loop. matches pulls each field's value for row r
// through the lambda, so the cursor never moves. The result holds the IDs of matching rows in
// record order.
QList<int> matching(ClientDataSet &ds, const QString &text, FilterOptions options = {})
{
    FilterExpression expression(text, &ds, options);
    QList<int> ids;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const bool ok = expression.matches([&](const Field *f) { return ds.valueAt(r, f); });
        if (ok)
            ids.append(ds.valueAt(r, ds.fieldByName("ID")).toInt());
    }
    return ids;
}

} // namespace

TEST(FilterExpression, TableOfExpressions)
{
    auto ds = makePeople();
    struct Case {
        QString text;
        FilterOptions options;
        QList<int> ids;
    };
    // A single flag converts to the FilterOptions set that each case holds.
    const FilterOptions ci = FilterOption::CaseInsensitive;
    const FilterOptions exact = FilterOption::NoPartialCompare;
    // With =, a trailing * is a prefix match unless NoPartialCompare is set, and <> negates that
    // match, so 'alan' (ID 2) counts as unequal to 'Al*' when case matters. = NULL behaves like IS
    // NULL. Dates accept both dash and slash separators, and an empty text matches every row.
    const Case cases[] = {
        {"ID = 2", {}, {2}},
        {"[ID]<>2", {}, {1, 3, 4}},
        {"ID >= 3", {}, {3, 4}},
        {"ID < 2 OR ID > 3", {}, {1, 4}},
        {"NAME = 'Bob'", {}, {3}},
        {"NAME = 'bob'", {}, {}},
        {"NAME = 'bob'", ci, {3}},
        {"NAME = 'Al*'", {}, {1}},
        {"NAME = 'al*'", ci, {1, 2}},
        {"NAME = 'Al*'", exact, {}},
        {"NAME <> 'Al*'", {}, {2, 3, 4}},
        {"NAME = 'O''Neil'", {}, {4}},
        {"[FULL NAME] = 'Alan O''Neil'", {}, {2}},
        {"[FULL NAME] IS NULL", {}, {4}},
        {"[FULL NAME] IS NOT NULL", {}, {1, 2, 3}},
        {"[FULL NAME] = NULL", {}, {4}},
        {"AMOUNT IS NULL", {}, {3}},
        {"AMOUNT > 10", {}, {1, 2}},
        {"AMOUNT = 0.0001", {}, {4}},
        {"BORN >= '1990-01-01'", {}, {2, 3}},
        {"BORN < '1990/01/01'", {}, {1}},
        {"NAME LIKE 'A%'", {}, {1}},
        {"NAME LIKE 'a%'", ci, {1, 2}},
        {"NAME LIKE '_ob'", {}, {3}},
        {"NAME NOT LIKE '%l%'", {}, {3}},
        {"ID IN (1, 3)", {}, {1, 3}},
        {"NOT (ID = 1 OR ID = 2) AND NAME <> 'Bob'", {}, {4}},
        {"not id=1 and not id=2", {}, {3, 4}},
        {"(ID = 1)", {}, {1}},
        {"ID > -1 AND ID < 2.5", {}, {1, 2}},
        {"", {}, {1, 2, 3, 4}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matching(*ds, c.text, c.options), c.ids) << c.text.toStdString();
}

// Each bad text must throw while the expression is being built, before any row is evaluated.
TEST(FilterExpression, SyntaxErrorsAndUnknownFieldsAreReported)
{
    auto ds = makePeople();
    const QString bad[] = {"ID =",        "NAME = 'open", "(ID = 1", "ID = 1 )",      "ID IS 3",
                           "[NAME = 'x'", "ID = 1 AND",   "ID # 2",  "BORN = 'never'"};
    for (const QString &text : bad)
        EXPECT_THROW(FilterExpression(text, ds.get()), EDatabaseError) << text.toStdString();
    try {
        FilterExpression("[NOPE] = 1", ds.get());
        FAIL();
    } catch (const EDatabaseError &e) {
        // The unknown-field message starts with the object name that makePeople gave the dataset.
        EXPECT_EQ(e.message(), "cdsPeople: Field 'NOPE' not found");
    }
}

TEST(FilterExpression, DatasetFilterAndOnFilterRecord)
{
    auto ds = makePeople();
    // Setting Filter and FilterOptions while Filtered is false leaves all four rows visible.
    ds->setFilter("NAME = 'a*'");
    ds->setFilterOptions(FilterOption::CaseInsensitive);
    EXPECT_EQ(ds->recordCount(), 4) << "the filter applies only when Filtered";
    ds->setFiltered(true);
    EXPECT_EQ(column(*ds, "ID"), QStringList({"1", "2"}));
    // The callback runs while the dataset is in Filter state, and its verdict is combined with the
    // expression. Of IDs 1 and 2, only ID 2 then passes both.
    ds->setOnFilterRecord([](DataSet *d, bool &accept) {
        EXPECT_EQ(d->state(), DataSetState::Filter);
        accept = d->fieldByName("ID")->asInteger() != 1;
    });
    // Turning Filtered off and on again rebuilds the view, so the new callback takes effect.
    ds->setFiltered(false);
    ds->setFiltered(true);
    EXPECT_EQ(column(*ds, "ID"), QStringList({"2"}));
    // A text that fails to parse throws, and the previous filter text stays in place.
    EXPECT_THROW(ds->setFilter("ID = = 1"), EDatabaseError);
    EXPECT_EQ(ds->filter(), "NAME = 'a*'") << "a bad filter is not taken";

    // A posted record that no longer passes the filter leaves the view.
    ds->setOnFilterRecord({});
    ds->setFiltered(false);
    ds->setFiltered(true);
    // With the callback cleared, the view holds IDs 1 and 2. Renaming ID 1 to 'Zed' makes it fail
    // 'a*', so after the post only ID 2 remains.
    ds->first();
    ds->edit();
    ds->fieldByName("NAME")->setAsString("Zed");
    ds->post();
    EXPECT_EQ(column(*ds, "ID"), QStringList({"2"}));
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST(FilterExpression, FindRecordLocatesWithoutMoving)
{
    auto ds = makePeople();
    ds->first();
    FilterExpression expression("[NAME]='O''Neil'", ds.get());
    // findRecord returns the index that moveToRecord takes (3 reaches ID 4), and the cursor stays
    // where first() put it.
    EXPECT_EQ(ds->findRecord(expression), 3);
    EXPECT_EQ(ds->recNo(), 1);
    ds->moveToRecord(3);
    EXPECT_EQ(ds->fieldByName("ID")->asInteger(), 4);
}
