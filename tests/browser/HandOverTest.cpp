// Hand-over of paths from a later start to the running browser.
#include "browser/HandOver.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <sys/stat.h>

#include <future>

namespace {

TEST(HandOverTest, TopicsSplitAtEverySeparator)
{
    struct Case {
        const char* topic;
        std::vector<wxString> pieces;
    };
    const Case cases[] = {
        {"/a.fdr", {"/a.fdr"}},
        {"/a.fdr$/b.fdr&/c.fdr", {"/a.fdr", "/b.fdr", "/c.fdr"}},
        {"/a.fdr$$/b.fdr", {"/a.fdr", "", "/b.fdr"}},
        {"/a.fdr$", {"/a.fdr"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const wxArrayString pieces = handover::SplitTopic(c.topic);
        EXPECT_EQ(std::vector<wxString>(pieces.begin(), pieces.end()), c.pieces) << c.topic;
    }
}

TEST(HandOverTest, RuntimeFolderIsTheUsersPrivateFolder)
{
    testsupport::TempFolder folder;
    chmod(folder.Path().fn_str(), 0700);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());
    EXPECT_EQ(handover::RuntimeFolder(), folder.Path());
    // A folder others may enter is not used for the socket.
    chmod(folder.Path().fn_str(), 0755);
    EXPECT_NE(handover::RuntimeFolder(), folder.Path());
}

class Collector : public wxEvtHandler {
public:
    Collector() { Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++events; }, 12001); }
    int events = 0;
};

class HandOverServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Listen(socket_)); }

    // Sends from another thread, as a later start would, while this one serves.
    bool Send(const wxString& topic)
    {
        auto sent = std::async(std::launch::async, [&] { return handover::SendTopic(socket_, topic, 3000); });
        testsupport::PumpUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    testsupport::TempFolder folder_;
    wxString socket_ = folder_.File("browser.socket");
    Collector collector_;
    handover::Server server_{&collector_, 12001};
};

TEST_F(HandOverServerTest, EachTopicQueuesItsPathsForTheApplication)
{
    struct stat info {};
    ASSERT_EQ(stat(socket_.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(Send("/r/one.fdr"));
    ASSERT_TRUE(Send(wxString::FromUTF8("/r/zwei \xc3\xa4.fdr$/r/three.fdr")));
    // The files are taken only when the queued events are handled.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return collector_.events == 2; }));
    const wxArrayString files = server_.TakeFiles();
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()),
              (std::vector<wxString>{"/r/one.fdr", wxString::FromUTF8("/r/zwei \xc3\xa4.fdr"), "/r/three.fdr"}));
    EXPECT_TRUE(server_.TakeFiles().empty());
}

TEST_F(HandOverServerTest, NoListenerOrAnOversizedTopicIsAFailure)
{
    EXPECT_FALSE(handover::SendTopic(folder_.File("nobody.socket"), "/r/a.fdr", 500));
    EXPECT_FALSE(Send(wxString('x', handover::kMaxTopic + 1)));
    // A stale socket file of a browser that is gone is replaced.
    handover::Server second(&collector_, 12001);
    EXPECT_TRUE(second.Listen(folder_.File("browser.socket")));
}

}  // namespace
