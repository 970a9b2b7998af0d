// The upload's requests, the reading of the replies, its settings and the
// whole exchange with a results server on the loopback address.
#include "browser/ReplyReader.h"
#include "browser/ResultsUploader.h"
#include "browser/UploadRequest.h"
#include "browser/UploadSettings.h"
#include "platform/FileRegistry.h"
#include "tests/browser/support/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace {

using browsertest::TinyHttpServer;

std::string Body(const std::string& request)
{
    // Returns whatever follows the first blank line, which is the request body: AnnounceRequest
    // and FileRequest put one empty line between the headers and the form fields.
    return request.substr(request.find("\r\n\r\n") + 4);
}

TEST(UploadRequestTest, UrlEncodeKeepsOnlyTheFourMarks)
{
    // Letters and digits are escaped as well; only '-', '_', '.' and '~' pass through, and each
    // other byte becomes '%' plus two lowercase hex digits, so the blank becomes %20 and '/'
    // becomes %2f.
    EXPECT_EQ(upload::UrlEncode("aZ9-_.~ /"), "%61%5a%39-_.~%20%2f");
    // The length argument keeps the leading NUL inside the string; bytes above 0x7f are escaped by
    // their byte value, and the result shows %ff rather than anything sign-extended.
    EXPECT_EQ(upload::UrlEncode(std::string("\0\xff\r\n", 4)), "%00%ff%0d%0a");
}

TEST(UploadRequestTest, AnnounceRequestIsWrittenByteForByte)
{
    // The body "api_key=ab_1234&filesize=12345" counts 8 + 7 + 10 + 5 = 30 bytes, which is the
    // Content-Length the expected text declares.
    const std::string request = upload::AnnounceRequest("results.example", "ab_1234", 12345);
    EXPECT_EQ(request,
              "POST /results/upload/upload.php HTTP/1.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Host: results.example\r\n"
              "Content-Length: 30\r\n"
              "\r\n"
              "api_key=ab_1234&filesize=12345");
    // Checks the declared length against the body actually built, so a header that is right by
    // accident still has to agree with the bytes.
    EXPECT_EQ(Body(request).size(), 30u);
}

TEST(UploadRequestTest, FileRequestCarriesTheTokenAndTheEncodedFile)
{
    // The file "x\ny" is escaped byte by byte to %78%0a%79, so "token=abc&file=" (15 bytes) plus 9
    // bytes gives the Content-Length of 24.
    const std::string request = upload::FileRequest("h", "abc", "x\ny");
    // The test pins this header line exactly as FileRequest writes it, blank before the CR LF
    // included.
    EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded \r\n"), std::string::npos);
    EXPECT_EQ(Body(request), "token=abc&file=%78%0a%79");
    EXPECT_NE(request.find("Content-Length: 24\r\n"), std::string::npos);
}

TEST(UploadRequestTest, RepliesAreReadByTheirMarkersWithinTheFirstThousandBytes)
{
    struct Case {
        std::string reply;
        bool ok;
        std::string token;
        std::string message;
    };
    // A status only counts as ok when it is written status="ok" with the quotes. A marker whose
    // closing tag is missing gives an empty field. The 990 blanks push the opening <statusmsg> to
    // end at byte 1001, past the thousand-byte bound, so nothing is read. A stray closing tag
    // before the opening one is passed over, and the search for the close starts after the open.
    const Case cases[] = {
        {"<r status=\"ok\"><token>abc</token><statusmsg>Go on</statusmsg></r>", true, "abc", "Go on"},
        {"<r status=\"fail\"><statusmsg>Bad key</statusmsg><token>t</token></r>", false, "t", "Bad key"},
        {"<r status=ok><statusmsg>Half", false, "", ""},
        {std::string(990, ' ') + "<statusmsg>late</statusmsg>", false, "", ""},
        {"</token><token>second</token>", false, "second", ""},
    };
    // Each failing expectation prints the reply, so one bad case can be told apart from the others
    // in the list.
    for (const Case& c : cases) {
        const upload::Reply reply = upload::ParseReply(c.reply);
        EXPECT_EQ(reply.ok, c.ok) << c.reply;
        EXPECT_EQ(reply.token, c.token) << c.reply;
        EXPECT_EQ(reply.statusMsg, c.message) << c.reply;
    }
}

