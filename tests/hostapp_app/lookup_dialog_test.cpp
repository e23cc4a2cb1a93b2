/*
 * Checks the lookup path from the parameter block a program sends to the text returned to it.
 * Three stages are covered: parsing the CDATA block into a request, formatting chosen rows into a
 * reply, and the lookup dialog's keyboard handling. The dialog tests build a dialog from a request
 * and a fixed four-row account table, show it, and send key presses with QTest. They then read the
 * filter text, visible row count, current row, ticks and result text. Keys sent to the filter box
 * move between rows, tick rows and accept, while printable keys sent to the row list are forwarded
 * to the filter.
 */
#include "hostapp/app/form_params.h"
#include "hostapp/app/lookup_dialog.h"
#include "platform/core/exceptions.h"
#include "typing.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

// Three columns and four rows in a fixed order; the row indexes 0 to 3 used by the tests below
// refer to this order.
LookupTable accounts()
{
    return {{"KND001", "KND002", "KND003"},
            {{"1101", "現金", "A"},
             {"1102", "銀行存款", "A"},
             {"1131", "應收票據", "B"},
             {"2101", "應付帳款", "C"}}};
}

// Builds a request for the common window over VMKNDA; value seeds the filter and returns names the
// fields the reply carries, in that order.
LookupRequest request(bool multi, const QString &value, QStringList returns)
{
    LookupRequest r;
    r.windowName = QStringLiteral("UWcommon");
    r.tableName = QStringLiteral("VMKNDA");
    r.seqId = QStringLiteral("1");
    r.multiSelect = multi;
    r.value = value;
    r.returnFields = std::move(returns);
    return r;
}

} // namespace

TEST(FormParams, ReadsTheCDataBlockALookupSends)
{
    // Lists in the block end with a trailing tab, which must not produce an empty last item; Value
    // keeps its spaces and the characters that would need escaping in XML, since it sits in CDATA.
    const FormParams params = FormParams::parse(QStringLiteral(
        "<TableName><![CDATA[VMKNDA]]></TableName><SeqID><![CDATA[3]]></SeqID>"
        "<ParamValues><![CDATA[A\tB\t]]></ParamValues>"
        "<ReturnFields><![CDATA[KND001\tKND002\t]]></ReturnFields>"
        "<MultiSelected><![CDATA[True]]></MultiSelected><MPowerKind><![CDATA[TTTT]]></MPowerKind>"
        "<Value><![CDATA[ 11<&> ]]></Value>"));
    const LookupRequest r = lookupRequestFrom(QStringLiteral("UWcommon"), params);
    EXPECT_EQ(r.tableName, QStringLiteral("VMKNDA"));
    EXPECT_EQ(r.seqId, QStringLiteral("3"));
    EXPECT_EQ(r.paramValues, (QStringList{"A", "B"}));
    EXPECT_EQ(r.returnFields, (QStringList{"KND001", "KND002"}));
    EXPECT_TRUE(r.multiSelect);
    EXPECT_EQ(r.powerKind, QStringLiteral("TTTT"));
    EXPECT_EQ(r.value, QStringLiteral(" 11<&> "));
    // A tag without its closing tag is a parse error.
    EXPECT_THROW(FormParams::parse(QStringLiteral("<TableName>")), qor::Exception);
}

TEST(LookupReply, RowsByCarriageReturnFieldsByTabInReturnOrder)
{
    const LookupTable t = accounts();
    struct Case {
        QList<int> rows;
        QStringList returns;
        QString reply;
    };
    // Each case picks table rows by index: for rows 0 and 2 with KND001 and KND003, each row's
    // fields are joined by tab and the two rows are joined by a carriage return.
    const Case cases[] = {
        {{0}, {"KND002", "KND001"}, QStringLiteral("現金\t1101")},
        {{0, 2}, {"KND001", "KND003"}, QStringLiteral("1101\tA\r1131\tB")},
        // A field the rows lack keeps its (empty) place.
        {{1}, {"KND001", "NOPE", "KND003"}, QStringLiteral("1102\t\tA")},
        // No return fields named: every column.
        {{3}, {}, QStringLiteral("2101\t應付帳款\tC")},
    };
    // Streaming the expected reply names the failing case.
    for (const Case &c : cases)
        EXPECT_EQ(lookupReply(t, c.rows, c.returns), c.reply) << c.reply.toStdString();
}

