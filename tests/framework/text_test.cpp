/*
 * Tests the text helpers: number reading with Val, four-decimal writing with Format, field
 * splitting, line-ending and substring replacement, and UTF-8 character conversion. Each helper
 * gets a table of named rows, a PrintTo overload and a parameterised test that runs every row. The
 * DecimalCommaLocale fixture runs the Val and Format tables again with the C library set to a
 * decimal-comma locale, and restores the earlier locale afterwards.
 */
#include "framework/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/object.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/table_rows.h"

namespace {

// Val clamps overflow to the largest finite double instead of infinity, so the overflow rows
// expect plus or minus this value.
constexpr double kMax = std::numeric_limits<double>::max();

struct ValCase {
  const char* name;
  std::string text;
  double expected;
};

// Val skips leading blanks and tabs, then reads the longest prefix that forms a decimal number and
// ignores the rest; unreadable text gives 0. For example, "1.2.3" reads as 1.2, and "4e-x" reads
// as 4 because an exponent needs digits. In "0.00001e309" the exponent is combined with the digits
// before clamping, so the result is 1e304 and not overflow.
const ValCase kValCases[] = {
    {"Empty", "", 0.0},
    {"Integer", "3", 3.0},
    {"LeadingPoint", ".05", 0.05},
    {"ZeroPoint", "0.5", 0.5},
    {"Negative", "-1", -1.0},
    {"NegativeFraction", "-.01", -0.01},
    {"PlusSign", "+2.5", 2.5},
    {"TrailingPoint", "7.", 7.0},
    {"LeadingBlanks", "   .25", 0.25},
    {"LeadingTab", "\t.25", 0.25},
    {"TrailingText", "2.9 tests", 2.9},
    {"SecondPointEndsNumber", "1.2.3", 1.2},
    {"BlankSeparatedNumbersReadFirst", ".01 .02", 0.01},
    {"CommaEndsNumber", "0,5", 0.0},
    {"ExponentLower", "2.2e-16", 2.2e-16},
    {"ExponentUpper", "1.5E-05", 1.5e-05},
    {"ExponentPlus", "1e+3", 1000.0},
    {"ExponentWithoutDigitsIsNotPart", "4e", 4.0},
    {"ExponentSignWithoutDigitsIsNotPart", "4e-x", 4.0},
    {"PointAlone", ".", 0.0},
    {"SignAlone", "-", 0.0},
    {"SignThenBlank", "- 5", 0.0},
    {"DoubleSign", "--5", 0.0},
    {"Letters", "abc", 0.0},
    {"Infinity", "inf", 0.0},
    {"NotANumber", "nan", 0.0},
    {"Hexadecimal", "0x10", 0.0},
    {"ReportRule", "+++++++++++++", 0.0},
    {"ReportHeader", "          Sequential", 0.0},
    {"ReportRow", ".0100       .0167          yes", 0.01},
    {"SevenNines", "0.9999999", 0.9999999},
    {"NearestDouble", "0.1", 0.1},
    {"ManyDigitsRoundCorrectly", "0.333333333333333333333333333333", 1.0 / 3.0},
    {"Overflow", "1e400", kMax},
    {"NegativeOverflow", "-1e400", -kMax},
    {"OverflowByDigits", std::string(400, '9'), kMax},
    {"OverflowByFractionExponent", "0.1e310", kMax},
    {"HugeExponent", "1e99999999999999999999999", kMax},
    {"Underflow", "1e-400", 0.0},
    {"HugeNegativeExponent", "5e-99999999999999999999999", 0.0},
    {"UnderflowWithManyIntegerZeros", "0000000000.0001e-400", 0.0},
    {"FractionDigitsLiftExponent", "0.00001e309", 1e304},
    {"Subnormal", "1e-310", 1e-310},
};

// Makes failure messages show the row's name instead of the struct's raw bytes.
void PrintTo(const ValCase& c, std::ostream* os) { *os << c.name; }

class ValTest : public testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsLongestNumberPrefix) {
  const ValCase& c = GetParam();
  const double value = Val(c.text);
  // No row may produce infinity or NaN, including the overflow and "inf"/"nan" rows.
  EXPECT_TRUE(std::isfinite(value));
  // The comparison is exact, so Val must round to the nearest double, as the "0.1" and one-third
  // rows require.
  EXPECT_EQ(value, c.expected) << "text: \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Text, ValTest, testing::ValuesIn(kValCases), testing_support::RowName());

// A negative zero compares equal to 0, so the leading minus sign can never make the value test as
// negative.
TEST(ValTest, NegativeZeroIsNotBelowZero) {
  EXPECT_FALSE(Val("-0") < 0);
  EXPECT_FALSE(Val("-0.0000") < 0);
}

struct FormatCase {
  const char* name;
  double value;
  const char* expected;
};

// Format rounds to four decimals and drops the zero before the point. A negative value that rounds
// to zero loses its sign, 0.99995 carries over to "1.0000", and the largest double is written out
// in full with no exponent.
const FormatCase kFormatCases[] = {
    {"Zero", 0.0, ".0000"},
    {"NegativeZero", -0.0, ".0000"},
    {"RoundsToZero", 0.00004, ".0000"},
    {"NegativeRoundsToZero", -0.00004, ".0000"},
    {"OneThird", 0.05 / 3, ".0167"},
    {"Half", 0.025, ".0250"},
    {"ErrorRate", 0.05, ".0500"},
    {"SmallestShown", 0.0001, ".0001"},
    {"RoundsUpToOne", 0.99995, "1.0000"},
    {"BelowOneStays", 0.99994, ".9999"},
    {"SevenNines", 0.9999999, "1.0000"},
    {"One", 1.0, "1.0000"},
    {"WholeAndFraction", 12.34567, "12.3457"},
    {"Negative", -0.01, "-.0100"},
    {"NegativeWhole", -2.5, "-2.5000"},
    {"Tiny", 2.2e-16, ".0000"},
    {"LargestDouble", kMax,
     "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045895"
     "35143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423045832"
     "36903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.0000"},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, RoundsToFourDecimalsWithoutLeadingZero) {
  EXPECT_EQ(Format(GetParam().value, ".0000"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Text, FormatTest, testing::ValuesIn(kFormatCases), testing_support::RowName());

// Any pattern other than ".0000", including the empty one, throws.
TEST(FormatTest, RefusesOtherPatterns) {
  EXPECT_THROW(Format(1.0, "#.##"), UnsupportedFormatException);
  EXPECT_THROW(Format(1.0, ""), UnsupportedFormatException);
}

// A Qt program runs with the C library's locale taken from the environment; a decimal comma there must not reach
// number reading or writing.
class DecimalCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    // The locale name is copied into a string because the pointer setlocale returns can be
    // overwritten by the next setlocale call.
    previous_ = std::setlocale(LC_ALL, nullptr);
    // Skipping from SetUp leaves the test body unrun, but TearDown still runs and restores the
    // saved locale.
    if (!testing_support::SetDecimalCommaLocale()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  }
  // Without this step, every later test in the binary would run under the comma locale.
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

// The rows must give the same results as under the default locale: "0,5" still reads as 0 and
// "0.5" as 0.5.
TEST_F(DecimalCommaLocale, ValReadsPointNotComma) {
  for (const ValCase& c : kValCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Val(c.text), c.expected);
  }
}

// Format must still write a point, e.g. 0.05 as ".0500", and never a comma.
TEST_F(DecimalCommaLocale, FormatWritesPoint) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.value, ".0000"), c.expected);
  }
}

