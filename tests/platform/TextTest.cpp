/*
 * Checks the code-page text helpers in both directions: between std::string bytes and QString, and
 * between those bytes and UTF-8. Any character the code page lacks becomes a question mark.
 */
#include "platform/Text.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextTest, KnownCharactersMapBothWays)
{
    const std::pair<char, char16_t> cases[] = {
        {'A', u'A'},         {'\xE9', u'\u00E9'}, // é
        {'\x80', u'\u20AC'}, {'\x97', u'\u2014'}, // € and the em dash
        {'\x93', u'\u201C'}, {'\x9F', u'\u0178'}, {'\xA0', u'\u00A0'}, {'\xFF', u'\u00FF'},
    };
    for (const auto &[byte, unicode] : cases) {
        EXPECT_EQ(toQString(std::string(1, byte)), QString(QChar(unicode))) << int(byte);
        EXPECT_EQ(fromQString(QString(QChar(unicode))), std::string(1, byte)) << int(byte);
    }
}

TEST(TextTest, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The loop starts at 1, so the string holds no zero byte.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    // Both pairs of conversions must give back every byte unchanged, including those the first
    // test maps to characters above U+00FF.
    EXPECT_EQ(fromQString(toQString(all)), all);
    EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
    // The UTF-8 helpers agree with Qt's own encoder.
    EXPECT_EQ(QByteArray::fromStdString(utf8FromCp1252(all)), toQString(all).toUtf8());
}

TEST(TextTest, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(fromQString(QString::fromUtf8("a\u65E5b")), "a?b");
    EXPECT_EQ(fromQString(QString::fromUtf8("a\U0001F600b")), "a?b"); // one mark for a surrogate pair
    EXPECT_EQ(cp1252FromUtf8("a\xE6\x97\xA5"
                             "b"),
              "a?b");
    EXPECT_EQ(cp1252FromUtf8("a\xFF"
                             "b"),
              "a?b"); // not UTF-8 at all
}