TEST(LookupDialog, FilterStartsWithTheReceivedValueAndEnterPicks)
{
    LookupDialog dialog(request(false, QStringLiteral("11"), {"KND001", "KND002"}), accounts());
    dialog.show();
    EXPECT_EQ(dialog.filterEdit()->text(), QStringLiteral("11"));
    // The filter 11 keeps 1101, 1102 and 1131 and drops 2101; the first visible row is current, so
    // one Down selects 1102.
    EXPECT_EQ(dialog.visibleRowCount(), 3); // 1101, 1102, 1131
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the two requested fields come back, joined by tab.
    EXPECT_EQ(dialog.resultText(), QStringLiteral("1102\t銀行存款"));
}

TEST(LookupDialog, TypingFiltersOnAnyColumnAndUpDownStayInRange)
{
    LookupDialog dialog(request(false, QString(), {"KND001"}), accounts());
    dialog.show();
    EXPECT_EQ(dialog.visibleRowCount(), 4);
    typeText(dialog.filterEdit(), QStringLiteral("應"));
    // The character matches the second column of rows 2 and 3.
    EXPECT_EQ(dialog.visibleRowCount(), 2); // 應收票據, 應付帳款
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Up);
    // Up on the first visible row keeps it current; the current row is counted in table rows, so
    // it is 2, not 0.
    EXPECT_EQ(dialog.currentTableRow(), 2);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    // Two Downs from row 2 stop at row 3, the last visible one.
    EXPECT_EQ(dialog.currentTableRow(), 3);
    // Typing while the list has the focus still filters.
    dialog.rowView()->setFocus();
    QTest::keyClick(dialog.rowView(), Qt::Key_Backspace); // not a printable key: ignored
    // The typed character is appended to the filter text even though the list has the focus.
    typeText(dialog.rowView(), QStringLiteral("付"));
    EXPECT_EQ(dialog.filterEdit()->text(), QStringLiteral("應付"));
    EXPECT_EQ(dialog.visibleRowCount(), 1);
    QTest::keyClick(dialog.rowView(), Qt::Key_Enter);
    // Only KND001 was requested, so the reply is the code alone.
    EXPECT_EQ(dialog.resultText(), QStringLiteral("2101"));
}

TEST(LookupDialog, EscapeCancelsAndEnterWithNoRowsKeepsTheWindowOpen)
{
    LookupDialog dialog(request(false, QStringLiteral("zzz"), {"KND001"}), accounts());
    dialog.show();
    EXPECT_EQ(dialog.visibleRowCount(), 0);
    // With no visible row, Return does not accept, so the dialog stays shown.
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A rejected dialog leaves the result text empty.
    EXPECT_TRUE(dialog.resultText().isEmpty());
}

TEST(LookupDialog, MultiSelectSpaceTicksAndEnterReturnsTickedRowsInListOrder)
{
    LookupDialog dialog(request(true, QString(), {"KND001", "KND003"}), accounts());
    dialog.show();
    QLineEdit *filter = dialog.filterEdit();
    // Two Downs from row 0 reach row 2.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Space); // ticks 1131
    QTest::keyClick(filter, Qt::Key_Up);
    QTest::keyClick(filter, Qt::Key_Up);
    QTest::keyClick(filter, Qt::Key_Space); // ticks 1101
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Space); // ticks 1102
    QTest::keyClick(filter, Qt::Key_Space); // and unticks it
    EXPECT_TRUE(filter->text().isEmpty());  // Space did not reach the filter
    // Ticks remain on rows 0 and 2; row 1 was ticked and then unticked.
    EXPECT_TRUE(dialog.isTicked(0));
    EXPECT_FALSE(dialog.isTicked(1));
    EXPECT_TRUE(dialog.isTicked(2));
    QTest::keyClick(filter, Qt::Key_Return);
    // The reply follows list order, row 0 before row 2, not the order in which the rows were
    // ticked.
    EXPECT_EQ(dialog.resultText(), QStringLiteral("1101\tA\r1131\tB"));
}

TEST(LookupDialog, MultiSelectWithNothingTickedReturnsTheCurrentRow)
{
    LookupDialog dialog(request(true, QStringLiteral("2101"), {"KND002"}), accounts());
    dialog.show();
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    // The filter leaves only 2101, which is current; with nothing ticked, Return returns that row
    // as a single selection would.
    EXPECT_EQ(dialog.resultText(), QStringLiteral("應付帳款"));
}
