#include "core/NumberText.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberText, LeadingAndWholeReadings)
{
    struct Case { const char* text; int leading; bool whole; };
    // Leading whitespace and a sign are taken, but trailing text or a trailing space makes the
    // whole reading fail. A hexadecimal prefix reads as 0, and values beyond int are clamped to
    // INT_MAX or INT_MIN.
    const Case ints[] = {
        {"42", 42, true}, {" \t-7", -7, true}, {"+5", 5, true}, {"12abc", 12, false}, {"12 ", 12, false},
        {"", 0, false}, {"abc", 0, false}, {"0x10", 0, false}, {"3000000000", INT_MAX, false},
        {"-3000000000", INT_MIN, false},
    };
    for (const Case& c : ints) {
        EXPECT_EQ(numbertext::LeadingInt(c.text), c.leading) << c.text;
        int value = -1;
        EXPECT_EQ(numbertext::WholeInt(c.text, value), c.whole) << c.text;
        EXPECT_EQ(value, c.whole ? c.leading : -1) << "a failed reading keeps the value: " << c.text;
    }
    long wide = 0;
    EXPECT_TRUE(numbertext::WholeLong("3000000000", wide));
    EXPECT_EQ(wide, 3000000000L);

    struct RealCase { const char* text; double leading; bool whole; };
    // inf, nan and the overflowing 1e999 all read as 0 and fail. 1,5 is read only up to the comma.
    const RealCase reals[] = {
        {"2.5", 2.5, true}, {" -0.07", -0.07, true}, {"1e3", 1000, true}, {"1,5", 1, false}, {"2.5 ", 2.5, false},
        {"", 0, false}, {"inf", 0, false}, {"nan", 0, false}, {"1e999", 0, false},
    };
    for (const RealCase& c : reals) {
        EXPECT_EQ(numbertext::LeadingDouble(c.text), c.leading) << c.text;
        double value = -1;
        EXPECT_EQ(numbertext::WholeDouble(c.text, value), c.whole) << c.text;
        EXPECT_EQ(value, c.whole ? c.leading : -1) << c.text;
    }
}

TEST(NumberText, WritesTheCLocaleForms)
{
    EXPECT_EQ(numbertext::FromInt(INT_MIN), "-2147483648");
    EXPECT_EQ(numbertext::FromLong(LONG_MAX), wxString::Format("%ld", LONG_MAX));
    EXPECT_EQ(numbertext::FromDouble(0.07), "0.070000");
    EXPECT_EQ(numbertext::FromDouble(-1e20), "-100000000000000000000.000000");
    // The largest double has 309 integer digits; with the point and six decimals that makes 316
    // characters.
    EXPECT_EQ(numbertext::FromDouble(1.7976931348623157e308).length(), 316u);
    EXPECT_EQ(numbertext::Fixed(1234.567, 2), "1234.57");
    // 301.5 here and 2.25 below are exact halves in binary, and they round to 302 and 2.2, the
    // even digit in both cases.
    EXPECT_EQ(numbertext::Fixed(301.5, 0), "302");
}

TEST(NumberText, ADecimalCommaLocaleChangesNothing)
{
    testsupport::CommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_EQ(wxString::Format("%.1f", 0.5), "0,5") << "the locale is in effect";
    EXPECT_EQ(numbertext::FromDouble(0.07), "0.070000");
    EXPECT_EQ(numbertext::Fixed(2.25, 1), "2.2");
    double value = 0;
    EXPECT_TRUE(numbertext::ToDouble("0.5", value));
    EXPECT_EQ(value, 0.5);
    EXPECT_FALSE(numbertext::ToDouble("0,5", value));
    EXPECT_EQ(value, 0.0);
}

}  // namespace
