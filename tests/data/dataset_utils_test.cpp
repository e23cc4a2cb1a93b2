/*
 * Tests the dataset_utils free functions on qor::ClientDataSet. They cover suspending and
 * restoring events, AssignFieldValue's rounding and conversion, CopyRecord and AppendRecord
 * including rollback, KeyWhereClause and PairLookup, new-record defaults, blank-field search,
 * audit-field visibility, sort specs, and the refusal of a remote server connection. makeEntries
 * gives each test a fresh dataset where JDF001 is the key, so no state is shared between tests.
 */
#include "data/dataset_utils.h"

#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"

#include <gtest/gtest.h>

using namespace qor;

namespace
{

// A client dataset with a key, a name, an amount with an edit format and audit columns.
std::unique_ptr<ClientDataSet> makeEntries(const QString &name = "cdsMaster")
{
    // JDF001 is the key and JDF002 the account; JDF019 to JDF023 each cover one numeric or boolean
    // type for the default tests, and JDF901 and JDF904 are audit columns.
    auto cds = std::make_unique<ClientDataSet>();
    cds->setObjectName(name);
    auto &defs = cds->fieldDefs();
    defs.add("JDF001", FieldType::String, 6);
    defs.add("JDF002", FieldType::String, 10);
    defs.add("JDF019", FieldType::BCD).precision = 13;
    defs.add("JDF020", FieldType::Float);
    defs.add("JDF021", FieldType::Currency);
    defs.add("JDF022", FieldType::Boolean);
    defs.add("JDF023", FieldType::Integer);
    defs.add("JDF901", FieldType::String, 8);
    defs.add("JDF904", FieldType::String, 24);
    cds->createDataSet();
    // Only JDF001 starts flagged InKey; FirstBlankFlaggedField and KeyWhereClause depend on which
    // fields carry InKey.
    cds->fieldByName("JDF001")->setProviderFlags(ProviderFlags(ProviderFlag::InUpdate) |
                                                 ProviderFlag::InWhere | ProviderFlag::InKey);
    return cds;
}

// Each call appends and posts, firing OnNewRecord and AfterPost once each.
void addRow(ClientDataSet &cds, const QString &key, const QString &account)
{
    cds.append();
    cds.fieldByName("JDF001")->setAsString(key);
    cds.fieldByName("JDF002")->setAsString(account);
    cds.post();
}

} // namespace

TEST(DataSetUtils, SuspendEmptiesTheThirteenEventsAndRestorePutsThemBack)
{
    auto cds = makeEntries();
    int posts = 0;
    // Both handlers bump the same counter, so one addRow with events active adds 2.
    cds->setAfterPost([&](DataSet *) { ++posts; });
    cds->setOnNewRecord([&](DataSet *) { ++posts; });
    TSavedDataSetEvents saved;
    // saved holds the handlers until RestoreDataSetEvents; suspending also disables controls.
    SuspendDataSetEvents(cds.get(), saved);
    EXPECT_TRUE(cds->controlsDisabled());
    addRow(*cds, "A", "1101");
    EXPECT_EQ(posts, 0);
    RestoreDataSetEvents(cds.get(), saved);
    EXPECT_FALSE(cds->controlsDisabled());
    addRow(*cds, "B", "1102");
    EXPECT_EQ(posts, 2);
}

TEST(DataSetUtils, AssignRoundsToTheEditFormatAndIgnoresReadOnlyAndValidation)
{
    auto cds = makeEntries();
    cds->append();
    Field *amount = cds->fieldByName("JDF020");
    amount->setEditFormat("0.00");
    amount->setReadOnly(true);
    bool validated = false;
    amount->setOnValidate([&](Field *) { validated = true; });
    // With true, 1.005 is rounded to 1.01 under the "0.00" edit format and written despite
    // readOnly, without running OnValidate; readOnly is still set afterwards.
    EXPECT_TRUE(AssignFieldValue(1.005, amount, true));
    EXPECT_DOUBLE_EQ(amount->asFloat(), 1.01);
    EXPECT_FALSE(validated);
    EXPECT_TRUE(amount->readOnly());
    amount->setEditFormat("");
    // With no edit format the value is stored unrounded, and with false OnValidate runs.
    AssignFieldValue(1.005, amount, false);
    EXPECT_DOUBLE_EQ(amount->asFloat(), 1.005);
    EXPECT_TRUE(validated);
}

