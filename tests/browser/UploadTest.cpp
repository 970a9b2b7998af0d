// The upload's requests, the reading of the replies, its settings and the
// whole exchange with a results server on the loopback address.
#include "browser/ReplyEnd.h"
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
    return request.substr(request.find("\r\n\r\n") + 4);
}

TEST(UploadRequestTest, UrlEncodeKeepsOnlyTheFourMarks)
{
    EXPECT_EQ(upload::UrlEncode("aZ9-_.~ /"), "%61%5a%39-_.~%20%2f");
    EXPECT_EQ(upload::UrlEncode(std::string("\0\xff\r\n", 4)), "%00%ff%0d%0a");
}

TEST(UploadRequestTest, AnnounceRequestIsWrittenByteForByte)
{
    const std::string request = upload::AnnounceRequest("results.example", "ab_1234", 12345);
    EXPECT_EQ(request,
              "POST /results/upload/upload.php HTTP/1.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Host: results.example\r\n"
              "Content-Length: 30\r\n"
              "\r\n"
              "api_key=ab_1234&filesize=12345");
    EXPECT_EQ(Body(request).size(), 30u);
}

TEST(UploadRequestTest, FileRequestCarriesTheTokenAndTheEncodedFile)
{
    const std::string request = upload::FileRequest("h", "abc", "x\ny");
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
    const Case cases[] = {
        {"<r status=\"ok\"><token>abc</token><statusmsg>Go on</statusmsg></r>", true, "abc", "Go on"},
        {"<r status=\"fail\"><statusmsg>Bad key</statusmsg><token>t</token></r>", false, "t", "Bad key"},
        {"<r status=ok><statusmsg>Half", false, "", ""},
        {std::string(990, ' ') + "<statusmsg>late</statusmsg>", false, "", ""},
        {"</token><token>second</token>", false, "second", ""},
    };
    for (const Case& c : cases) {
        const upload::Reply reply = upload::ParseReply(c.reply);
        EXPECT_EQ(reply.ok, c.ok) << c.reply;
        EXPECT_EQ(reply.token, c.token) << c.reply;
        EXPECT_EQ(reply.statusMsg, c.message) << c.reply;
    }
}

TEST(ReplyEndTest, AReplyIsWholeWhereItsHeadersSayAndNoSooner)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case {
        std::string reply;
        size_t wholeAt;  // the number of bytes after which it is whole; npos: only the closing tells
    };
    const std::string lengthReply = ok + "content-LENGTH:  5 \r\n\r\nabcde";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n4;x=1\r\nabcd\r\n0\r\nX-T: 1\r\n\r\n";
    const std::string noContent = "HTTP/1.1 204 No Content\r\n\r\n";
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nhi";
    const Case cases[] = {
        {lengthReply + "extra", lengthReply.size()},
        {chunked, chunked.size()},
        {interim, interim.size()},
        {ok + "Content-Length: 0\r\n\r\n", ok.size() + 21},
        {noContent, noContent.size()},
        {ok + "\r\n<statusmsg>until closed</statusmsg>", std::string::npos},
        {ok + "Content-Length: -3\r\n\r\nabc", std::string::npos},
        {ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n0\r\n\r\n", std::string::npos},
        {"<r status=\"ok\"><token>t</token></r>\r\n\r\n", std::string::npos},
    };
    for (const Case& c : cases) {
        // In one piece, and a byte at a time: whole exactly at its end.
        ReplyEnd once;
        EXPECT_EQ(once.Take(c.reply.data(), c.reply.size()), c.wholeAt != std::string::npos) << c.reply;
        ReplyEnd bytewise;
        size_t wholeAt = std::string::npos;
        for (size_t i = 0; i < c.reply.size() && wholeAt == std::string::npos; ++i) {
            if (bytewise.Take(&c.reply[i], 1))
                wholeAt = i + 1;
        }
        EXPECT_EQ(wholeAt, c.wholeAt) << c.reply;
    }
}

