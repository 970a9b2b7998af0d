// The window of the settings program: the profile's items as check boxes, the
// saved choice, saving it, and its texts in each user-interface language.
#include "preflight/PreflightFrame.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>

namespace preflight {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// The profile has three items: one Required with a German translation, and two Optional, one
// translated into German and one into Chinese.
class PreflightFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FromUTF8 keeps the Chinese translation intact in the wxString.
        folder_.Write("Config/SystemConfig/SystemConfig.xml",
                      wxString::FromUTF8(
                          "<systemconfig><profile name=\"Tidewell 2014\">"
                          "<item><description>Fixed screen brightness</description><priority>Required</priority>"
                          "<script>Linux/screen-brightness</script>"
                          "<translation lang=\"de\">Feste Bildschirmhelligkeit</translation></item>"
                          "<item><description>Unused radios off</description><priority>Optional</priority>"
                          "<script>Linux/radios</script>"
                          "<translation lang=\"de\">Funk aus</translation></item>"
                          "<item><description>Notifications silenced</description><priority>Optional</priority>"
                          "<script>Linux/notifications</script>"
                          "<translation lang=\"zh\">关闭桌面通知</translation></item>"
                          "</profile></systemconfig>"));
    }

    // The window, destroyed with the test.
    PreflightFrame* Open()
    {
        // The frame is kept in frame_, so TearDown destroys it even when an assertion ends the
        // test early.
        frame_ = new PreflightFrame(installation_, "Tidewell 2014");
        return frame_;
    }

    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
    }

    TempFolder folder_;
    // installation_ is declared after folder_, so the folder exists before the installation is
    // built from its path.
    Installation installation_{folder_.Path()};
    PreflightFrame* frame_ = nullptr;
};

TEST_F(PreflightFrameTest, ShowsTheSavedChoiceAndSavesTheNewOne)
{
    ScopedEnv language("TIDEWELL_UI_LANGUAGE", "en");
    // Notifications are saved with a backslash and still come up checked. The removed item gets no
    // box and is gone after saving.
    folder_.Write("Config/SystemConfig/UserSavedConfig.txt", "Linux\\notifications\nLinux/removed-item\n");
    PreflightFrame* frame = Open();
    EXPECT_EQ("Tidewell 2014 Preflight", frame->GetTitle());
    const auto& boxes = frame->ItemBoxes();
    // There is one box per item, in profile order.
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Fixed screen brightness (required)", boxes[0]->GetLabel());
    EXPECT_TRUE(boxes[0]->GetValue());
    EXPECT_FALSE(boxes[0]->IsEnabled()) << "a required item cannot be left out";
    EXPECT_FALSE(boxes[1]->GetValue());
    EXPECT_TRUE(boxes[1]->IsEnabled());
    EXPECT_TRUE(boxes[2]->GetValue());

    // SetValue sends no event, so each box's click event is sent by hand for the frame's handler
    // to see. Radios go on and notifications go off.
    for (size_t index : {1, 2}) {
        boxes[index]->SetValue(!boxes[index]->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, boxes[index]->GetId());
        click.SetEventObject(boxes[index]);
        click.SetInt(boxes[index]->GetValue());
        boxes[index]->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_TRUE(frame->SaveChoice());
    // Only the required item and radios remain. The backslash notifications line and the removed
    // item are dropped.
    EXPECT_EQ("Linux/screen-brightness\nLinux/radios\n", TempFolder::Read(installation_.ChoicesFile()));
}

TEST_F(PreflightFrameTest, SpeaksTheUserInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* required;
        const char* optional;
        const char* save;
    } cases[] = {
        {"de", "Feste Bildschirmhelligkeit (erforderlich)", "Notifications silenced", "Speichern"},
        {"zh", "Fixed screen brightness（必需）", "关闭桌面通知", "保存"},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.language);
        ScopedEnv language("TIDEWELL_UI_LANGUAGE", sample.language);
        // Each case builds its own frame after setting the language variable.
        PreflightFrame frame(installation_, "Tidewell 2014");
        ASSERT_EQ(3u, frame.ItemBoxes().size());
        EXPECT_EQ(wxString::FromUTF8(sample.required), frame.ItemBoxes()[0]->GetLabel());
        EXPECT_EQ(wxString::FromUTF8(sample.optional), frame.ItemBoxes()[2]->GetLabel());
        EXPECT_EQ(wxString::FromUTF8(sample.save), frame.SaveButton()->GetLabel());
    }
}

TEST_F(PreflightFrameTest, AProfileFileThatCannotBeReadLeavesNothingToSave)
{
    // The profile is cut off before its closing tags, so it cannot be read. The frame offers no
    // boxes and no save, and the saved choice stays untouched.
    folder_.Write("Config/SystemConfig/SystemConfig.xml", "<systemconfig><profile name=\"Tidewell 2014\">");
    folder_.Write("Config/SystemConfig/UserSavedConfig.txt", "Linux/radios\n");
    PreflightFrame* frame = Open();
    EXPECT_TRUE(frame->ItemBoxes().empty());
    EXPECT_FALSE(frame->SaveButton()->IsEnabled());
    EXPECT_EQ("Linux/radios\n", TempFolder::Read(installation_.ChoicesFile()));
}

}  // namespace
}  // namespace preflight
