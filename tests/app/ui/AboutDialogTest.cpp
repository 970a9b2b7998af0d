// The About box: its version line in the user-interface language, and a click
// anywhere closes it.
#include "app/AboutDialog.h"
#include "core/Utils.h"
#include "platform/FakeSystem.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

namespace {

// Each pass installs a fresh fake system with the case's language before the dialog is built. The
// dialog therefore reads the language when it is constructed. The expected line for German is the
// product name, "Version", the version string and a trailing space.
TEST(AboutDialogTest, VersionLineNamesTheProductAndVersionInTheUiLanguage)
{
    struct Case {
        int language;
        const char* word;
    };
    for (const Case& c : {Case{platform::kLanguageGerman, "Version"}, Case{platform::kLanguageChinese, "版本"}}) {
        auto system = std::make_unique<platform::FakeSystem>();
        system->language = c.language;
        // InstallSystem takes the fake by unique_ptr and replaces whatever system was installed
        // before, so each pass starts from its own language.
        platform::InstallSystem(std::move(system));
        AboutDialog about(nullptr, wxID_ANY, GetProductName(), wxDefaultPosition, wxSize(682, 565), 0);
        EXPECT_EQ(about.GetVersionLine(), GetProductName() + " " + wxString::FromUTF8(c.word) + " " +
                                              GetVersionString() + " ");
    }
    // Removing the fake after the loop keeps the last case's language out of later tests.
    platform::InstallSystem(nullptr);
}

TEST(AboutDialogTest, ALeftClickClosesTheBoxAsTheButtonComesUp)
{
    // The dialog is allocated with new because it is ended with Destroy, which wxWidgets defers
    // for top-level windows. PumpFor below lets the event loop carry out that deletion before the
    // test ends.
    auto* about = new AboutDialog(nullptr, wxID_ANY, GetProductName(), wxDefaultPosition, wxSize(682, 565), 0);
    about->Show();
    // send hands a bare mouse event straight to the dialog's own handler, bypassing the pointer.
    // This lets the test choose the exact order of press and release.
    auto send = [about](wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(about);
        about->GetEventHandler()->ProcessEvent(event);
    };
    // A release whose press the box did not see is not its click.
    send(wxEVT_LEFT_UP);
    EXPECT_TRUE(about->IsShown());
    send(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(about->IsShown()) << "closed on the press, the window beneath takes the release";
    // Only a release that follows a press the box itself received counts as a click and hides it.
    send(wxEVT_LEFT_UP);
    EXPECT_FALSE(about->IsShown());
    about->Destroy();
    testsupport::PumpFor(10);
}

}  // namespace
