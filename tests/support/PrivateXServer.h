#pragma once
// An X server of the test's own (Xvfb on a free display number, 320x240 at
// 24 bits unless told otherwise), stopped again when the object goes; the
// user's display is never touched.

#include <gtest/gtest.h>
#include <wx/string.h>

#include <X11/Xlib.h>

#include <string>

#include <sys/types.h>

namespace testsupport {

class PrivateXServer {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // Starts Xvfb; Name() is empty when that is not possible here.
    PrivateXServer() : PrivateXServer(kWidth, kHeight) {}
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The DISPLAY value (":N").
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// A test suite sharing one private X server, with a client connection of the
// test's own held open for each test: the server resets its settings when its
// last client leaves, which never happens on a desktop. Skips when Xvfb
// cannot be started here.
class PrivateXServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new PrivateXServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override;
    void TearDown() override;

    // The DISPLAY value of the private server.
    wxString Name() const { return wxString(server_->Name()); }

    Display* display = nullptr;

private:
    static PrivateXServer* server_;
};

}  // namespace testsupport