TEST(UploadRequestTest, ALineOfTheServerIsQuotedOnOneLineWithItsControlCharactersShown)
{
    // The expected results imply a bound of 60 characters: a line longer than that is cut to 59
    // characters and then given the UTF-8 sequence built here as the cut mark, which makes 60 in
    // all.
    const std::string x59(59, 'x');
    const wxString cut = x59 + wxString::FromUTF8("\xe2\x80\xa6");
    // Tab shows as \t and other control bytes, CR included, as \x and two hex digits. The 58 x's
    // plus "\t" make exactly 60 and fit. With 59 x's the two-character \t would end at 61, so it
    // is dropped whole. With 57 x's the four-character \x01 would pass 59, so it is dropped too
    // and the mark follows the x's.
    const struct {
        std::string line;
        wxString shown;
    } cases[] = {
        {"HTTP/1.1 500\tInternal Server Error", "HTTP/1.1 500\\tInternal Server Error"},
        {"a\x1b[1mb\x7f\r", "a\\x1b[1mb\\x7f\\x0d"},
        {"\xe9t\xe9", wxString::FromUTF8("\xc3\xa9t\xc3\xa9")},
        {std::string(60, 'x'), std::string(60, 'x')},
        {std::string(61, 'x'), cut},
        {std::string(58, 'x') + "\t", std::string(58, 'x') + "\\t"},
        // An escape that would cross the bound is left out whole.
        {x59 + "\tz", cut},
        {std::string(57, 'x') + "\x01z", std::string(57, 'x') + wxString::FromUTF8("\xe2\x80\xa6")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(upload::LineText(c.line), c.shown) << c.line;
    // Seventy repeats of a three-byte sequence make 210 bytes, yet the result is kLineChars long,
    // so the bound counts characters and not bytes.
    std::string wide;
    for (int i = 0; i < 70; ++i)
        wide += "\xe4\xb8\xad";
    EXPECT_EQ(upload::LineText(wide).length(), upload::kLineChars);
}

// A body sent in chunks of `piece` bytes, each with its size in hex.
std::string Chunked(const std::string& body, size_t piece)
{
    // The size line is hex without leading zeros: a piece of 20 bytes is announced as "14", and a
    // last shorter piece carries its own size. The body ends with the zero-size chunk and an empty
    // trailer.
    std::string chunks;
    for (size_t at = 0; at < body.size(); at += piece) {
        const std::string chunk = body.substr(at, piece);
        char size[32];
        // %zx prints the size_t in lowercase hex; 32 bytes hold any such value with room to spare.
        std::snprintf(size, sizeof size, "%zx", chunk.size());
        chunks += size + std::string("\r\n") + chunk + "\r\n";
    }
    return chunks + "0\r\n\r\n";
}

TEST(ReplyReaderTest, AReplyIsWholeWhereItsHeadersSayAndItsBodyIsDecoded)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunkedHeader = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string message = "<r><statusmsg>Upload accepted, thank you</statusmsg></r>";
    struct Case {
        std::string reply;
        size_t wholeAt;  // the number of bytes after which it is whole; npos: only the closing tells
        std::string body;
    };
    // The header name is matched without regard to case and the blanks around the number are
    // ignored. The trailing "extra" added in the cases must stay outside the body, since the reply
    // is whole after exactly five body bytes.
    const std::string lengthReply = ok + "content-LENGTH:  5 \r\n\r\nabcde";
    // The ";x=1" chunk extension is skipped and the "X-T: 1" trailer is read past, so the reply
    // ends only after the blank line that follows the trailer.
    const std::string chunked = chunkedHeader + "4;x=1\r\nabcd\r\n0\r\nX-T: 1\r\n\r\n";
    const std::string twenties = chunkedHeader + Chunked(message, 20);
    // Chunk sizes may be written in capitals: "1A" is 26, the number of x's that follow.
    const std::string capitals = chunkedHeader + "1A\r\n" + std::string(26, 'x') + "\r\n0\r\n\r\n";
    const std::string noContent = "HTTP/1.1 204 No Content\r\n\r\n";
    // The 100 Continue block is read and thrown away, and the final reply that follows it sets
    // both the end and the body.
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi";
    // Every interim answer is passed over, with its headers.
    const std::string hints = "HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n"
                              "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nhi";
    // The 1200-byte cookie header is larger than the body bound, so the headers must not be held
    // to that bound; the body still ends at its declared length.
    const std::string longHeaders = ok + "Set-Cookie: " + std::string(1200, 'c') + "\r\nContent-Length: " +
                                    std::to_string(message.size()) + "\r\n\r\n" + message;
    // The body is kept only up to the kMaxReplyBody passed to the reader, 1000 of the 1500 bytes
    // here, yet the reply is whole only after all 1500 have arrived.
    const std::string longBody = ok + "Content-Length: 1500\r\n\r\n" + std::string(1500, 'b');
    // Lines ended by a bare LF, alone or mixed with CR LF.
    const std::string bareLength = "HTTP/1.1 200 OK\nContent-Length: 5\n\nabcde";
    // The headers close with an LF followed by CR LF, and the chunk lines use bare LFs, so each
    // line end is accepted in either form.
    const std::string bareChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\n\r\n4\nabcd\n0\n\n";
    const std::string bareInterim = "HTTP/1.1 100 Continue\n\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\nhi";
    // The chunks end the body, not a length declared besides them.
    const std::string chunksAndLength = ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                        Chunked(message, 20);
    // The cases cover each way a reply can end. A zero length is whole right after its blank line,
    // 17 + 21 bytes. A 204 carries no body. With no length the reply runs until it is closed. A
    // negative length is not taken as a length. A malformed chunk keeps the bytes before it. Text
    // that is not HTTP is all body.
    const Case cases[] = {
        {lengthReply + "extra", lengthReply.size(), "abcde"},
        {chunked, chunked.size(), "abcd"},
        {twenties, twenties.size(), message},
        {capitals, capitals.size(), std::string(26, 'x')},
        {interim, interim.size(), "hi"},
        {hints, hints.size(), "hi"},
        {longHeaders, longHeaders.size(), message},
        {ok + "Content-Length: 0\r\n\r\n", ok.size() + 21, ""},
        {noContent, noContent.size(), ""},
        {ok + "\r\n<statusmsg>until closed</statusmsg>", std::string::npos, "<statusmsg>until closed</statusmsg>"},
        {ok + "Content-Length: -3\r\n\r\nabc", std::string::npos, "abc"},
        // A body cut short by a malformed chunk keeps what came before it.
        {chunkedHeader + "2\r\nab\r\nzz\r\n0\r\n\r\n", std::string::npos, "ab"},
        {chunkedHeader + "2\r\nabc\r\n0\r\n\r\n", std::string::npos, "ab"},
        // Not HTTP: all of it is body.
        {"<r status=\"ok\"><token>t</token></r>\r\n\r\n", std::string::npos,
         "<r status=\"ok\"><token>t</token></r>\r\n\r\n"},
        {"HTx", std::string::npos, "HTx"},
        // Of the body only the bound is kept.
        {longBody, longBody.size(), std::string(1000, 'b')},
        {bareLength, bareLength.size(), "abcde"},
        {bareChunked, bareChunked.size(), "abcd"},
        {bareInterim, bareInterim.size(), "hi"},
        {chunksAndLength, chunksAndLength.size(), message},
    };
    for (const Case& c : cases) {
        // In one piece, and a byte at a time: whole exactly at its end, with the same body.
        ReplyReader once(upload::kMaxReplyBody);
        // Take returns true once the reply is whole, and it must say so for exactly the cases that
        // have a byte count where they end.
        EXPECT_EQ(once.Take(c.reply.data(), c.reply.size()), c.wholeAt != std::string::npos) << c.reply;
        EXPECT_EQ(once.Body(), c.body) << c.reply;
        ReplyReader bytewise(upload::kMaxReplyBody);
        size_t wholeAt = std::string::npos;
        // Feeding stops at the first byte that completes the reply, so the reader must not report
        // that it is whole any earlier or any later than the byte-at-a-time split demands.
        for (size_t i = 0; i < c.reply.size() && wholeAt == std::string::npos; ++i) {
            if (bytewise.Take(&c.reply[i], 1))
                wholeAt = i + 1;
        }
        EXPECT_EQ(wholeAt, c.wholeAt) << c.reply;
        EXPECT_EQ(bytewise.Body(), c.body) << c.reply;
    }
}

TEST(ReplyReaderTest, TheFinalStatusIsReadWithItsReason)
{
    struct Case {
        std::string reply;
        int status;
        std::string reason;
    };
    // The reason keeps its inner double blank and loses only the blank that trails it. The version
    // is matched without regard to case. A missing reason gives an empty string. Status codes must
    // be exactly three digits. A body that merely contains a number has no status at all.
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 404, "Not Found"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 502 Bad Gateway \n\n", 502, "Bad Gateway"},
        {"http/1.0 301 Moved  Permanently\r\nLocation: /x\r\n\r\n", 301, "Moved  Permanently"},
        {"HTTP/1.1 200\r\n\r\n", 200, ""},
        {"HTTP/1.1 500 \r\n\r\n", 500, ""},
        // Not a status that reads: none.
        {"HTTP/1.1 2000 OK\r\n\r\n", 0, ""},
        {"HTTP/1.1 5x0 Bad\r\n\r\n", 0, ""},
        {"HTTP/1.1\r\n\r\n", 0, ""},
        {"<r><statusmsg>404 Not Found</statusmsg></r>", 0, ""},
    };
    for (const Case& c : cases) {
        ReplyReader reader(upload::kMaxReplyBody);
        reader.Take(c.reply.data(), c.reply.size());
        EXPECT_EQ(reader.Reply().status, c.status) << c.reply;
        EXPECT_EQ(reader.Reply().reason, c.reason) << c.reply;
    }
}

