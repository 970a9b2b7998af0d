/*
 * Checks the XML escaping helpers. Per code point, the expected output keeps printable ASCII,
 * writes every other allowed character as one decimal reference, and drops characters XML forbids.
 * The content form also escapes ampersands, and the UTF-8 form only drops characters.
 */
#include "core/XmlString.h"

#include <gtest/gtest.h>

namespace {

// Appends each value as one wxUniChar, so surrogate halves and forbidden values can be placed in
// the input as they are.
wxString FromCodePoints(std::initializer_list<wxUniChar::value_type> points)
{
    wxString text;
    for (const auto cp : points)
        text += wxUniChar(cp);
    return text;
}

struct EscapeCase {
    const char* name;
    wxString input;
    const char* escaped;
};

TEST(XmlStringTest, EscapesPerCodePointAndDropsForbiddenCharacters)
{
    const EscapeCase cases[] = {
        {"printable ASCII and markup pass", "a<b>&c;\"'", "a<b>&c;\"'"},
        {"tab, line feed, carriage return", "\t\n\r", "&#9;&#10;&#13;"},
        {"Latin letter", FromCodePoints({0xE9}), "&#233;"},
        {"DEL and C1 control", FromCodePoints({0x7F, 0x85}), "&#127;&#133;"},
        {"CJK", FromCodePoints({0x65E5, 0x672C}), "&#26085;&#26412;"},
        {"character beyond U+FFFF is one reference", FromCodePoints({0x1F600}), "&#128512;"},
        {"surrogate pair joins", FromCodePoints({0xD83D, 0xDE00}), "&#128512;"},
        {"C0 controls dropped", FromCodePoints({'a', 0x1, 0x8, 0xB, 0xC, 0x1F, 'b'}), "ab"},
        {"NUL dropped", wxString("x") + wxUniChar(0) + "y", "xy"},
        {"non-characters dropped", FromCodePoints({0xFFFE, 'z', 0xFFFF}), "z"},
        {"lone surrogates dropped", FromCodePoints({0xD800, 'q', 0xDC00}), "q"},
    };
    // The wxString form and the std::string form must agree on every case.
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeXmlChars(c.input), wxString(c.escaped));
        EXPECT_EQ(ToXmlString(c.input), std::string(c.escaped));
    }
}

TEST(XmlStringTest, ContentEscapingKeepsAmpersandsLiteral)
{
    // Unlike EscapeXmlChars, which leaves '&' as it is, the content form turns it into &amp;, and
    // é becomes &#233;.
    EXPECT_EQ(ToXmlContent(wxString::FromUTF8("AT&T \xC3\xA9")), "AT&amp;T &#233;");
}

TEST(XmlStringTest, Utf8FormDropsOnlyForbiddenCharacters)
{
    // Only the 0x1 is removed; é and U+1F600 come out as their two- and four-byte UTF-8 sequences.
    EXPECT_EQ(ToXmlUtf8(FromCodePoints({'a', 0x1, 0xE9, 0x1F600})), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(FromXmlString(XmlChars("\xC3\xA9\xF0\x9F\x98\x80")), FromCodePoints({0xE9, 0x1F600}));
    // A null input gives an empty string rather than failing.
    EXPECT_EQ(FromXmlString(nullptr), wxString());
}

}  // namespace
