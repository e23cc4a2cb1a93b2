/*
 * Checks TfrmSingle::JoinConditions: a blank fixed filter or condition yields the other unchanged.
 * Two non-blank parts are each bracketed and joined by "and", with a line break before the closing
 * bracket so a trailing "--" cannot comment it out.
 */
#include "forms/frm_single.h"

#include <gtest/gtest.h>

// The fixed filter and the user's condition keep their own meaning when joined.
TEST(FrmSingleConditions, FixedFilterAndConditionAreJoinedInTheirOwnBrackets)
{
    struct Case {
        QString fixed;
        QString condition;
        QString joined;
    };
    const QList<Case> cases = {
        {"", "JDF001 = 'A01'", "JDF001 = 'A01'"},
        {"  ", "JDF001 = 'A01'", "JDF001 = 'A01'"},
        {"JDF015 = 'Y'", "", "JDF015 = 'Y'"},
        {"JDF015 = 'Y'", " \t", "JDF015 = 'Y'"},
        {"JDF015 = 'Y'", "JDF001 = 'A01' or 1=1", "(JDF015 = 'Y') and (JDF001 = 'A01' or 1=1\r\n)"},
        {"JDF015 = 'Y'", "JDF001 = 'A01' --", "(JDF015 = 'Y') and (JDF001 = 'A01' --\r\n)"},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmSingle::JoinConditions(c.fixed, c.condition), c.joined)
            << c.fixed.toStdString() << " / " << c.condition.toStdString();
}
