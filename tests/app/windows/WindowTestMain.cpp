// Entry point of the window tests: an X server of their own with a screen
// large enough for the main window, then the windowing toolkit on it.
#include "tests/support/PrivateXServer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<testsupport::PrivateXServer> server;

// A failed toolkit assertion is a fault of the window under test: it ends
// the program loudly instead of waiting for a click on its dialog.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    fprintf(stderr, "%s:%d: %s: assertion %s failed: %s\n", static_cast<const char*>(file.utf8_str()), line,
            static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()),
            static_cast<const char*>(message.utf8_str()));
    server.reset();  // stops it: an abort runs no destructors
    std::abort();
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The build lists the tests without a display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    server = std::make_unique<testsupport::PrivateXServer>(1280, 800);
    if (server->Name().empty()) {
        fprintf(stderr, "cannot start an X server of the tests' own (is Xvfb installed?)\n");
        return 2;
    }
    setenv("DISPLAY", server->Name().c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    wxApp::SetInstance(new wxApp());
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        fprintf(stderr, "cannot initialise the windowing toolkit on %s\n", server->Name().c_str());
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    wxInitAllImageHandlers();  // as the program does at its start
    delete wxLog::SetActiveTarget(new wxLogStderr());
    return RUN_ALL_TESTS();
}