TEST(ReplyReaderTest, AFirstLineThatBeginsAsHttpButIsNoStatusLineEndsTheReply)
{
    const std::string accepting = "<r status=\"ok\"><token>abc</token><statusmsg>Upload accepted</statusmsg></r>";
    // Each line starts like a status line but breaks the form: two blanks, a tab, four or two
    // digits, no blank before the reason, or a version that is not one digit, a dot and a digit.
    const std::string lines[] = {
        "HTTP/1.1  500 Internal Server Error",
        "HTTP/1.1 500\tInternal Server Error",
        "HTTP/1.1 5000 Internal Server Error",
        "HTTP/1.1 50 Internal Server Error",
        "HTTP/1.1 200OK",
        "HTTP/11 200 OK",
        "HTTP/1.x 200 OK",
        "HTTP/1.1",
    };
    for (const std::string& line : lines) {
        // The same bad lines are also tried after an interim answer, so they are checked as the
        // final status line and not only as the first line of the reply.
        for (const std::string& before : {std::string(), std::string("HTTP/1.1 103 Early Hints\r\n\r\n")}) {
            // Read no further than the line's end: the server may keep the connection.
            const std::string reply = before + line + "\r\nContent-Length: 80\r\n\r\n" + accepting;
            // The reader must end at the CR LF of the bad line, before the Content-Length that
            // follows it, because waiting for more bytes on a kept connection would hang until the
            // time-out.
            const size_t lineEnd = before.size() + line.size() + 2;
            ReplyReader reader(upload::kMaxReplyBody);
            size_t endedAt = std::string::npos;
            for (size_t i = 0; i < reply.size() && endedAt == std::string::npos; ++i) {
                if (reader.Take(&reply[i], 1))
                    endedAt = i + 1;
            }
            EXPECT_EQ(endedAt, lineEnd) << line;
            EXPECT_EQ(reader.Reply().fault, HttpReply::Fault::kStatusLine) << line;
            EXPECT_EQ(reader.Reply().statusLine, line);
            EXPECT_EQ(reader.Reply().status, 0) << line;
            // The accepting body after the bad line is never taken in, so its token cannot be
            // used.
            EXPECT_TRUE(reader.Reply().body.empty()) << line;
        }
    }
}

