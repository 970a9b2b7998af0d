/*
 * Tests the key/value payload that travels between harness and controller. The text form is the
 * decimal type, then each key and value joined by "%%". Setters store every value as text and
 * getters convert it back, with C library number rules in the C locale and exact "true"/"false"
 * booleans. A value the plain form would cut apart goes in base64 and comes back whole. Parse
 * replaces the whole message, or leaves it untouched when it fails. Also covered are XML values,
 * the type-range helpers and the tokenizer that does the splitting.
 */
#include "core/Xml2Document.h"
#include "harness/MessageData.h"
#include "harness/MessageTokenizer.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Doubles are stored as printf "%f" writes them, with six decimals, so 1e20 becomes 21 digits and
// ".000000". A null text pointer stores an empty string.
TEST(MessageData, SettersStoreTextInTheDocumentedForms)
{
    MessageData message;
    message.SetInt("int", -42);
    message.SetLong("long", LONG_MIN);
    message.SetDouble("seven", 0.07);
    message.SetDouble("half", 0.5);
    message.SetDouble("big", 1e20);
    message.SetBool("yes", true);
    message.SetBool("no", false);
    message.SetText("null", nullptr);
    message.SetText("wide", L"wide");
    // LONG_MIN goes through Format because its digits depend on the platform's width of long.
    const std::pair<const char*, wxString> expected[] = {
        {"int", "-42"}, {"long", wxString::Format("%ld", LONG_MIN)}, {"seven", "0.070000"}, {"half", "0.500000"},
        {"big", "100000000000000000000.000000"},
        {"yes", "true"}, {"no", "false"}, {"null", ""}, {"wide", "wide"},
    };
    for (const auto& [key, text] : expected) {
        wxString stored;
        EXPECT_TRUE(message.GetString(key, stored)) << key;
        EXPECT_EQ(stored, text) << key;
    }
}

TEST(MessageData, TextFormOfSmallPayloads)
{
    // 0x2019 is 8217 in decimal, so the text is "8217%%status%%0". A message with no parameters is
    // only its type: 4118.
    MessageData answer(0x2019);
    answer.SetInt("status", 0);
    std::string text;
    answer.ToString(text);
    EXPECT_EQ(text, "8217%%status%%0");
    MessageData(MessageType::RequestGetVersion).ToString(text);
    EXPECT_EQ(text, "4118");
}

TEST(MessageData, PayloadsRoundTripThroughTheirTextForm)
{
    MessageData sent(MessageType::RequestRunScenario);
    // One value holds quotes, a lone %, non-ASCII characters and a newline, and another value is
    // empty.
    sent.SetString("scenario", wxString::FromUTF8("<a b=\"c\">50% done, ünïcode 无线</a>\n"));
    sent.SetString("section", "");
    sent.SetLong("scriptcount", 3);
    sent.SetDouble("idlemult", 1.25);
    sent.SetBool("debug", true);
    for (int i = 0; i < 20; ++i)
        sent.SetInt(wxString::Format("key%d", i), i * 1000);
    std::string text;
    sent.ToString(text);

    // Type 1 and the "stale" key must be gone after Parse: it replaces the type and the whole map
    // rather than merging.
    MessageData received(1);
    received.SetString("stale", "x");
    ASSERT_TRUE(received.Parse(std::move(text)));
    EXPECT_EQ(received.GetType(), sent.GetType());
    EXPECT_EQ(received.GetParameters(), sent.GetParameters());
    double idle = 0;
    EXPECT_TRUE(received.GetDouble("idlemult", idle));
    EXPECT_EQ(idle, 1.25);
}

