#pragma once
// What the browser's tests share: signed result files in a test
// installation, and a results server on the loopback address that answers
// each request with the next of its scripted replies.

#include "tests/controller/ControllerTestSupport.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ResultsFile;

namespace browsertest {

// An installation with a writable registry of its own in which the user is
// an administrator.
class BrowserTest : public controllertest::InstallationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a signed result file of `benchmark` and returns its path; a
    // `sysinfo` document is stored as the file's system description.
    wxString WriteResults(const wxString& relative, const wxString& project,
                          const wxString& benchmark = "Tidewell 2014", const wxString& sysinfo = wxString(),
                          const std::function<void(ResultsFile&)>& change = nullptr);
    // Changes the project name inside a signed file without signing it again.
    void Tamper(const wxString& path);
    // The installation's keys and schemas copied into a folder named as a
    // German or Chinese desktop names folders, below the installation;
    // returns the folder's path relative to it, with a trailing separator.
    wxString CopyInstallationIntoAFolderNamedInAnyLanguage();
};

class TinyHttpServer {
public:
    // How the server answers, beyond its replies.
    struct Manner {
        // When set, the first reply goes in two pieces: up to the end of its
        // headers, then its body once this returns.
        std::function<void()> beforeFirstBody;
        // Keep each connection open after the reply until the client closes
        // it, as a server that keeps connections alive does.
        bool keepOpen = false;
    };

    // Listens on 127.0.0.1 at a free port; each request (headers and the
    // body its Content-Length announces) gets the next reply, sent in one
    // piece. Connections that send nothing are closed without a reply.
    explicit TinyHttpServer(std::vector<std::string> replies);
    TinyHttpServer(std::vector<std::string> replies, Manner manner);
    ~TinyHttpServer();
    TinyHttpServer(const TinyHttpServer&) = delete;
    TinyHttpServer& operator=(const TinyHttpServer&) = delete;

    unsigned short Port() const { return port_; }
    // The requests received so far, whole.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    void Answer(int connection);
    void Send(int connection, const std::string& bytes);
    // Until the client closes `connection`, or the test ends.
    void AwaitClose(int connection);

    int listener_ = -1;
    Manner manner_;
    unsigned short port_ = 0;
    std::vector<std::string> replies_;
    size_t nextReply_ = 0;
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A server on 127.0.0.1 that takes connections and never says a word: it
// listens and never accepts, so the system completes each connection and
// keeps what is sent until its buffers are full. After `holdFor` it stops
// listening, which resets the connections it held.
class SilentServer {
public:
    explicit SilentServer(std::chrono::seconds holdFor = std::chrono::seconds(60));
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    unsigned short Port() const { return port_; }

private:
    int listener_ = -1;
    unsigned short port_ = 0;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// A socket listening on 127.0.0.1 at a free port; its port, -1 when it failed.
int ListenOnLoopback(int& fd, int backlog);

}  // namespace browsertest