// Scripts and misconfigured servers send bytes before the status line. Empty
// lines, blanks and a byte-order mark are passed over and the status tells;
// any other reply that holds a status line at a line's start is no plain
// body, whose markers could be those of an error page.
TEST(ReplyReaderTest, WhatStandsBeforeAStatusLineNeverMakesTheReplyAPlainBody)
{
    const std::string accepting = "<r status=\"ok\"><token>abc</token><statusmsg>Upload accepted</statusmsg></r>";
    const std::string error = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                              std::to_string(accepting.size()) + "\r\n\r\n" + accepting;
    const std::string mark = "\xef\xbb\xbf";
    // Each opening is one that the reader passes over. After it the 500 must still be read as the
    // status, with no fault, so the accepting body gives nothing.
    for (const std::string& opening : {std::string("\r\n"), std::string("\n\n"), std::string(" "),
                                       std::string("\t"), mark, mark + "\r\n \t\r\n"}) {
        // In one piece, and a byte at a time: whole exactly at its end.
        const std::string reply = opening + error;
        ReplyReader once(upload::kMaxReplyBody);
        EXPECT_TRUE(once.Take(reply.data(), reply.size()));
        ReplyReader bytewise(upload::kMaxReplyBody);
        size_t wholeAt = std::string::npos;
        for (size_t i = 0; i < reply.size() && wholeAt == std::string::npos; ++i) {
            if (bytewise.Take(&reply[i], 1))
                wholeAt = i + 1;
        }
        EXPECT_EQ(wholeAt, reply.size()) << testing::PrintToString(opening);
        // The two readers fed in different splits must agree on the status and on the fault.
        for (const ReplyReader* reader : {&once, &bytewise}) {
            EXPECT_EQ(reader->Reply().status, 500) << testing::PrintToString(opening);
            EXPECT_EQ(reader->Reply().fault, HttpReply::Fault::kNone) << testing::PrintToString(opening);
        }
    }

    // These openings contain a byte that is not passed over: a NUL, an escape after a blank, a NUL
    // after the mark, only part of the mark, a header-like line, or markup. In each case the reply
    // is refused, and the first line left after any skipped empty lines and whole mark is quoted.
    const struct {
        std::string reply;
        std::string quoted;  // the line the error quotes
    } others[] = {
        {std::string(1, '\0') + error, std::string(1, '\0') + "HTTP/1.1 500 Internal Server Error"},
        {"\r\n \x1b" + error, " \x1bHTTP/1.1 500 Internal Server Error"},
        {mark + std::string(1, '\0') + error, std::string(1, '\0') + "HTTP/1.1 500 Internal Server Error"},
        // Two bytes of a mark are no mark.
        {mark.substr(0, 2) + error, mark.substr(0, 2) + "HTTP/1.1 500 Internal Server Error"},
        {"Status: 500\r\n" + error, "Status: 500"},
        {"<html>\n\n\x7f http/1.0 404 Not Found\n", "<html>"},
    };
    for (const auto& c : others) {
        // Each reply is fed whole and then one byte at a time; the piece is clamped so the last
        // read never runs past the end.
        for (const size_t piece : {c.reply.size(), size_t(1)}) {
            ReplyReader reader(upload::kMaxReplyBody);
            for (size_t at = 0; at < c.reply.size(); at += piece)
                EXPECT_FALSE(reader.Take(c.reply.data() + at, std::min(piece, c.reply.size() - at)))
                    << "only the closing ends a reply that does not begin as HTTP";
            // Since these replies did not begin as HTTP, only the closing ends them, and only then
            // does the reader reach its verdict.
            reader.TakeClosing();
            EXPECT_EQ(reader.Reply().fault, HttpReply::Fault::kStatusLine) << testing::PrintToString(c.reply);
            EXPECT_EQ(reader.Reply().statusLine, c.quoted);
            EXPECT_TRUE(reader.Reply().body.empty());
        }
    }

    // A reply without a status line at a line's start is still read by its markers.
    for (const std::string& plain : {accepting + "\r\n", "\r\n\t" + accepting,
                                     std::string("<r status=\"ok\"><statusmsg>Sent as HTTP/1.1 200 OK</statusmsg></r>"),
                                     std::string("\r\n \r\n"), mark + "<r>HTTP/1.1</r>"}) {
        ReplyReader reader(upload::kMaxReplyBody);
        reader.Take(plain.data(), plain.size());
        reader.TakeClosing();
        EXPECT_EQ(reader.Reply().fault, HttpReply::Fault::kNone) << testing::PrintToString(plain);
        EXPECT_EQ(reader.Body(), plain);
    }
}