// Text converts exactly as it does without an edit format: what is not a number is refused
// rather than stored as 0, and an empty text stays empty.
TEST(DataSetUtils, AssignWithAnEditFormatConvertsTextLikeTheFieldDoes)
{
    struct Case {
        QVariant value;
        bool refused;
        QVariant stored; // when accepted
    };
    // "1,234.50" is refused even though it looks numeric, and " 2.345 " is trimmed and rounded to
    // 2.35. "-1.005" rounds to -1.01, and empty text stores null.
    const Case cases[] = {
        {QString("abc"), true, {}},        {QString("1,234.50"), true, {}},
        {QString(""), false, QVariant()},  {QString(" 2.345 "), false, 2.35},
        {QString("-1.005"), false, -1.01}, {7, false, 7.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        auto cds = makeEntries();
        cds->append();
        Field *amount = cds->fieldByName("JDF020");
        amount->setAsFloat(99);
        amount->setEditFormat("0.00");
        if (c.refused) {
            EXPECT_THROW(AssignFieldValue(c.value, amount, true), qor::EConvertError);
            // A refused value leaves the earlier 99 in place.
            EXPECT_DOUBLE_EQ(amount->asFloat(), 99);
            amount->setEditFormat("");
            EXPECT_THROW(AssignFieldValue(c.value, amount, true), qor::EConvertError);
        } else {
            AssignFieldValue(c.value, amount, true);
            if (c.stored.isNull())
                EXPECT_TRUE(amount->isNull());
            else
                EXPECT_DOUBLE_EQ(amount->asFloat(), c.stored.toDouble());
        }
    }
}

TEST(DataSetUtils, CopyRecordAppendsIntoEmptyAndOverwritesOtherwise)
{
    auto source = makeEntries("cdsSource");
    auto target = makeEntries("cdsTarget");
    addRow(*source, "A", "1101");
    // With true, the row is appended into the empty target, giving one row.
    EXPECT_TRUE(CopyRecord(source.get(), target.get(), true, false));
    EXPECT_EQ(target->recordCount(), 1);
    source->edit();
    source->fieldByName("JDF002")->setAsString("2141");
    source->post();
    // With false, the target's current row is overwritten, so the count stays at 1.
    EXPECT_TRUE(CopyRecord(source.get(), target.get(), false, false));
    EXPECT_EQ(target->recordCount(), 1);
    EXPECT_EQ(target->fieldByName("JDF002")->asString(), "2141");
    EXPECT_TRUE(AppendRecord(source.get(), target.get(), true));
    EXPECT_EQ(target->recordCount(), 2);
}

TEST(DataSetUtils, CopyRecordCancelsAndRestoresWhenThePostFails)
{
    auto source = makeEntries("cdsSource");
    auto target = makeEntries("cdsTarget");
    addRow(*source, "A", "1101");
    int afterPosts = 0;
    target->setAfterPost([&](DataSet *) { ++afterPosts; });
    // A required JDF002 plus a cleared source value makes the target's post fail.
    target->fieldByName("JDF002")->setRequired(true);
    source->edit();
    source->fieldByName("JDF002")->clear();
    source->post();
    // After the throw, the target is back in Browse with no row and controls are enabled on both
    // sides. The AfterPost count from the next addRow shows the target's events were restored.
    EXPECT_THROW(CopyRecord(source.get(), target.get(), true, true), EDatabaseError);
    EXPECT_EQ(target->state(), DataSetState::Browse);
    EXPECT_FALSE(target->controlsDisabled());
    EXPECT_FALSE(source->controlsDisabled());
    EXPECT_EQ(target->recordCount(), 0);
    addRow(*target, "B", "1102");
    EXPECT_EQ(afterPosts, 1); // the events were put back
}

TEST(DataSetUtils, KeyWhereClauseKeepsItsExactSpacingAndDoublesQuotes)
{
    auto cds = makeEntries();
    cds->fieldByName("JDF002")->setProviderFlags(ProviderFlags(ProviderFlag::InKey));
    addRow(*cds, "O'K", "1101");
    const QVariant keyMap =
        QVariantList{QVariantList{"JDF001", "NWFJDF.JDF001"}, QVariantList{"jdf002", "X.JDF002"}};
    // The exact text, including the four leading spaces and the missing space before "and", is
    // what callers receive.
    EXPECT_EQ(KeyWhereClause(cds.get(), keyMap), "    NWFJDF.JDF001 = 'O''K'and X.JDF002 = '1101'");
    // PairLookup returns the second item of the matching pair, or an invalid QVariant when no pair
    // matches.
    EXPECT_EQ(PairLookup("JDF002", keyMap).toString(), "X.JDF002");
    EXPECT_FALSE(PairLookup("JDF999", keyMap).isValid());
}

TEST(DataSetUtils, NewRecordDefaultsByType)
{
    auto cds = makeEntries();
    // In Browse state the call changes nothing.
    InitNewRecordDefaults(cds.get()); // browsing: nothing happens
    cds->append();
    // In Insert state, strings become empty rather than null, BCD, float and integer become 0, and
    // boolean becomes false; currency stays null.
    InitNewRecordDefaults(cds.get());
    EXPECT_FALSE(cds->fieldByName("JDF001")->isNull());
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "");
    EXPECT_EQ(cds->fieldByName("JDF019")->asFloat(), 0.0);
    EXPECT_EQ(cds->fieldByName("JDF020")->asFloat(), 0.0);
    EXPECT_TRUE(cds->fieldByName("JDF021")->isNull()); // currency stays null
    EXPECT_FALSE(cds->fieldByName("JDF022")->isNull());
    EXPECT_FALSE(cds->fieldByName("JDF022")->asBoolean());
    EXPECT_EQ(cds->fieldByName("JDF023")->asInteger(), 0);
}

