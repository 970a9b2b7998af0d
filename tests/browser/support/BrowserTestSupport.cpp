/*
 * Supplies the browser tests' fixture and two servers on the loopback address. BrowserTest puts a
 * fake elevated system and a file-backed registry over the installation fixture, and takes them
 * away again in reverse order. Its helpers write signed result files and break their signatures.
 * TinyHttpServer serves one connection at a time on its own thread: Serve accepts a connection,
 * and Answer reads the whole request and sends the next scripted reply. Both threads share their
 * state under lock_. SilentServer only listens, and closes its socket when holdFor passes or its
 * destructor signals stop_.
 */
#include "tests/browser/support/BrowserTestSupport.h"

#include "controller/ResultsFile.h"
#include "platform/FakeSystem.h"
#include "platform/FileRegistry.h"
#include "tests/support/TempFolder.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace browsertest {

void BrowserTest::SetUp()
{
    InstallationTest::SetUp();
    // An elevated administrator, who keeps the last file opened.
    auto system = std::make_unique<platform::FakeSystem>();
    system->elevated = true;
    platform::InstallSystem(std::move(system));
    // The registry's file and autostart folder lie inside the test installation, so each test
    // starts with an empty registry.
    platform::InstallRegistry(std::make_unique<platform::FileRegistry>(Path("registry.ini"), Path("autostart")));
}

void BrowserTest::TearDown()
{
    // Removed in the reverse order of SetUp, before the installation fixture goes.
    platform::InstallRegistry(nullptr);
    platform::InstallSystem(nullptr);
    InstallationTest::TearDown();
}

wxString BrowserTest::WriteResults(const wxString& relative, const wxString& project, const wxString& benchmark,
                                   const wxString& sysinfo, const std::function<void(ResultsFile&)>& change)
{
    ResultsFile results;
    results.SetBenchmark(benchmark);
    results.SetVersion("1.5.3.72");
    results.SetBitness("64");
    results.SetProjectName(project);
    results.SetIterationCount(1);
    results.SetScenarioSelected("office");
    results.SetSysInfo(sysinfo);
    // Runs after the defaults, so it can override any of them before Save signs the file.
    if (change)
        change(results);
    const wxString path = Path(relative);
    // Makes missing parent folders, so a path such as "Results/Lab.fdr" needs no folder made
    // beforehand.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(results.Save(path)) << path;
    return path;
}

wxString BrowserTest::CopyInstallationIntoAFolderNamedInAnyLanguage()
{
    const wxString folder = wxString::FromUTF8("Prüfstand 下载/benchmark/");
    EXPECT_TRUE(wxFileName::Mkdir(Path(folder + "Config/Schema"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (const char* file : {"Config/keys", "Config/Schema/Results.xsd", "Config/Schema/Types.xsd"})
        EXPECT_TRUE(wxCopyFile(Path(file), Path(folder + file))) << file;
    return folder;
}

void BrowserTest::Tamper(const wxString& path)
{
    std::string bytes = testsupport::TempFolder::ReadBytes(path);
    const size_t at = bytes.find("<projectname>");
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of "<projectname>", so the X becomes the name's first character: "Lab"
    // turns into "XLab", and the stored signature no longer matches.
    bytes.insert(at + 13, "X");
    ASSERT_TRUE(testsupport::TempFolder::WriteBytes(path, bytes));
}

int ListenOnLoopback(int& fd, int backlog)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so bind takes a free port, and getsockname reads it back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "the test's server cannot listen";
        return -1;
    }
    return ntohs(address.sin_port);
}

TinyHttpServer::TinyHttpServer(std::vector<std::string> replies) : TinyHttpServer(std::move(replies), Manner()) {}

TinyHttpServer::TinyHttpServer(std::vector<std::string> replies, Manner manner)
    : manner_(std::move(manner)), replies_(std::move(replies))
{
    const int port = ListenOnLoopback(listener_, 8);
    if (port < 0)
        return;
    port_ = static_cast<unsigned short>(port);
    // The thread starts only once a port is known; on failure Port() stays 0 and nothing is
    // served.
    thread_ = std::thread(&TinyHttpServer::Serve, this);
}

TinyHttpServer::~TinyHttpServer()
{
    // Serve and Answer check stop_ after every poll of at most 50 ms, so join returns soon after.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

std::vector<std::string> TinyHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

void TinyHttpServer::Serve()
{
    // The server lives no longer than a test may take.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        pollfd entry{listener_, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0)
            continue;
        // Connections are handled one after another; later ones wait in the backlog of 8.
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        if (manner_.keepOpen)
            AwaitClose(connection);
        close(connection);
    }
}

void TinyHttpServer::Answer(int connection)
{
    std::string request;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t wanted = std::string::npos;
    // wanted stays npos until both the header end and Content-Length are seen. Without them,
    // reading stops only when the client closes, 5 s pass or stop_ is set. Example: headers ending
    // at 96 with Content-Length 20 give wanted = 96 + 4 + 20 = 120.
    while (request.size() < wanted && std::chrono::steady_clock::now() < end && !stop_) {
        pollfd entry{connection, POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0)
            continue;
        char buffer[65536];
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        request.append(buffer, static_cast<size_t>(count));
        const size_t headerEnd = request.find("\r\n\r\n");
        const size_t length = request.find("Content-Length: ");
        if (headerEnd != std::string::npos && length != std::string::npos)
            wanted = headerEnd + 4 + std::stoul(request.substr(length + 16));
    }
    if (request.empty())
        return;
    std::string reply;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
        // first is true only for the first request answered, even when no replies were scripted.
        first = nextReply_ == 0;
        if (nextReply_ < replies_.size())
            reply = replies_[nextReply_++];
    }
    const size_t headersEnd = reply.find("\r\n\r\n");
    if (first && manner_.beforeFirstBody && headersEnd != std::string::npos) {
        Send(connection, reply.substr(0, headersEnd + 4));
        manner_.beforeFirstBody();
        Send(connection, reply.substr(headersEnd + 4));
        return;
    }
    Send(connection, reply);
}

void TinyHttpServer::Send(int connection, const std::string& bytes)
{
    // MSG_NOSIGNAL turns a peer that has closed into an error return instead of SIGPIPE; the
    // result is ignored.
    send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void TinyHttpServer::AwaitClose(int connection)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        pollfd entry{connection, POLLIN, 0};
        // A readable socket whose recv returns 0 or less has been closed by the client or has
        // failed.
        if (poll(&entry, 1, 50) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

SilentServer::SilentServer(std::chrono::seconds holdFor)
{
    const int port = ListenOnLoopback(listener_, 8);
    if (port < 0)
        return;
    port_ = static_cast<unsigned short>(port);
    thread_ = std::thread([this, holdFor] {
        std::unique_lock<std::mutex> guard(lock_);
        // wait_for releases lock_ while it waits; the predicate also covers a stop requested
        // before the wait began.
        stopped_.wait_for(guard, holdFor, [this] { return stop_; });
        // Closing the listener resets the connections that were queued but never accepted.
        close(listener_);
        listener_ = -1;
    });
}

SilentServer::~SilentServer()
{
    {
        // Setting stop_ under the lock means the notification cannot fall between the thread's
        // check and its wait.
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // After the thread has run, listener_ is -1; the socket is still open here only when no thread
    // was started.
    if (listener_ >= 0)
        close(listener_);
}

}  // namespace browsertest