TEST(ReplyReaderTest, AReplyClosedBeforeTheEndItsHeadersDeclareIsCutShort)
{
    using Fault = HttpReply::Fault;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const struct {
        std::string received;
        Fault fault;
    } cases[] = {
        {ok + "Content-Length: 80\r\n\r\n<r status=\"ok\"><token>abc</token></r>", Fault::kCutShort},
        {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nab", Fault::kCutShort},
        {ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n", Fault::kCutShort},
        {ok + "Transfer-Encoding: chunked\r\n\r\n0\r\n", Fault::kCutShort},
        {ok + "Content-Length: 2\r\n", Fault::kCutShort},
        {"HTTP/1.1 200 O", Fault::kCutShort},
        {"HTTP/1.1 103 Early Hints\r\n\r\n", Fault::kCutShort},
        {ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", Fault::kMalformed},
        {ok + "Set-Cookie: " + std::string(70 * 1024, 'c'), Fault::kMalformed},
        // Ended where its headers say, or where nothing says: whole.
        {ok + "Content-Length: 2\r\n\r\nhi", Fault::kNone},
        {ok + "\r\n<r status=\"ok\">", Fault::kNone},
        {"<r status=\"ok\"><token>abc</token></r>", Fault::kNone},
        // No reply at all is no fault of one; the missing markers tell.
        {"", Fault::kNone},
    };
    for (const auto& c : cases) {
        ReplyReader reader(upload::kMaxReplyBody);
        // TakeClosing stands for the server closing the connection, and the fault is judged only
        // after it.
        reader.Take(c.received.data(), c.received.size());
        reader.TakeClosing();
        EXPECT_EQ(reader.Reply().fault, c.fault) << c.received.substr(0, 80);
    }
}

class UploadTest : public browsertest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The results file is written once for each test, and its exact bytes are kept so that the
        // expected filesize and the escaped form can be computed from them.
        file_ = testsupport::TempFolder::ReadBytes(WriteResults("Results/Lab.fdr", "Lab"));
    }

    // The settings point at a test server on the loopback address and carry a key in the form the
    // settings accept. The 5 s time-out is long enough that a slow test machine does not trip it.
    UploadSettings LocalSettings(unsigned short port) const
    {
        UploadSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.accessKey = "ab_1234";
        settings.timeoutSeconds = 5;
        return settings;
    }

    std::string file_;
};

TEST_F(UploadTest, SettingsComeFromTheRegistryAndMalformedOnesKeepTheirDefaults)
{
    platform::IRegistry& registry = platform::Registry();
    // An empty registry yields the built-in host, port 80 and no key.
    UploadSettings settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "results.vantreo.example");
    EXPECT_EQ(settings.port, 80);
    EXPECT_TRUE(settings.accessKey.empty());

    // The blanks around the host are trimmed before it is checked.
    registry.WriteString(UploadSettings::kKey, "UploadServer", " upload.site.example ");
    registry.WriteLong(UploadSettings::kKey, "UploadPort", 8080);
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "xy_0042");
    settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "upload.site.example");
    EXPECT_EQ(settings.port, 8080);
    EXPECT_EQ(settings.accessKey, "xy_0042");

    // A host containing a blank or a slash, a port above 65535, and a key with capitals are each
    // refused on their own, and each falls back to its default instead of to the value read
    // earlier.
    registry.WriteString(UploadSettings::kKey, "UploadServer", "a b/c");
    registry.WriteLong(UploadSettings::kKey, "UploadPort", 70000);
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "XY_0042");
    settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "results.vantreo.example");
    EXPECT_EQ(settings.port, 80);
    EXPECT_TRUE(settings.accessKey.empty());
    // The refused key must not appear in the log, not even in a message that reports it as
    // refused.
    EXPECT_FALSE(m_log.Contains("XY_0042")) << "the key is never logged";
}

TEST_F(UploadTest, TwoRequestsSendTheTokenAndTheFileAndTheLastStatusIsShown)
{
    // The first reply hands out the token, which the second request must carry. The second reply's
    // message has a non-ASCII character, and it must come back decoded from UTF-8.
    TinyHttpServer server({"HTTP/1.1 200 OK\r\n\r\n<r status=\"ok\"><token>abc</token></r>",
                           "HTTP/1.1 200 OK\r\n\r\n<r><statusmsg>Upload \xc3\xa4 done</statusmsg></r>"});
    const ResultsUploader::Outcome outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage);
    EXPECT_EQ(outcome.text, wxString::FromUTF8("Upload \xc3\xa4 done"));

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The announcement gives the file's byte count, which must equal the bytes read in SetUp.
    EXPECT_EQ(Body(requests[0]), "api_key=ab_1234&filesize=" + std::to_string(file_.size()));
    EXPECT_EQ(Body(requests[1]), "token=abc&file=" + upload::UrlEncode(file_));
    EXPECT_NE(requests[1].find("Host: 127.0.0.1\r\n"), std::string::npos);
}