class UploadTest : public browsertest::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        file_ = testsupport::TempFolder::ReadBytes(WriteResults("Results/Lab.fdr", "Lab"));
    }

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
    UploadSettings settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "results.vantreo.example");
    EXPECT_EQ(settings.port, 80);
    EXPECT_TRUE(settings.accessKey.empty());

    registry.WriteString(UploadSettings::kKey, "UploadServer", " upload.site.example ");
    registry.WriteLong(UploadSettings::kKey, "UploadPort", 8080);
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "xy_0042");
    settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "upload.site.example");
    EXPECT_EQ(settings.port, 8080);
    EXPECT_EQ(settings.accessKey, "xy_0042");

    registry.WriteString(UploadSettings::kKey, "UploadServer", "a b/c");
    registry.WriteLong(UploadSettings::kKey, "UploadPort", 70000);
    registry.WriteString(UploadSettings::kKey, "UploadAccessKey", "XY_0042");
    settings = UploadSettings::Read(registry);
    EXPECT_EQ(settings.host, "results.vantreo.example");
    EXPECT_EQ(settings.port, 80);
    EXPECT_TRUE(settings.accessKey.empty());
    EXPECT_FALSE(m_log.Contains("XY_0042")) << "the key is never logged";
}

TEST_F(UploadTest, TwoRequestsSendTheTokenAndTheFileAndTheLastStatusIsShown)
{
    TinyHttpServer server({"HTTP/1.1 200 OK\r\n\r\n<r status=\"ok\"><token>abc</token></r>",
                           "HTTP/1.1 200 OK\r\n\r\n<r><statusmsg>Upload \xc3\xa4 done</statusmsg></r>"});
    const ResultsUploader::Outcome outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage);
    EXPECT_EQ(outcome.text, wxString::FromUTF8("Upload \xc3\xa4 done"));

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Body(requests[0]), "api_key=ab_1234&filesize=" + std::to_string(file_.size()));
    EXPECT_EQ(Body(requests[1]), "token=abc&file=" + upload::UrlEncode(file_));
    EXPECT_NE(requests[1].find("Host: 127.0.0.1\r\n"), std::string::npos);
}

std::string HttpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(UploadTest, AReplyWhoseBodyComesLaterIsReadWholeToItsDeclaredLength)
{
    // The server sends the first reply's headers and holds its body until the
    // browser has received them, then 0.3 s more; it keeps every connection
    // open, so only the declared length ends a reply.
    std::promise<void> headersReceived;
    std::once_flag once;
    TinyHttpServer::Manner manner;
    manner.keepOpen = true;
    manner.beforeFirstBody = [&] {
        headersReceived.get_future().wait_for(std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    TinyHttpServer server({HttpReply("<r status=\"ok\"><token>abc</token></r>"),
                           HttpReply("<r><statusmsg>Received</statusmsg></r>")},
                          manner);
    UploadSettings settings = LocalSettings(server.Port());
    settings.timeoutSeconds = 20;
    ResultsUploader uploader(settings);
    uploader.SetReceiveHook([&](size_t) { std::call_once(once, [&] { headersReceived.set_value(); }); });

    const ResultsUploader::Outcome outcome = uploader.Upload(file_);
    EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kServerMessage) << outcome.text;
    EXPECT_EQ(outcome.text, "Received");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Body(requests[1]), "token=abc&file=" + upload::UrlEncode(file_));
}

TEST_F(UploadTest, ARefusedAnnouncementShowsItsMessageAndSendsNoFile)
{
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
        TinyHttpServer server({"<r status=\"ok\"></r>"});
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
        EXPECT_EQ(server.Requests().size(), 1u);
    }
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
        TinyHttpServer server({"no markers at all"});
        const auto outcome = ResultsUploader(LocalSettings(server.Port())).Upload(file_);
        EXPECT_EQ(outcome.kind, ResultsUploader::Outcome::kError);
    }
}

TEST_F(UploadTest, AServerThatNeverAnswersGetsTheTimeOut)
{
    {
        // Nor one that declares more than it sends and keeps the connection.
        TinyHttpServer::Manner manner;
        manner.keepOpen = true;
        TinyHttpServer short_({"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<r status=\"ok\">"}, manner);
        UploadSettings settings = LocalSettings(short_.Port());
        settings.timeoutSeconds = 1;
        const auto outcome = ResultsUploader(settings).Upload(file_);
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
    std::string reply;
    EXPECT_EQ(connection.Exchange(std::string(64 * 1024 * 1024, 'x'), upload::kMaxReply, reply),
              UploadConnection::Status::kTimedOut);
    EXPECT_TRUE(reply.empty());
}

}  // namespace
