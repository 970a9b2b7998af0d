// Test entry point: every test program runs inside a console wxWidgets
// application so that events, timers, threads and sockets behave as in the
// programs themselves.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxAppConsole());
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        fprintf(stderr, "cannot initialise wxWidgets\n");
        return 2;
    }
    // Log records go to stderr instead of message boxes; tests that check
    // log output install their own target.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    return RUN_ALL_TESTS();
}