// Builds a reply whose Content-Length matches the body. Within this namespace the name hides the
// reply type for the code below it, which is why that type is written ::HttpReply further down.
std::string HttpReply(const std::string& body, const std::string& statusLine = "HTTP/1.1 200 OK")
{
    return statusLine + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(UploadTest, AReplyWhoseBodyComesLaterIsReadWholeToItsDeclaredLength)
{
    // The server sends the first reply's headers and holds its body until the
    // browser has received them, then 0.3 s more; it keeps every connection
    // open, so only the declared length ends a reply.
    std::promise<void> headersReceived;
    // The receive hook can be called once for each read, and setting the promise a second time
    // would throw, so call_once lets only the first call set it.
    std::once_flag once;
    TinyHttpServer::Manner manner;
    manner.keepOpen = true;
    manner.beforeFirstBody = [&] {
        // The 20 s wait only caps a hang if the hook never fires, and the time-out is raised to 20
        // s below so that this pause cannot cause it.
        headersReceived.get_future().wait_for(std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    TinyHttpServer server({HttpReply("<r status=\"ok\"><token>abc</token></r>"),
                           HttpReply("<r><statusmsg>Received</statusmsg></r>")},
                          manner);
    UploadSettings settings = LocalSettings(server.Port());
    settings.timeoutSeconds = 20;
    ResultsUploader uploader(settings);
    // The hook fires when bytes arrive, so the server sends the body only after the uploader has
    // seen the headers and is waiting for the rest.
    uploader.SetReceiveHook([&](size_t) { std::call_once(once, [&] { headersReceived.set_value(); }); });

    const ResultsUploader::Outcome outcome = uploader.Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage) << outcome.text;
    EXPECT_EQ(outcome.text, "Received");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Body(requests[1]), "token=abc&file=" + upload::UrlEncode(file_));
}

// A reply as web servers and the proxies before them send it: cookies and
// security policies make its headers 1200 bytes long.
std::string BehindLongHeaders(const std::string& body)
{
    // The Set-Cookie value is padded with 'c' until the headers plus the closing end come to
    // exactly 1200 bytes; the body passed in is appended after that.
    std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                          std::to_string(body.size()) +
                          "\r\nContent-Security-Policy: default-src 'self'\r\nVia: 1.1 proxy.site.example\r\n"
                          "Set-Cookie: session=";
    const std::string end = "; Path=/; HttpOnly\r\n\r\n";
    headers += std::string(1200 - headers.size() - end.size(), 'c') + end;
    return headers + body;
}

TEST_F(UploadTest, RepliesAsServersAndProxiesShapeThemAreReadFromTheirBody)
{
    const std::string announced = "<r status=\"ok\"><token>abc</token></r>";
    const std::string received = "<r><statusmsg>Upload accepted, thank you</statusmsg></r>";
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string chunkedWithLength = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n";
    auto bareLineFeeds = [](const std::string& body) {
        return "HTTP/1.1 200 OK\nContent-Type: text/xml\nContent-Length: " + std::to_string(body.size()) + "\n\n" +
               body;
    };
    // With an empty body the result is the headers alone, which proves the padding arithmetic
    // gives 1200.
    ASSERT_EQ(BehindLongHeaders("").size(), 1200u);
    const struct {
        const char* manner;
        std::vector<std::string> replies;
    } servers[] = {
        {"chunks of 20 bytes", {chunked + Chunked(announced, 20), chunked + Chunked(received, 20)}},
        {"two chunks", {chunked + Chunked(announced, 41), chunked + Chunked(received, 41)}},
        {"1200 bytes of headers", {BehindLongHeaders(announced), BehindLongHeaders(received)}},
        {"lines ended by bare line feeds", {bareLineFeeds(announced), bareLineFeeds(received)}},
        {"chunks and a length", {chunkedWithLength + Chunked(announced, 20), chunkedWithLength + Chunked(received, 20)}},
        {"interim answers and codes of success other than 200",
         {"HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n\r\n" +
              HttpReply(announced, "HTTP/1.1 201 Created"),
          "HTTP/1.1 100 Continue\r\n\r\n" + HttpReply(received, "HTTP/1.1 202 Accepted")}},
    };
    for (const auto& c : servers) {
        // The server keeps its connections open: only the reply's own end ends it.
        TinyHttpServer::Manner manner;
        // Because the connection stays open, each reply must end where its own framing says;
        // waiting for the close would run into the time-out.
        manner.keepOpen = true;
        TinyHttpServer server(c.replies, manner);
        const ResultsUploader::Outcome outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage) << c.manner << ": " << outcome.text;
        EXPECT_EQ(outcome.text, "Upload accepted, thank you") << c.manner;
        const std::vector<std::string> requests = server.Requests();
        EXPECT_EQ(requests.size(), 2u) << c.manner;
        // The guard keeps an out-of-range index from being read when the count check above has
        // already failed.
        if (requests.size() == 2) {
            EXPECT_EQ(Body(requests[1]), "token=abc&file=" + upload::UrlEncode(file_)) << c.manner;
        }
    }
}