// A value that would cut the plain text form at the wrong place reaches the
// other side whole, and so does every key behind it; a value the plain form
// carries keeps it, so that its text on the wire is what it always was.
TEST(MessageData, EveryValueRoundTripsWholeAndCarriableOnesStayPlain)
{
    // `plain` says whether ToString writes the value unchanged. A value holding "%%", ending in
    // "%" (which joins the next delimiter, so "100%" then "%%status" splits after "100"), or
    // holding a NUL cannot be carried plain.
    struct Case {
        std::string value;
        bool plain;
    };
    const Case cases[] = {
        {"disk at 100%", false},
        {"%", false},
        {"a%%b", false},
        {"%%", false},
        {std::string("nul\0inside", 10), false},
        {"disk at 50% full", true},
        {"%leading", true},
        {"", true},
        // Long enough that a plain value of its size would take over the
        // received text's buffer: a value in base64 never may, since it is
        // decoded out of that text.
        {std::string(50000, 'a') + "%%" + std::string(49998, 'b'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 20) + " (" + std::to_string(c.value.size()) + " bytes)");
        MessageData sent(0x200C);
        sent.SetUtf8("errormessage", c.value);
        sent.SetInt("status", 3104);
        std::string text;
        sent.ToString(text);
        // TextLength must predict the exact size ToString produces, for plain and base64 values
        // alike.
        EXPECT_EQ(text.size(), sent.TextLength());
        EXPECT_EQ(c.plain, text.find("errormessage%%" + c.value) != std::string::npos);
        EXPECT_EQ(c.plain, MessageData::CarriesAsText(c.value));

        MessageData received;
        ASSERT_TRUE(received.Parse(std::move(text)));
        std::string_view value;
        ASSERT_TRUE(received.GetUtf8("errormessage", value));
        EXPECT_EQ(c.value.size(), value.size());
        EXPECT_TRUE(value == c.value);
        wxString status;
        EXPECT_TRUE(received.GetString("status", status));
        EXPECT_EQ("3104", status);
        // Two parameters on arrival: the base64 value is found again under its plain key, not as
        // an extra entry.
        EXPECT_EQ(2u, received.GetParameters().size());
    }
}

TEST(MessageData, AValueInBase64ThatDoesNotDecodeRefusesTheMessage)
{
    // The "#base64" mark on the key asks for decoding, and '*' lies outside the base64 alphabet.
    // Type 7 and the one "kept" key survive, because Parse commits nothing unless every value
    // decodes.
    MessageData received(7);
    received.SetString("kept", "x");
    EXPECT_FALSE(received.Parse("8204%%status%%3104%%errormessage#base64%%not*base64"));
    EXPECT_EQ(7, received.GetType());
    EXPECT_EQ(1u, received.GetParameters().size());
}

TEST(MessageData, ParseSplitsOnWholeDelimiters)
{
    // A trailing delimiter adds nothing. In "%%%b" the first two percent signs split. A repeated
    // key keeps its last value, and an odd number of tokens leaves the last key with an empty
    // value.
    struct Case { const char* text; int type; std::vector<std::pair<const char*, const char*>> parameters; };
    const Case cases[] = {
        {"4118", 4118, {}},
        {"-3", -3, {}},
        {"5%%a", 5, {{"a", ""}}},
        {"5%%a%%", 5, {{"a", ""}}},
        {"5%%a%%%b", 5, {{"a", "%b"}}},
        {"5%%k%%x%%k%%y", 5, {{"k", "y"}}},
        {"5%%a%%1%%2%%b%%3", 5, {{"a", "1"}, {"2", "b"}, {"3", ""}}},  // a value holding %% shifts the rest
        {"5%%a%%50%%%b%%1", 5, {{"a", "50"}, {"%b", "1"}}},           // a value ending in % loses it
    };
    for (const Case& c : cases) {
        MessageData message;
        ASSERT_TRUE(message.Parse(c.text)) << c.text;
        EXPECT_EQ(message.GetType(), c.type) << c.text;
        MessageData::Parameters expected;
        for (const auto& [key, value] : c.parameters)
            expected[key] = value;
        EXPECT_EQ(message.GetParameters(), expected) << c.text;
    }
}

TEST(MessageData, TextsWithoutALeadingTypeAreRefused)
{
    // The type must be a whole decimal integer. Hex, a fraction, trailing letters, blanks and
    // "99999999999" (out of range) are refused, and the message keeps its earlier type and
    // parameters.
    for (const char* text : {"", "abc%%x%%1", "12abc", "%%a%%b", "1.5%%a%%b", "0x10%%a%%b", "99999999999%%a%%b", " "}) {
        MessageData message(0x2016);
        message.SetString("version", "1.5.3.72");
        EXPECT_FALSE(message.Parse(text)) << '"' << text << '"';
        EXPECT_EQ(message.GetType(), 0x2016) << text;
        EXPECT_EQ(message.GetParameters().size(), 1u) << text;
    }
}