TEST(DataSetUtils, FirstBlankFieldsSkipReadOnlyAndUnlisted)
{
    auto cds = makeEntries();
    cds->append();
    cds->fieldByName("JDF001")->setAsString("A");
    // A value of only spaces counts as blank, and a read-only field is skipped even when blank.
    EXPECT_EQ(FirstBlankFlaggedField(cds.get(), ProviderFlag::InKey), nullptr);
    cds->fieldByName("JDF001")->setAsString("  ");
    EXPECT_EQ(FirstBlankFlaggedField(cds.get(), ProviderFlag::InKey), cds->fieldByName("JDF001"));
    cds->fieldByName("JDF001")->setReadOnly(true);
    EXPECT_EQ(FirstBlankFlaggedField(cds.get(), ProviderFlag::InKey), nullptr);
    // List entries are the dataset name followed by the field name, e.g. cdsMaster plus JDF002.
    EXPECT_EQ(FirstBlankListedField(cds.get(), {"cdsMasterJDF002"}), cds->fieldByName("JDF002"));
    EXPECT_EQ(FirstBlankListedField(cds.get(), {"otherJDF002"}), nullptr);
}

TEST(DataSetUtils, AuditFieldsAreHiddenAndOthersStay)
{
    auto cds = makeEntries();
    // JDF901 and JDF904 are hidden while JDF020 stays visible; passing true shows them again.
    ShowAuditFields(cds.get(), false);
    EXPECT_FALSE(cds->fieldByName("JDF901")->visible());
    EXPECT_FALSE(cds->fieldByName("JDF904")->visible());
    EXPECT_TRUE(cds->fieldByName("JDF020")->visible());
    ShowAuditFields(cds.get(), true);
    EXPECT_TRUE(cds->fieldByName("JDF904")->visible());
}

TEST(DataSetUtils, ParseSortSpecCases)
{
    struct Case {
        QString text, fields, first;
        bool ascending;
    } cases[] = {
        {"A DESC, B", "A; B", "A", false},
        {"A", "A", "A", true},
        {"JDF002 asc,JDF001", "JDF002 asc;JDF001", "JDF002", true},
        {"X desc", "X", "X", false},
    };
    // The text is rewritten in place: commas become semicolons and a trailing DESC is removed,
    // while "asc" is left in the text. first receives the first field name, and ascending is
    // cleared only by DESC on it.
    for (const auto &c : cases) {
        QString text = c.text;
        QString first;
        // Starts ascending at the opposite value, so each case shows ParseSortSpec writes it.
        bool ascending = !c.ascending;
        ParseSortSpec(text, first, ascending);
        EXPECT_EQ(text, c.fields) << c.text.toStdString();
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(ascending, c.ascending);
    }
}

TEST(DataSetUtils, ApplySortSpecOrdersBothWays)
{
    auto cds = makeEntries();
    addRow(*cds, "B", "2");
    addRow(*cds, "C", "1");
    addRow(*cds, "A", "3");
    // An ascending spec sets indexFieldNames, while DESC works through an index whose name is the
    // field name.
    ApplySortSpec(cds.get(), "JDF001");
    cds->first();
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "A");
    EXPECT_EQ(cds->indexFieldNames(), "JDF001");
    ApplySortSpec(cds.get(), "JDF001 DESC");
    cds->first();
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "C");
    EXPECT_EQ(cds->indexName(), "JDF001");
}

TEST(DataSetUtils, RemoteComputerNameIsRefused)
{
    QObject owner;
    // A computer name raises an Exception and leaves no child objects under owner.
    EXPECT_THROW(OpenServerConnection(&owner, "DataProxy.Proxy", "OTHERPC"), Exception);
    EXPECT_TRUE(owner.children().isEmpty());
}