TEST_F(UploadTest, ARefusedAnnouncementShowsItsMessageAndSendsNoFile)
{
    // The reply has no HTTP around it, so its markers are read directly. A status other than ok
    // ends the upload after the announcement, and the file request is never sent.
    TinyHttpServer server({"<r status=\"error\"><statusmsg>Exception : bad key</statusmsg></r>"});
    const ResultsUploader::Outcome outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage);
    EXPECT_EQ(outcome.text, "Exception : bad key");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UploadTest, FailuresAreToldAndNeverLookLikeSuccess)
{
    // Nothing listens on this port any more.
    unsigned short closedPort = 0;
    { TinyHttpServer gone({}); closedPort = gone.Port(); }
    {
        const auto outcome = ResultsUploader(LocalSettings(closedPort)).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kWarning);
        EXPECT_EQ(outcome.text, "Please connect to internet and retry.");
    }
    {
        // An ok status with no token is an error, and no file request follows it.
        TinyHttpServer server({"<r status=\"ok\"></r>"});
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    // The key is checked before any connection is made: with the server up or down, the same error
    // is given and no request arrives.
    for (const bool serverUp : {true, false}) {
        // The missing key is told whether or not the server can be reached.
        TinyHttpServer server({});
        UploadSettings settings = LocalSettings(serverUp ? server.Port() : closedPort);
        settings.accessKey.clear();
        const auto outcome = ResultsUploader(settings).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
        EXPECT_TRUE(outcome.text.Contains("(UploadAccessKey)")) << outcome.text;
        EXPECT_TRUE(server.Requests().empty());
    }
    {
        // A reply with none of the markers is an error, not a silent success.
        TinyHttpServer server({"no markers at all"});
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
    }
}

TEST_F(UploadTest, AStatusOtherThanSuccessIsToldWithItsCodeAndReason)
{
    // Whatever the body of such a reply holds, it is no answer of the upload.
    const std::string announced = "<r status=\"ok\"><token>abc</token><statusmsg>Go on</statusmsg></r>";
    const std::string received = "<r><statusmsg>Upload accepted</statusmsg></r>";
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\n";
    const struct {
        std::vector<std::string> replies;
        size_t requests;
        const char* told;
    } cases[] = {
        {{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}, 1, "The results server answered 404 Not Found"},
        {{"HTTP/1.1 301 Moved Permanently\r\nLocation: https://results.example/\r\n\r\n" + announced}, 1,
         "The results server answered 301 Moved Permanently"},
        {{ok + announced, "HTTP/1.1 500 Internal Server Error\n\n" + received}, 2,
         "The results server answered 500 Internal Server Error"},
        {{ok + announced, "HTTP/1.1 502 Bad Gateway\r\n\r\n"}, 2, "The results server answered 502 Bad Gateway"},
        {{"HTTP/1.1 503\r\n\r\n"}, 1, "The results server answered 503"},
        {{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 403 Forbidden\r\n\r\n" + announced}, 1,
         "The results server answered 403 Forbidden"},
    };
    for (const auto& c : cases) {
        TinyHttpServer server(c.replies);
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError) << c.told;
        EXPECT_EQ(outcome.text, c.told);
        EXPECT_EQ(server.Requests().size(), c.requests) << c.told;
    }
}

TEST_F(UploadTest, AReplyThatIsNotWellFormedHttpIsNeverAnAcceptance)
{
    // Every reply's body accepts; it is the HTTP around it that fails.
    const std::string announced = "<r status=\"ok\"><token>abc</token><statusmsg>Go on</statusmsg></r>";
    const std::string received = "<r><statusmsg>Upload accepted, thank you</statusmsg></r>";
    const std::string ok = HttpReply(announced);
    const std::string noStatusLine = "The results server's reply does not begin with a status line:\n";
    const std::string cutShort = "The results server closed the connection before the end of its reply";
    const std::string longReason = "HTTP/1.1  500 " + std::string(100, 'E');
    const struct {
        std::vector<std::string> replies;
        bool keepOpen;  // the server keeps the connection: only the reply's own end ends it
        size_t requests;
        wxString told;
    } cases[] = {
        {{HttpReply(announced, "HTTP/1.1  500 Internal Server Error")}, true, 1,
         noStatusLine + "\"HTTP/1.1  500 Internal Server Error\""},
        {{ok, HttpReply(received, "HTTP/1.1 500\tInternal Server Error")}, true, 2,
         noStatusLine + "\"HTTP/1.1 500\\tInternal Server Error\""},
        {{ok, HttpReply(received, "HTTP/1.1 5000 Internal Server Error")}, true, 2,
         noStatusLine + "\"HTTP/1.1 5000 Internal Server Error\""},
        {{ok, HttpReply(received, "HTTP/1.1 50 Internal Server Error")}, true, 2,
         noStatusLine + "\"HTTP/1.1 50 Internal Server Error\""},
        {{HttpReply(announced, longReason)}, true, 1,
         noStatusLine + "\"" + longReason.substr(0, 59) + wxString::FromUTF8("\xe2\x80\xa6") + "\""},
        // Closed short of the length it declares.
        {{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + announced}, false, 1, cutShort},
        {{ok, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + received}, false, 2, cutShort},
        // A reason phrase of any length shows on one line.
        {{HttpReply(announced, "HTTP/1.1 500 " + std::string(100, 'E'))}, true, 1,
         "The results server answered 500 " + std::string(59, 'E') + wxString::FromUTF8("\xe2\x80\xa6")},
    };
    for (const auto& c : cases) {
        TinyHttpServer::Manner manner;
        // Only the cut-short cases close the connection; the others keep it open, so the outcome
        // has to come from reading the status line and not from the close.
        manner.keepOpen = c.keepOpen;
        TinyHttpServer server(c.replies, manner);
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError) << c.told;
        EXPECT_EQ(outcome.text, c.told);
        EXPECT_EQ(server.Requests().size(), c.requests) << c.told;
    }
}