struct FieldCase {
  const char* name;
  std::string text;
  std::string separator;
  // Field numbers start at 1; zero and negative numbers select no field and give empty text.
  std::int64_t k;
  std::string expected;
};

// NthField splits at every occurrence of the separator string and keeps blanks inside fields. A
// field number past the last field gives empty text, and an empty separator makes the whole text
// field 1.
const FieldCase kFieldCases[] = {
    {"First", "a\tb\tc", "\t", 1, "a"},
    {"Middle", "a\tb\tc", "\t", 2, "b"},
    {"Last", "a\tb\tc", "\t", 3, "c"},
    {"BeyondLast", "a\tb\tc", "\t", 4, ""},
    {"EmptyBetweenSeparators", "a\t\tc", "\t", 2, ""},
    {"AfterTrailingSeparator", "a\t", "\t", 2, ""},
    {"EmptyText", "", "\t", 1, ""},
    {"NoSeparator", "abc", "\t", 1, "abc"},
    {"BlanksBelongToField", " .5 x \t.6", "\t", 1, " .5 x "},
    {"ZeroIsNoField", "a\tb", "\t", 0, ""},
    {"NegativeIsNoField", "a\tb", "\t", -3, ""},
    {"LongSeparator", "a<>b<>c", "<>", 3, "c"},
    {"EmptySeparatorWholeText", "a\tb", "", 1, "a\tb"},
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class NthFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(NthFieldTest, GivesTextBetweenSeparators) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(NthField(c.text, c.separator, c.k), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Text, NthFieldTest, testing::ValuesIn(kFieldCases), testing_support::RowName());

struct ReplaceCase {
  const char* name;
  std::string text;
  std::string expected;
};

// Each lone CR or LF becomes one CRLF and an existing CRLF is kept. "\n\r" therefore counts as two
// breaks, and "\r\r\n" as a lone CR followed by a CRLF.
const ReplaceCase kLineEndingCases[] = {
    {"Empty", "", ""},
    {"NoBreak", "abc", "abc"},
    {"LfAlone", "a\nb", "a\r\nb"},
    {"CrAlone", "a\rb", "a\r\nb"},
    {"CrLfStays", "a\r\nb", "a\r\nb"},
    {"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
    {"CrCrLfIsTwoBreaks", "a\r\r\nb", "a\r\n\r\nb"},
    {"Mixed", "1\r2\n3\r\n4", "1\r\n2\r\n3\r\n4"},
    {"OnlyBreak", "\n", "\r\n"},
    {"TrailingCr", "a\r", "a\r\n"},
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceLineEndingsTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceLineEndingsTest, BringsEveryBreakToCrLf) {
  EXPECT_EQ(ReplaceLineEndings(GetParam().text, "\r\n"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Text, ReplaceLineEndingsTest, testing::ValuesIn(kLineEndingCases), testing_support::RowName());

TEST(ReplaceAllTest, ReplacesEveryOccurrenceWithoutOverlap) {
  EXPECT_EQ(ReplaceAll("1\r\n2\r\n\r\n3", "\r\n", "\t"), "1\t2\t\t3");
  // Matching goes left to right: "aa" matches at 0, leaving only a single "a", so the result is
  // "ba".
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
  // An empty pattern leaves the text unchanged instead of matching everywhere.
  EXPECT_EQ(ReplaceAll("abc", "", "y"), "abc");
  // Replaced text is not scanned again, so a replacement that contains the pattern does not
  // repeat.
  EXPECT_EQ(ReplaceAll("a.b", ".", "..."), "a...b");
}

struct CharacterCase {
  const char* name;
  std::uint32_t code;
  std::string text;
};

// Chr writes the code point as UTF-8, from one byte for ASCII up to four bytes at the last code
// point.
const CharacterCase kCharacterCases[] = {
    {"Tab", 9, "\t"},
    {"LineFeed", 10, "\n"},
    {"CarriageReturn", 13, "\r"},
    {"Letter", 'A', "A"},
    {"TwoBytes", 0xE9, "\xC3\xA9"},
    {"ThreeBytes", 0x20AC, "\xE2\x82\xAC"},
    {"FourBytes", 0x1F600, "\xF0\x9F\x98\x80"},
    {"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class CharacterTest : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterTest, ChrAscAndLenAgree) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(Chr(c.code), c.text);
  // The appended "tail" checks that Asc reads only the first character and not the whole text.
  EXPECT_EQ(Asc(c.text + "tail"), c.code);
  EXPECT_EQ(Len(c.text), 1);
  // The one decoder that Asc and the command line share gives the character's length in bytes too.
  const std::optional<Utf8Character> decoded = DecodeUtf8(c.text + "tail");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->code, c.code);
  EXPECT_EQ(decoded->length, c.text.size());
}

INSTANTIATE_TEST_SUITE_P(Text, CharacterTest, testing::ValuesIn(kCharacterCases), testing_support::RowName());

// Surrogate code points and codes above the last code point have no UTF-8 form, so Chr returns
// empty text.
TEST(CharacterTest, CodesThatAreNoCharacterGiveEmptyText) {
  EXPECT_EQ(Chr(0xD800), "");
  EXPECT_EQ(Chr(0x110000), "");
}

TEST(CharacterTest, LineEndIsTwoCharacters) { EXPECT_EQ(Chr(13) + Chr(10), "\r\n"); }

// When the text does not start with a valid sequence, Asc returns the value of the first byte,
// while DecodeUtf8 returns no value.
TEST(CharacterTest, AscOfEmptyOrBrokenText) {
  EXPECT_EQ(Asc(""), 0u);
  EXPECT_EQ(Asc("\xC3"), 0xC3u);          // truncated sequence
  EXPECT_EQ(Asc("\xC0\x80"), 0xC0u);      // overlong encoding
  EXPECT_EQ(Asc("\xED\xA0\x80"), 0xEDu);  // encoded surrogate
  EXPECT_EQ(Asc("\x80x"), 0x80u);         // stray continuation byte
  EXPECT_FALSE(DecodeUtf8("\xC3"));
  EXPECT_FALSE(DecodeUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

// Len counts decoded characters: "\r\n" counts as 2, and the last string has four ASCII bytes and
// three multi-byte sequences, giving 7.
TEST(LenTest, CountsCharactersNotBytes) {
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Len("\r\n"), 2);
  EXPECT_EQ(Len("Gr\xC3\xBC\xC3\x9F"
                "e \xE2\x82\xAC"),
            7);
}

}  // namespace
