// Hand-over of paths from a later start to the running browser.
#include "browser/HandOver.h"
#include "browser/UnixSocketPath.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/filename.h>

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
    void SetUp() override { ASSERT_TRUE(server_.Listen(folder_.Path(), kSocket)); }

    // Sends from another thread, as a later start would, while this one serves.
    bool Send(const wxString& path) { return Send(wxArrayString(1, &path), folder_.Path(), kSocket); }
    bool Send(const wxString& path, const wxString& folder, const wxString& socket)
    {
        return Send(wxArrayString(1, &path), folder, socket);
    }
    bool Send(const wxArrayString& paths, const wxString& folder, const wxString& socket)
    {
        auto sent = std::async(std::launch::async, [&] { return handover::SendTopic(folder, socket, paths, 3000); });
        testsupport::PumpUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    static constexpr const char* kSocket = "browser.socket";
    testsupport::TempFolder folder_;
    Collector collector_;
    handover::Server server_{&collector_, 12001};
};

TEST_F(HandOverServerTest, EveryPathArrivesWholeAndIsQueuedForTheApplication)
{
    struct stat info {};
    ASSERT_EQ(stat(folder_.File(kSocket).fn_str(), &info), 0);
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
    ASSERT_TRUE(Send(together, folder_.Path(), kSocket));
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
        return handover::SocketName("browser", handover::DisplayKey());
    };
    Collector zeroCollector, oneCollector;
    handover::Server zero(&zeroCollector, 12001), one(&oneCollector, 12001);
    ASSERT_TRUE(zero.Listen(folder_.Path(), socketOf(":0")));
    ASSERT_TRUE(one.Listen(folder_.Path(), socketOf(":1")));

    ASSERT_TRUE(Send("/r/zero.fdr", folder_.Path(), socketOf(":0.0")));
    ASSERT_TRUE(Send("/r/one.fdr", folder_.Path(), socketOf(":1")));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return zeroCollector.events == 1 && oneCollector.events == 1; }));
    EXPECT_EQ(zero.TakeFiles(), wxArrayString(1, "/r/zero.fdr"));
    EXPECT_EQ(one.TakeFiles(), wxArrayString(1, "/r/one.fdr"));
}

// A Unix socket's address holds at most 107 bytes of path, far less than a
// runtime folder below a long home or work folder may take: the socket is
// still a file in that folder, which a later start reaches. A name that no
// socket address can hold is refused, said, and never listened at.
TEST_F(HandOverServerTest, TheSocketIsReachedInAFolderOfAnyPathAndATooLongNameIsRefused)
{
    wxString deep = folder_.Path();
    while (deep.length() < 150)
        deep += "/a folder with a long name";
    ASSERT_TRUE(wxFileName::Mkdir(deep, 0700, wxPATH_MKDIR_FULL));
    const wxString name = handover::SocketName("Tidewell 2014 Result Browser.exe", "%3A99");
    const wxString socket = deep + "/" + name;
    ASSERT_GT(socket.utf8_string().size(), 107u);
    {
        Collector collector;
        handover::Server server(&collector, 12001);
        ASSERT_TRUE(server.Listen(deep, name));
        struct stat info {};
        ASSERT_EQ(stat(socket.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_TRUE(Send("/r/deep.fdr", deep, name));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return collector.events == 1; }));
        EXPECT_EQ(server.TakeFiles(), wxArrayString(1, "/r/deep.fdr"));
    }
    EXPECT_FALSE(wxFileName::Exists(socket)) << "the socket goes with its browser";

    const wxString tooLong(120, 'n');
    testsupport::LogCapture log;
    handover::Server refused(&collector_, 12001);
    EXPECT_FALSE(refused.Listen(folder_.Path(), tooLong));
    EXPECT_TRUE(log.Contains("Cannot listen for hand-overs at " + folder_.File(tooLong) +
                             ": its name is too long for a Unix socket"))
        << log.All();
    EXPECT_FALSE(Send("/r/lost.fdr", folder_.Path(), tooLong));
}

// The address's 108 bytes hold the path and its terminating NUL: a socket
// path of 107 bytes is bound as it is, one of 108 only through the folder's
// descriptor.
TEST_F(HandOverServerTest, APathWithNoRoomForItsEndIsReachedThroughTheFolder)
{
    // A folder of 40 bytes, long enough for the descriptor's path to be the shorter.
    wxString folder = folder_.Path();
    if (folder.utf8_string().size() < 39)
        folder += "/" + wxString(39 - folder.utf8_string().size(), 'd');
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    const size_t folderBytes = folder.utf8_string().size();
    if (folderBytes > 100)
        GTEST_SKIP() << "the temporary folder's path leaves no room: " << folder;
    for (const size_t bytes : {size_t{107}, size_t{108}}) {
        const wxString name(bytes - folderBytes - 1, 'n');
        const UnixSocketPath path(folder, name);
        ASSERT_EQ(path.Full().utf8_string().size(), bytes);
        ASSERT_TRUE(path.IsOk()) << path.Error();
        if (bytes == 107)
            EXPECT_EQ(path.Get(), path.Full().utf8_string());
        else
            EXPECT_EQ(path.Get().rfind("/proc/self/fd/", 0), 0u) << path.Get();

        Collector collector;
        handover::Server server(&collector, 12001);
        ASSERT_TRUE(server.Listen(folder, name)) << bytes;
        struct stat info {};
        ASSERT_EQ(stat(path.Full().fn_str(), &info), 0) << bytes;
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        ASSERT_TRUE(Send("/r/edge.fdr", folder, name)) << bytes;
        EXPECT_TRUE(testsupport::PumpUntil([&] { return collector.events == 1; }));
        EXPECT_EQ(server.TakeFiles(), wxArrayString(1, "/r/edge.fdr"));
    }
}

}  // namespace