// A results server that answers with bytes before its status line: an error
// reply is told as an error whatever its body holds, at either request.
TEST_F(UploadTest, BytesBeforeTheStatusLineNeverMakeAnErrorReplyAnAcceptance)
{
    const std::string announced = "<r status=\"ok\"><token>abc</token><statusmsg>Go on</statusmsg></r>";
    const std::string received = "<r><statusmsg>Upload accepted, thank you</statusmsg></r>";
    const std::string error = "HTTP/1.1 500 Internal Server Error";
    const std::string answered = "The results server answered 500 Internal Server Error";
    const std::string quoted = "The results server's reply does not begin with a status line:\n"
                               "\"\\x00HTTP/1.1 500 Internal Server Error\"";
    const struct {
        std::string opening;
        std::string told;
    } openings[] = {
        {"\r\n", answered},
        {" ", answered},
        {"\t", answered},
        {"\xef\xbb\xbf", answered},
        {std::string(1, '\0'), quoted},
    };
    for (const auto& o : openings) {
        for (const bool atTheFile : {false, true}) {
            const std::string name =
                testing::PrintToString(o.opening) + (atTheFile ? " at the file" : " at the announcement");
            // Either the announcement carries the bad reply, or a good announcement leads to a
            // file request that gets it; the request count shows where the upload stopped.
            std::vector<std::string> replies{o.opening + HttpReply(announced, error)};
            if (atTheFile)
                replies = {HttpReply(announced), o.opening + HttpReply(received, error)};
            TinyHttpServer server(replies);
            const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
            EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError) << name;
            EXPECT_EQ(outcome.text, o.told) << name;
            EXPECT_EQ(server.Requests().size(), atTheFile ? 2u : 1u) << name;
        }
    }

    // Passed over, they leave an accepting reply its acceptance.
    TinyHttpServer good({"\r\n" + HttpReply(announced), "\xef\xbb\xbf\n" + HttpReply(received)});
    const auto outcome = ResultsUploader(LocalSettings(good.Port())).Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage) << outcome.text;
    EXPECT_EQ(outcome.text, "Upload accepted, thank you");
    ASSERT_EQ(good.Requests().size(), 2u);
    EXPECT_EQ(Body(good.Requests()[1]), "token=abc&file=" + upload::UrlEncode(file_));

    // An announcement whose chunks do not read accepts nothing, and no file follows it.
    const std::string chunked = "\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // "zz" is not a chunk size. A size of 4 followed by a longer body leaves no CR LF after four
    // bytes. Both are refused as malformed, so the token in the body is never used.
    for (const std::string& chunks : {"zz\r\n" + announced + "\r\n0\r\n\r\n",
                                      "4\r\n" + announced + "\r\n0\r\n\r\n"}) {
        TinyHttpServer server({chunked + chunks, HttpReply(received)});
        const auto refused = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(refused.kind, ResultsUploader::Outcome::kError) << chunks;
        EXPECT_EQ(refused.text, "The results server's reply is not well-formed HTTP") << chunks;
        EXPECT_EQ(server.Requests().size(), 1u) << chunks;
    }
}

TEST_F(UploadTest, AServerThatNeverAnswersGetsTheTimeOut)
{
    {
        // Nor one that declares more than it sends and keeps the connection.
        TinyHttpServer::Manner manner;
        manner.keepOpen = true;
        // The reply declares 500 bytes, sends a few and keeps the connection, so the reply never
        // becomes whole and only the one-second time-out can end it.
        TinyHttpServer short_({"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<r status=\"ok\">"}, manner);
        UploadSettings settings = LocalSettings(short_.Port());
        settings.timeoutSeconds = 1;
        const auto outcome = ResultsUploader(settings).Upload(file_);
        // The text names the time-out in seconds along with its registry value name.
        EXPECT_EQ(outcome.text, "The results server did not answer within 1 s (UploadTimeout)");
    }

    browsertest::SilentServer server;
    UploadSettings settings = LocalSettings(server.Port());
    settings.timeoutSeconds = 1;
    const auto outcome = ResultsUploader(settings).Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
    EXPECT_EQ(outcome.text, "The results server did not answer within 1 s (UploadTimeout)");

    // Nor can one that takes no bytes hold the sending: the time-out runs
    // from the first byte sent.
    UploadConnection connection(std::chrono::seconds(1));
    ASSERT_EQ(connection.Connect("127.0.0.1", server.Port()), UploadConnection::Status::kDone);
    ::HttpReply reply;
    EXPECT_EQ(connection.Exchange(std::string(64 * 1024 * 1024, 'x'), upload::kMaxReplyBody, reply),
              UploadConnection::Status::kTimedOut);
    // Nothing was received, so the reply keeps its empty body and status 0.
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(reply.status, 0);
}

}  // namespace