// Leading blanks and a sign are accepted. Trailing text, even one blank, makes the getter return
// false, yet the value of the leading digits is still written. "12abc" gives 12, and an overflow
// gives LONG_MAX.
TEST(MessageData, NumberGettersFollowTheCLibraryAndReportWholeTextsOnly)
{
    struct Case { const char* text; bool valid; long value; };
    const Case longs[] = {
        {"42", true, 42}, {"  -7", true, -7}, {"+5", true, 5}, {"12abc", false, 12}, {"", false, 0},
        {"abc", false, 0}, {"12 ", false, 12}, {"99999999999999999999", false, LONG_MAX},
    };
    for (const Case& c : longs) {
        MessageData message;
        message.SetString("k", c.text);
        long value = -1;
        EXPECT_EQ(message.GetLong("k", value), c.valid) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // GetInt clamps to INT_MAX or INT_MIN and reports false when the text leaves the int range.
    const Case ints[] = {{"2147483647", true, INT_MAX}, {"3000000000", false, INT_MAX}, {"-3000000000", false, INT_MIN}};
    for (const Case& c : ints) {
        MessageData message;
        message.SetString("k", c.text);
        int value = -1;
        EXPECT_EQ(message.GetInt("k", value), c.valid) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // "1e999" overflows to infinity and reports false. "1,5" reads as 1.0 and reports false, since
    // the C-locale parse stops at the comma.
    MessageData message;
    message.SetString("huge", "1e999");
    message.SetString("comma", "1,5");
    double value = 0;
    EXPECT_FALSE(message.GetDouble("huge", value));
    EXPECT_TRUE(std::isinf(value));
    EXPECT_FALSE(message.GetDouble("comma", value));
    EXPECT_EQ(value, 1.0);
}

TEST(MessageData, GettersOfAMissingKeyLeaveTheOutputAlone)
{
    // The || chain only calls every getter because each one returns false; a true would skip those
    // after it.
    const MessageData message;
    int i = 3;
    long l = 4;
    double d = 5;
    bool b = true;
    wxString s = "s";
    EXPECT_FALSE(message.GetInt("k", i) || message.GetLong("k", l) || message.GetDouble("k", d) ||
                 message.GetBool("k", b) || message.GetString("k", s));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(l, 4);
    EXPECT_EQ(d, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "s");
}

TEST(MessageData, OnlyTrueAndFalseAreBooleans)
{
    // Matching is exact and case-sensitive. Each refusal must leave `value` at true.
    for (const char* text : {"True", "TRUE", "1", "yes", "", " true"}) {
        MessageData message;
        message.SetString("k", text);
        bool value = true;
        EXPECT_FALSE(message.GetBool("k", value)) << text;
        EXPECT_TRUE(value) << text;
    }
    MessageData message;
    message.SetBool("k", false);
    bool value = true;
    EXPECT_TRUE(message.GetBool("k", value));
    EXPECT_FALSE(value);
}

TEST(MessageData, NumbersAreWrittenAndReadInTheCLocaleUnderACommaLocale)
{
    // Skips rather than fails where no decimal-comma locale exists. The check on 0.5 proves wx
    // formatting follows the locale, so the results below show MessageData bypassing it.
    testsupport::CommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ASSERT_EQ(wxString::Format("%.1f", 0.5), "0,5") << "the locale is in effect";
    MessageData message;
    message.SetDouble("percent", 0.07);
    wxString text;
    EXPECT_TRUE(message.GetString("percent", text));
    EXPECT_EQ(text, "0.070000");
    double value = 0;
    EXPECT_TRUE(message.GetDouble("percent", value));
    EXPECT_EQ(value, 0.07);
    message.SetString("german", "0,5");
    EXPECT_FALSE(message.GetDouble("german", value));
}

TEST(MessageData, XmlDocumentsTravelThroughTheTextForm)
{
    // Builds <bitmap> with a <width> text child and a <data> child holding CDATA.
    Xml2Document sent;
    sent.SetRoot(Xml2Node(sent, "bitmap"));
    sent.GetRoot().AddChild("width", "640");
    sent.GetRoot().AddChild("data").AddCData("/9j/4AAQ", false);
    MessageData message(0x200B);
    ASSERT_TRUE(message.SetXml("image", sent));
    wxString stored;
    ASSERT_TRUE(message.GetString("image", stored));
    // SetXml stores the serialized document with its XML declaration and two-space indentation.
    EXPECT_TRUE(stored.StartsWith("<?xml version=\"1.0\"")) << stored;
    EXPECT_TRUE(stored.Contains("\n  <width>640</width>")) << "indented: " << stored;

    std::string text;
    message.ToString(text);
    MessageData received;
    ASSERT_TRUE(received.Parse(std::move(text)));
    Xml2Document document;
    ASSERT_TRUE(received.GetXml("image", document));
    EXPECT_EQ(document.GetNodeContent("/bitmap/width"), "640");
    EXPECT_EQ(document.GetNodeContent("/bitmap/data"), "/9j/4AAQ");
    // The received root must serialize exactly like the sent one.
    EXPECT_EQ(document.NodeToString(document.GetRoot()), sent.NodeToString(sent.GetRoot()));
}

TEST(MessageData, XmlThatDoesNotLoadOrValidateIsRefused)
{
    // Unparsable text, an empty string and a schema location that cannot be found all fail and
    // leave the document not Ok. A missing key returns false without touching the document.
    MessageData message;
    message.SetString("text", "not XML at all");
    message.SetString("empty", "");
    message.SetString("unknownschema",
                      "<a xmlns=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:schemaLocation=\"urn:x NoSuchSchema.xsd\"/>");
    for (const char* key : {"text", "empty", "unknownschema"}) {
        Xml2Document document;
        EXPECT_FALSE(message.GetXml(key, document)) << key;
        EXPECT_FALSE(document.IsOk()) << key;
    }
    Xml2Document untouched;
    EXPECT_FALSE(message.GetXml("missing", untouched));
    EXPECT_TRUE(untouched.IsOk());
}

TEST(MessageData, ADocumentWithoutRootIsStoredAsTheEmptyText)
{
    // A default document with no root is stored as "" and SetXml still reports success, though
    // GetXml refuses that empty text.
    const Xml2Document empty;
    MessageData message;
    EXPECT_TRUE(message.SetXml("doc", empty));
    wxString stored = "x";
    EXPECT_TRUE(message.GetString("doc", stored));
    EXPECT_EQ(stored, "");
}

TEST(MessageData, TypeTests)
{
    // ResponseType maps 0x10xx requests to 0x20xx and gives 0 for types outside that range, such
    // as 0x20001 and 0x4001. IsPowerAction holds for 0x1001 through 0x1003 and for nothing else up
    // to 0x1020.
    EXPECT_EQ(MessageData::ResponseType(0x101F), 0x201F);
    EXPECT_EQ(MessageData::ResponseType(0x20001), 0);
    EXPECT_EQ(MessageData::ResponseType(0x4001), 0);
    EXPECT_TRUE(MessageData(0x2005).IsResponseTo(0x1005));
    EXPECT_FALSE(MessageData(0x2006).IsResponseTo(0x1005));
    for (int type = 0x1001; type <= 0x1020; ++type)
        EXPECT_EQ(MessageData::IsPowerAction(type), type <= 0x1003) << type;

    // One value from each category: request, response, interrupt, log, status and battery. The
    // status type 0x10000 must match none of the other predicates.
    const MessageData request(0x1005), response(0x2005), interrupt(0x4001), log(0x8004), status(0x10000),
        battery(0x20001);
    EXPECT_TRUE(request.IsRequest() && !request.IsResponse());
    EXPECT_TRUE(response.IsResponse() && !response.IsRequest());
    EXPECT_TRUE(interrupt.IsInterrupt() && log.IsLog() && status.IsStatus() && battery.IsBattery());
    EXPECT_FALSE(status.IsRequest() || status.IsResponse() || status.IsInterrupt() || status.IsLog() ||
                 status.IsBattery());
}

TEST(MessageTokenizer, SplitsOnTheWholeDelimiter)
{
    struct Case { const char* text; std::vector<std::string_view> tokens; };
    // Empty text gives no token, and a trailing delimiter adds no empty token. A doubled or
    // leading delimiter does give one.
    const Case cases[] = {
        {"", {}}, {"a", {"a"}}, {"a%%", {"a"}}, {"a%%%b", {"a", "%b"}}, {"a%%%%b", {"a", "", "b"}},
        {"%%a", {"", "a"}},
    };
    for (const Case& c : cases) {
        MessageTokenizer tokenizer(c.text, "%%");
        std::vector<std::string_view> tokens;
        while (tokenizer.HasMoreTokens())
            tokens.push_back(tokenizer.GetNextToken());
        EXPECT_EQ(tokens, c.tokens) << c.text;
        // Asking past the end returns an empty view instead of failing.
        EXPECT_EQ(tokenizer.GetNextToken(), "") << "past the end";
    }
}

}  // namespace
