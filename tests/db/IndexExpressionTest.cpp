/*
 * Tests compile index expressions against one fixed column layout and evaluate them on raw record
 * bytes built by makeRecord. The default Fields value gives a single record, and each case
 * overrides only the fields it cares about. The tests check the result type, the width and the key
 * text, and that every error message names the expression and says what went wrong. They also
 * cover the nesting limit, very long flat chains, random mutations, moves, and reuse of the
 * caller's output buffer.
 */
#include "db/expr/IndexExpression.h"

#include "db/DatabaseError.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using db::IndexExpression;

namespace {

// Each entry reads name, type, width, decimals, offset. Every offset is the sum of the widths
// before it (30+4=34, 34+8=42, 42+10=52, 52+1=53, 53+8=61), so the layout must be edited as a
// whole.
const db::ColumnList kColumns = {
    {"TITLE", 'C', 30, 0, 0},      {"YEAR", 'N', 4, 0, 30},   {"PURCHDATE", 'D', 8, 0, 34},
    {"LISTPRICE", 'N', 10, 2, 42}, {"ACTIVE", 'L', 1, 0, 52}, {"RATING", 'F', 8, 3, 53},
    {"CODE", 'C', 5, 0, 61},
};
// The last offset plus its width, 61+5, so it must change whenever a column does.
constexpr size_t kRecordSize = 66;

// The record every case starts from; a case replaces one field with a designated initializer, as
// in {.year = ""}.
struct Fields {
    std::string title = "Star Wars";
    std::string year = "1977";
    std::string date = "19770525";
    std::string price = "12.25";
    std::string active = "T";
    std::string rating = "8.5";
    std::string code = "sw-4";
};

// Callers keep s no longer than w: a longer s makes w - s.size() wrap around to a huge count.
std::string padRight(const std::string &s, size_t w)
{
    return s + std::string(w - s.size(), ' ');
}
std::string padLeft(const std::string &s, size_t w)
{
    return std::string(w - s.size(), ' ') + s;
}

// Record bytes as a dBase file holds them: text left aligned, numbers right aligned.
std::string makeRecord(const Fields &f)
{
    // The widths here repeat those in kColumns in the same order; the check below catches a layout
    // change made in only one place.
    std::string r = padRight(f.title, 30) + padLeft(f.year, 4) + padRight(f.date, 8) + padLeft(f.price, 10) +
                    padRight(f.active, 1) + padLeft(f.rating, 8) + padRight(f.code, 5);
    EXPECT_EQ(r.size(), kRecordSize);
    return r;
}

// Only DatabaseError is caught, so any other exception fails the test. The "(compiled)" result
// contains none of the expected fragments, so an expression that should fail shows up as a
// mismatch.
std::string errorOf(const std::string &text)
{
    try {
        IndexExpression::compile(text, kColumns);
    } catch (const db::DatabaseError &e) {
        return e.what();
    }
    return "(compiled)";
}

struct EvalCase {
    const char *text;
    Fields fields;
    std::string expected;
};

TEST(IndexExpression, EvaluatesCharacterKeys)
{
    const std::string title30 = padRight("Star Wars", 30);
    // Worked results the cases pin down: STR defaults to width 10, and a number too wide for its
    // width gives asterisks (1977 in 3 gives "***"). Rounding follows the decimal digits as
    // written, so 1.005 gives 1.01 and -0.285 gives -0.29. An empty or non-numeric number reads as
    // 0, and an empty or all-zero date gives eight blanks. SUBSTR or LEFT past the end gives only
    // what is there, down to "". UPPER changes some bytes above 0x7F but leaves 0xF7 and 0xDF
    // alone.
    const EvalCase cases[] = {
        {"Title", {}, title30},
        {" upper ( left ( title , 4 ) ) ", {}, "STAR"},
        {"UPPER(Title)",
         {.title = "\xE9t\xE9 \xF7 \xFF \x9A\x9C\x9E \xDF\xE0\xFE"
                   "z"},
         padRight("\xC9T\xC9 \xF7 \x9F \x8A\x8C\x8E \xDF\xC0\xDE"
                  "Z",
                  30)},
        {"STR(Year)", {}, "      1977"},
        {"str(YEAR,8,0)", {}, "    1977"},
        {"STR(ListPrice,12,2)", {}, "       12.25"},
        {"STR(ListPrice,5,1)", {}, " 12.3"},
        {"STR(ListPrice,5,1)", {.price = "-12.25"}, "-12.3"},
        {"STR(Rating,6,2)", {.rating = "1.005"}, "  1.01"},
        {"STR(Rating,6,2)", {.rating = "-0.285"}, " -0.29"},
        {"STR(Rating,5)", {.rating = "1.5E2"}, "  150"},
        {"STR(ListPrice,6,2)", {.price = "0.5"}, "  0.50"},
        {"STR(ListPrice,5,2)", {.price = "-0.001"}, " 0.00"},
        {"STR(Year,3)", {}, "***"},
        {"STR(ListPrice,4,2)", {}, "****"},
        {"STR(Year,4)", {.year = ""}, "   0"},
        {"STR(Year,4)", {.year = "ab"}, "   0"},
        {"STR(Year+1,4)", {}, "1978"},
        {"STR(-Year,6)", {}, " -1977"},
        {"STR(Year+ListPrice,8,2)", {}, " 1989.25"},
        {"STR(Year,5+3)", {}, "    1977"},
        {"DTOS(PurchDate)", {}, "19770525"},
        {"DTOS(PurchDate)", {.date = ""}, "        "},
        {"DTOS(PurchDate)", {.date = "00000000"}, "        "},
        {"Title+Code", {}, title30 + "sw-4 "},
        {"'a'+\"b\"+[c]", {}, "abc"},
        {"SUBSTR(Code,2,2)", {}, "w-"},
        {"SUBSTR(Code,3)", {}, "-4 "},
        {"RIGHT(Code,3)", {}, "-4 "},
        {"LEFT(Code,9)", {}, "sw-4 "},
        {"LEFT(Code,0)", {}, ""},
        {"SUBSTR(Code,9)", {}, ""},
        {"LEFT(UPPER(Code)+'xy',6)", {}, "SW-4 x"},
        {"SUBSTR(UPPER(Code)+'xy',4,3)", {}, "4 x"},
        {"RIGHT(DTOS(PurchDate),4)", {}, "0525"},
        {"UPPER(SUBSTR(Title,6,4))+LEFT('abc',2)", {}, "WARSab"},
        {"Active", {.active = "F"}, "F"},
        {"Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+STR(ListPrice,12,2)",
         {},
         padRight("STAR WARS", 20) + "    1977" + "19770525" + "       12.25"},
    };
    // The width must equal the expected key length, and text() must return the source exactly,
    // spaces and case included.
    for (const EvalCase &c : cases) {
        SCOPED_TRACE(c.text);
        const IndexExpression e = IndexExpression::compile(c.text, kColumns);
        const std::string record = makeRecord(c.fields);
        EXPECT_EQ(e.resultType(), 'C');
        EXPECT_EQ(e.width(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(e.evaluate(record.data()), c.expected);
        EXPECT_EQ(e.text(), c.text);
    }
}

TEST(IndexExpression, NumericAndDateResultsHaveFixedWidths)
{
    struct Case {
        const char *text;
        char type;
        std::string expected;
    } const cases[] = {
        {"Year", 'N', "        1977"},
        {"ListPrice + 1", 'N', "       13.25"},
        {"-Rating", 'N', "      -8.500"},
        {"PurchDate", 'D', "19770525"},
    };
    const std::string record = makeRecord({});
    // Numeric results are always 12 wide with the decimals of the field involved (4 digits for
    // Year, 2 for ListPrice, 3 for Rating); dates are 8 wide.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const IndexExpression e = IndexExpression::compile(c.text, kColumns);
        EXPECT_EQ(e.resultType(), c.type);
        EXPECT_EQ(e.width(), c.type == 'N' ? 12 : 8);
        EXPECT_EQ(e.evaluate(record.data()), c.expected);
    }
}

TEST(IndexExpression, ReportsWhatIsWrong)
{
    EXPECT_EQ(errorOf("Upper(Left(Titel,20))"),
              "Index expression \"Upper(Left(Titel,20))\": unknown field name \"Titel\"");

    struct Case {
        const char *text;
        const char *fragment;
    } const cases[] = {
        {"", "expression is empty"},
        {"   ", "expression is empty"},
        {"Upper(Title", "missing \")\""},
        {"(Title", "missing \")\""},
        {"Left(Title 3)", "missing \")\""},
        {"Foo(Title)", "unknown function \"Foo\""},
        {"Left(Year,3)", "LEFT needs a character argument"},
        {"Upper(Year)", "UPPER needs a character argument"},
        {"Str(Title)", "STR needs a numeric argument"},
        {"Dtos(Title)", "DTOS needs a date argument"},
        {"Title Code", "unexpected text \"Code\" after the expression"},
        {"Title)", "unexpected \")\""},
        {"Left(Title)", "LEFT takes 2 arguments, not 1"},
        {"Str(Year,1,2,3)", "STR takes 1 to 3 arguments, not 4"},
        {"Substr(Title)", "SUBSTR takes 2 or 3 arguments, not 1"},
        {"Upper()", "UPPER takes 1 argument, not 0"},
        {"Left(Title,-1)", "LEFT length must be a whole number from 0 to 254"},
        {"Left(Title,255)", "LEFT length must be a whole number from 0 to 254"},
        {"Left(Title,2.5)", "LEFT length must be a whole number"},
        {"Left(Title,Year)", "LEFT length must be a whole number"},
        {"Str(Year,300)", "STR width must be a whole number from 0 to 254"},
        {"Str(Year,8,-1)", "STR decimals must be a whole number from 0 to 254"},
        {"Substr(Title,0)", "SUBSTR start must be a whole number from 1"},
        {"Title+Year", "\"+\" needs two character or two numeric operands"},
        {"PurchDate+PurchDate", "\"+\" needs two character or two numeric operands"},
        {"-Title", "a sign needs a numeric operand"},
        {"'abc", "is not closed with \"'\""},
        {"Title+", "expression ends too early"},
        {"Left(Title,)", "unexpected \")\""},
        {"Title - Code", "unexpected text \"- Code\""},
        {"12ab", "malformed number \"12a\""},
        {"Title\x01", "unexpected text"},
        {"\x01", "unexpected character 0x01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = errorOf(c.text);
        // rfind with position 0 is a starts-with test: the message must open with the quoted
        // source text.
        EXPECT_EQ(message.rfind("Index expression \"" + std::string(c.text) + "\": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
}

TEST(IndexExpression, BoundsNestingAndHandlesLongChains)
{
    // Builds depth copies of open around inner, then closes them all with depth ")".
    const auto nested = [](int depth, const std::string &open, const std::string &inner) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        return s + std::string(static_cast<size_t>(depth), ')');
    };
    const std::string record = makeRecord({});
    EXPECT_EQ(IndexExpression::compile(nested(64, "(", "Code"), kColumns).evaluate(record.data()), "sw-4 ");
    EXPECT_EQ(IndexExpression::compile(nested(63, "upper(", "Code"), kColumns).evaluate(record.data()),
              "SW-4 ");
    // Input far past the limit, even an unbalanced run of 100000 "(", must be rejected with the
    // nesting message rather than by exhausting the stack or reporting a missing ")".
    for (const std::string &deep : {nested(65, "(", "Code"), nested(65, "Upper(", "Code"),
                                    nested(100000, "(", "Code"), std::string(100000, '(')})
        EXPECT_NE(errorOf(deep).find("nested more than 64 levels"), std::string::npos);

    // Long flat chains must neither recurse deeply nor overflow the width.
    std::string sum = "Str(";
    for (int i = 0; i < 50000; ++i)
        sum += "Year+";
    sum += "-Year, 12)";
    // 50000 additions of 1977 minus one 1977 is 49999 × 1977 = 98848023, padded on the left to
    // width 12.
    EXPECT_EQ(IndexExpression::compile(sum, kColumns).evaluate(record.data()), padLeft("98848023", 12));
    std::string signs = "Str(" + std::string(100001, '-') + "Year)";
    // An odd count of 100001 signs leaves the value negative, shown in the default width 10.
    EXPECT_EQ(IndexExpression::compile(signs, kColumns).evaluate(record.data()), "     -1977");
    std::string cat;
    for (int i = 0; i < 20000; ++i)
        cat += "Code+";
    cat += "Code";
    // 20001 copies of the 5-wide Code make a 100005-byte key, which the width limit rejects.
    EXPECT_NE(errorOf(cat).find("longer than 65535"), std::string::npos);
}

TEST(IndexExpression, SurvivesGarbageAndMutations)
{
    const std::string valid = "Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+SUBSTR(Code,2,3)";
    const std::string alphabet =
        "()+-,.'\"[] 0123456789TitleYearCodeUPPERLEFTSTRDTOSRIGHTSUBSTRpurchdate\x80\xff";
    // The fixed seed makes every run test the same 20000 inputs, so a failure reproduces.
    std::mt19937 rng(12345);
    const std::string record = makeRecord({});
    int compiled = 0, rejected = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Even rounds apply one to four random edits to a valid expression; odd rounds build up to
        // 39 random characters from the alphabet.
        if (round % 2 == 0) {
            text = valid;
            for (int m = 1 + static_cast<int>(rng() % 4); m > 0; --m) {
                const size_t at = rng() % (text.size() + 1);
                const char ch = alphabet[rng() % alphabet.size()];
                switch (rng() % 3) {
                case 0:
                    text.insert(text.begin() + static_cast<long>(at), ch);
                    break;
                case 1:
                    // at may equal text.size(), which is only valid for an insert, so erase and
                    // replace skip that position.
                    if (at < text.size())
                        text.erase(at, 1);
                    break;
                default:
                    if (at < text.size())
                        text[at] = ch;
                }
            }
        } else {
            for (int n = static_cast<int>(rng() % 40); n > 0; --n)
                text += alphabet[rng() % alphabet.size()];
        }
        try {
            const IndexExpression e = IndexExpression::compile(text, kColumns);
            const std::string key = e.evaluate(record.data());
            // Any expression that compiles must give a key of exactly its declared width. ASSERT
            // stops at the first failing input, which the message prints.
            ASSERT_EQ(key.size(), static_cast<size_t>(e.width())) << text;
            ++compiled;
        } catch (const db::DatabaseError &e) {
            ASSERT_EQ(std::string(e.what()).rfind("Index expression \"" + text + "\": ", 0), 0u);
            ++rejected;
        }
    }
    EXPECT_GT(compiled, 100); // both paths must really be exercised
    EXPECT_GT(rejected, 100);
}

TEST(IndexExpression, MovesAndStaysUsable)
{
    IndexExpression a = IndexExpression::compile("Upper(Code)", kColumns);
    // Both the moved-to object and the moved-from one, once assigned a new expression, must
    // evaluate correctly on their own.
    IndexExpression b = std::move(a);
    a = IndexExpression::compile("Code", kColumns);
    const std::string record = makeRecord({});
    EXPECT_EQ(b.evaluate(record.data()), "SW-4 ");
    EXPECT_EQ(a.evaluate(record.data()), "sw-4 ");
    EXPECT_EQ(b.text(), "Upper(Code)");
}

TEST(IndexExpression, EvaluatesWithoutReallocating)
{
    const IndexExpression e = IndexExpression::compile(
        "Upper(Left(Title,20))+STR(Year,8,0)+DTOS(PurchDate)+STR(ListPrice,12,2)", kColumns);
    const std::string records[] = {
        makeRecord({}), makeRecord({.title = "zulu", .year = "2024", .date = "", .price = "1234567.89"})};
    std::string out;
    // Every key from this expression is 20+8+8+12 = 48 bytes. For the second record, the empty
    // date gives eight blanks and 1234567.89 fills its 12 places.
    e.evaluate(records[1].data(), out);
    EXPECT_EQ(out, padRight("ZULU", 20) + "    2024" + "        " + "  1234567.89");
    // After the first call has sized the buffer, later calls must write into it in place; the
    // pointer check below fails on any reallocation.
    const char *buffer = out.data();
    size_t totalBytes = 0;
    for (int i = 0; i < 100000; ++i) {
        e.evaluate(records[i & 1].data(), out);
        totalBytes += out.size();
        ASSERT_EQ(out.data(), buffer);
    }
    EXPECT_EQ(totalBytes, 100000u * 48u);
}

} // namespace
