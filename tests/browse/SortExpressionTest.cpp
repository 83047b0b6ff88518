#include "browse/SortExpression.h"

#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/VideoDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using browse::BuildSortString;
using browse::SortLevels;

namespace {

struct ExpressionCase {
    SortLevels levels;
    const char *expression;
};

class BuildSortStringTest : public testing::TestWithParam<ExpressionCase> {};

} // namespace

TEST_P(BuildSortStringTest, JoinsTheTermsOfTheLevelsThatNameAField)
{
    EXPECT_EQ(BuildSortString(GetParam().levels), GetParam().expression);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BuildSortStringTest,
    testing::Values(
        // No key anywhere: physical order.
        ExpressionCase{{0, 0, 0, 0}, ""},
        ExpressionCase{{1, 11, 0, 0}, "Upper(Left(Title,20))+STR(Year,8,0)"},
        // A zero level is skipped wherever it stands.
        ExpressionCase{{0, 11, 0, 0}, "STR(Year,8,0)"}, ExpressionCase{{0, 0, 0, 35}, "DTOS(PurchDate)"},
        ExpressionCase{{2, 0, 14, 0}, "Upper(Left(Star1,20))+Upper(Left(Category,20))"},
        // The same field twice gives its term twice.
        ExpressionCase{{1, 1, 0, 0}, "Upper(Left(Title,20))+Upper(Left(Title,20))"},
        // Each kind, named by the column name rather than the display name.
        ExpressionCase{{23, 12, 28, 32},
                       "Upper(Left(Descriptio,20))+STR(RunTime,8,0)+STR(ListPrice,12,2)+DTOS(CheckDate)"},
        ExpressionCase{{18, 34, 0, 0}, "Upper(Left(PersonalRa,20))+STR(PurchPrice,12,2)"},
        // Levels a hand-edited file put out of range name no field.
        ExpressionCase{{41, -1, 2, 99}, "Upper(Left(Star1,20))"}));

TEST(SortKeyTermTest, EveryFieldsTermIndexesAVideoDatabase)
{
    TempDir dir;
    db::Table table;
    table.setPath(dir.file("TERMS.DBF"));
    table.create(db::videoColumns());
    for (int field = 1; field <= db::FieldCount; ++field) {
        SCOPED_TRACE(browse::sortKeyTerm(field));
        EXPECT_NO_THROW(db::replaceSortIndex(table, browse::sortKeyTerm(field)));
    }
}
