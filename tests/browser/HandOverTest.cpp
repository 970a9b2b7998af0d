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

TEST(HandOverTest, RelativePathsAreTakenAgainstTheCallersFolder)
{
    struct Case {
        const char* given;
        const char* absolute;
    };
    const Case cases[] = {
        {"MC.fdr", "/home/u/runs/MC.fdr"},
        {"./R&D 1/R&D.fdr", "/home/u/runs/R&D 1/R&D.fdr"},
        {"../$HOME/a.fdr", "/home/u/$HOME/a.fdr"},
        {"~x/a.fdr", "/home/u/runs/~x/a.fdr"},
        {"/r/./b/../c.fdr", "/r/c.fdr"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handover::AbsolutePath(c.given, "/home/u/runs"), c.absolute) << c.given;
}

TEST(HandOverTest, EachDisplayHasItsOwnSocketAndLock)
{
    struct Case {
        const char* wayland;
        const char* display;
        const char* key;
    };
    const Case cases[] = {
        {nullptr, ":0", ":0"},
        {nullptr, ":0.1", ":0"},
        {nullptr, "host.lan:12.0", "host.lan:12"},
        {nullptr, "/tmp/launch/org:0", "%2Ftmp%2Flaunch%2Forg:0"},
        {"wayland-1", ":0", "wayland-1"},
        {nullptr, nullptr, "none"},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnv wayland("WAYLAND_DISPLAY");
        testsupport::ScopedEnv display("DISPLAY");
        if (c.wayland)
            wayland.Set(c.wayland);
        if (c.display)
            display.Set(c.display);
        wxString expected = c.key;
        expected.Replace(":", "%3A");
        EXPECT_EQ(handover::DisplayKey(), expected) << c.display;
    }
    EXPECT_NE(handover::SocketName("B", "%3A0"), handover::SocketName("B", "%3A1"));
    EXPECT_NE(handover::LockName("B", "%3A0"), handover::LockName("B", "%3A1"));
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
    bool Send(const wxString& path) { return Send(wxArrayString(1, &path), socket_); }
    bool Send(const wxString& path, const wxString& socket) { return Send(wxArrayString(1, &path), socket); }
    bool Send(const wxArrayString& paths, const wxString& socket)
    {
        auto sent = std::async(std::launch::async, [&] { return handover::SendTopic(socket, paths, 3000); });
        testsupport::PumpUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    testsupport::TempFolder folder_;
    wxString socket_ = folder_.File("browser.socket");
    Collector collector_;
    handover::Server server_{&collector_, 12001};
};

TEST_F(HandOverServerTest, EveryPathArrivesWholeAndIsQueuedForTheApplication)
{
    struct stat info {};
    ASSERT_EQ(stat(socket_.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::vector<wxString> paths = {
        "/r/R&D 1/R&D.fdr",
        "/r/$PROJECT$/a$b.fdr",
        "/r/with  two spaces /x.fdr",
        "/r/\"quoted\" 'single'.fdr",
        wxString::FromUTF8("/r/zwei \xc3\xa4/\xe6\xb5\x8b\xe8\xaf\x95.fdr"),
        "/r/a.fdr&/r/b.fdr",
        "relative/as given.fdr",
    };
    for (const wxString& path : paths)
        ASSERT_TRUE(Send(path)) << path;
    // The files are taken only when the queued events are handled.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return collector_.events == static_cast<int>(paths.size()); }));
    wxArrayString files = server_.TakeFiles();
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()), paths);
    EXPECT_TRUE(server_.TakeFiles().empty());

    // The paths of one start arrive together, in their order.
    wxArrayString together;
    for (const wxString& path : paths)
        together.Add(path);
    ASSERT_TRUE(Send(together, socket_));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return collector_.events == static_cast<int>(paths.size()) + 1; }));
    files = server_.TakeFiles();
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()), paths);
}

TEST_F(HandOverServerTest, BrowsersOnTwoDisplaysEachKeepTheirOwnFiles)
{
    // Two browsers run side by side, on displays :0 and :1; a later start
    // sends to the socket of the display it runs on.
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY");
    testsupport::ScopedEnv display("DISPLAY");
    auto socketOf = [&](const char* name) {
        display.Set(name);
        return folder_.Path() + "/" + handover::SocketName("browser", handover::DisplayKey());
    };
    Collector zeroCollector, oneCollector;
    handover::Server zero(&zeroCollector, 12001), one(&oneCollector, 12001);
    ASSERT_TRUE(zero.Listen(socketOf(":0")));
    ASSERT_TRUE(one.Listen(socketOf(":1")));

    ASSERT_TRUE(Send("/r/zero.fdr", socketOf(":0.0")));
    ASSERT_TRUE(Send("/r/one.fdr", socketOf(":1")));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return zeroCollector.events == 1 && oneCollector.events == 1; }));
    EXPECT_EQ(zero.TakeFiles(), wxArrayString(1, "/r/zero.fdr"));
    EXPECT_EQ(one.TakeFiles(), wxArrayString(1, "/r/one.fdr"));
}

}  // namespace
