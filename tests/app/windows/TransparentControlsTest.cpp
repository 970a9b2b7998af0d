// The picture panel and the image button on a real window: how a button's
// pictures are blended over the panel, and how the button answers the mouse.
#include "app/ImagePanel.h"
#include "app/StaticBitmapTransparent.h"
#include "tests/app/windows/WindowDriver.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

using windowtest::ClickAt;
using windowtest::MoveTo;
using windowtest::OnScreen;
using windowtest::ScreenPixel;
using windowtest::Settle;

// Filled returns an image of the given size with every pixel set to one colour. An alpha of 0 to
// 255 adds an alpha channel filled with that one byte per pixel, width times height bytes. The
// default -1 leaves the image without alpha.
wxImage Filled(const wxSize& size, const wxColour& colour, int alpha = -1)
{
    wxImage image(size);
    image.SetRGB(wxRect(size), colour.Red(), colour.Green(), colour.Blue());
    if (alpha >= 0) {
        image.InitAlpha();
        memset(image.GetAlpha(), alpha, static_cast<size_t>(size.x) * size.y);
    }
    return image;
}

// Each case gives one button picture, where it sits on the panel, one pixel to read from the
// result, and that pixel's expected colour and alpha.
struct BlendCase {
    const char* name;
    wxColour foreground;
    int foregroundAlpha;  // -1: no alpha channel
    wxRect rectangle;     // the button in the panel
    wxPoint probe;        // a pixel of the button
    wxColour expected;
    int expectedAlpha;
};

// The 40 by 30 picture is uniform. Buttons at (5, 5) lie wholly on it. A button at (35, 25)
// overlaps it only in its top-left 5 by 5 corner. Probe (8, 8) of that button sits at (43, 33),
// beyond the picture, where black lies behind. With half-transparent blue over black, blue comes
// out as 128.
TEST(BlendOverBackgroundTest, BlendsEachPixelOverThePanelPictureOrBlackOutsideIt)
{
    const wxSize picture(40, 30);
    const wxColour background(200, 100, 50);
    const BlendCase cases[] = {
        {"opaque", wxColour(10, 20, 30), -1, wxRect(5, 5, 10, 10), wxPoint(3, 3), wxColour(10, 20, 30), 255},
        {"transparent", wxColour(10, 20, 30), 0, wxRect(5, 5, 10, 10), wxPoint(3, 3), background, 255},
        // (255 * bg * 127 + 128 * fg * 255) / 65025, truncated
        {"half", wxColour(0, 0, 255), 128, wxRect(5, 5, 10, 10), wxPoint(3, 3), wxColour(99, 49, 152), 255},
        {"outside, opaque", wxColour(10, 20, 30), 255, wxRect(35, 25, 10, 10), wxPoint(8, 8), wxColour(10, 20, 30),
         255},
        {"outside, transparent", wxColour(10, 20, 30), 0, wxRect(35, 25, 10, 10), wxPoint(8, 8), *wxBLACK, 255},
        {"outside, half", wxColour(0, 0, 255), 128, wxRect(35, 25, 10, 10), wxPoint(8, 8), wxColour(0, 0, 128), 255},
        {"inside part of a button across the edge", wxColour(10, 20, 30), 0, wxRect(35, 25, 10, 10), wxPoint(2, 2),
         background, 255},
    };
    for (const BlendCase& c : cases) {
        const wxImage foreground = Filled(c.rectangle.GetSize(), c.foreground, c.foregroundAlpha);
        // For the button at (35, 25), this gives (35, 25, 5, 5), so the background handed in
        // covers only the overlap.
        const wxRect onPicture = c.rectangle.Intersect(wxRect(picture));
        const wxImage part = Filled(onPicture.GetSize(), background);
        const wxImage blended = BlendOverBackground(foreground, part, c.rectangle, picture);
        // The result always has the button's full size, including the part hanging past the
        // picture.
        ASSERT_EQ(blended.GetSize(), c.rectangle.GetSize()) << c.name;
        const wxColour got(blended.GetRed(c.probe.x, c.probe.y), blended.GetGreen(c.probe.x, c.probe.y),
                           blended.GetBlue(c.probe.x, c.probe.y));
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.GetAsString(wxC2S_CSS_SYNTAX);
        EXPECT_EQ(blended.GetAlpha(c.probe.x, c.probe.y), c.expectedAlpha) << c.name;
    }
}

// A frame at the top left of the screen holding a picture panel with one
// image button; the button's pictures are plain colours, the panel's
// picture is grey.
class ImageButtonTest : public ::testing::Test {
protected:
    // Each picture is a distinct plain colour, so a single screen pixel shows which picture is
    // drawn.
    const wxColour kPanel{128, 128, 128};
    const wxColour kNormal{200, 0, 0};
    const wxColour kHover{0, 200, 0};
    const wxColour kPressed{0, 0, 200};
    const wxColour kDisabled{60, 60, 60};

    // The grey panel picture is saved as a PNG and loaded by the panel. The borderless frame
    // matches the panel's 300 by 200 size. The button, with id 7001, spans x 40 to 99 and y 40 to
    // 69. The pointer is parked at (250, 180), away from the button, so each test starts with the
    // normal picture.
    void SetUp() override
    {
        const wxString picture = folder_.File("panel.png");
        ASSERT_TRUE(Filled(wxSize(300, 200), kPanel).SaveFile(picture, wxBITMAP_TYPE_PNG));
        frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(0, 0), wxSize(300, 200), wxBORDER_NONE);
        panel_ = new wxImagePanel(frame_, wxID_ANY, picture, wxPoint(0, 0), wxSize(300, 200));
        button_ = new wxStaticBitmapTransparent(panel_, 7001, wxBitmap(Filled(wxSize(60, 30), kNormal)),
                                                wxPoint(40, 40));
        button_->SetHoverBitmap(wxBitmap(Filled(wxSize(60, 30), kHover)));
        button_->SetPressedBitmap(wxBitmap(Filled(wxSize(60, 30), kPressed)));
        button_->SetDisabledBitmap(wxBitmap(Filled(wxSize(60, 30), kDisabled)));
        panel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { clicks_.push_back(event.GetId()); });
        frame_->Show();
        frame_->Update();
        MoveTo(wxPoint(250, 180));
        Settle();
    }

    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        Settle();
    }

    // (30, 15) is the middle of the 60 by 30 button.
    wxPoint ButtonCentre() const { return OnScreen(*button_, wxPoint(30, 15)); }
    wxColour ButtonPixel() const { return ScreenPixel(ButtonCentre()); }

    testsupport::TempFolder folder_;
    wxFrame* frame_ = nullptr;
    wxImagePanel* panel_ = nullptr;
    wxStaticBitmapTransparent* button_ = nullptr;
    std::vector<int> clicks_;
};

// The panel shows grey where no button is. The button switches to its hover picture while the
// pointer is over it and back when the pointer leaves.
TEST_F(ImageButtonTest, ShowsItsPicturesOverThePanelAndFollowsThePointer)
{
    EXPECT_EQ(ScreenPixel(OnScreen(*panel_, wxPoint(10, 10))), kPanel);
    EXPECT_EQ(ButtonPixel(), kNormal);
    MoveTo(ButtonCentre());
    EXPECT_EQ(button_->GetState(), wxStaticBitmapTransparent::kHover);
    EXPECT_EQ(ButtonPixel(), kHover);
    MoveTo(wxPoint(250, 180));
    EXPECT_EQ(ButtonPixel(), kNormal);
}

// Each click sends one event with the button's id. On the second click the button is released but
// still under the pointer, so it shows hover.
TEST_F(ImageButtonTest, AToggleIsPressedByOneClickAndReleasedByTheNextWithAClickEach)
{
    button_->SetToggle();
    ClickAt(ButtonCentre());
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_EQ(ButtonPixel(), kPressed);
    EXPECT_EQ(clicks_, std::vector<int>({7001}));

    ClickAt(ButtonCentre());
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_EQ(button_->GetState(), wxStaticBitmapTransparent::kHover);
    EXPECT_EQ(ButtonPixel(), kHover);
    EXPECT_EQ(clicks_, std::vector<int>({7001, 7001}));

    // Pressed earlier, a toggle stays pressed when the pointer leaves.
    ClickAt(ButtonCentre());
    MoveTo(wxPoint(250, 180));
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_EQ(ButtonPixel(), kPressed);
}

// While held down, the button shows its pressed picture. The release away from it still sends the
// click, and since the pointer is now outside, it returns to normal, not hover.
TEST_F(ImageButtonTest, APlainButtonReleasedOutsideStillSendsItsClick)
{
    MoveTo(ButtonCentre());
    windowtest::PressLeft();
    EXPECT_EQ(ButtonPixel(), kPressed);
    MoveTo(wxPoint(250, 180));
    windowtest::ReleaseLeft();
    EXPECT_EQ(clicks_, std::vector<int>({7001}));
    EXPECT_EQ(button_->GetState(), wxStaticBitmapTransparent::kNormal);
    EXPECT_EQ(ButtonPixel(), kNormal);
}

TEST_F(ImageButtonTest, ADisabledButtonIgnoresThePointer)
{
    // Settle lets the repaint show the disabled picture before the screen is read.
    button_->Disable();
    Settle();
    EXPECT_EQ(ButtonPixel(), kDisabled);
    ClickAt(ButtonCentre());
    EXPECT_TRUE(clicks_.empty());
    EXPECT_TRUE(button_->IsDisabled());
    EXPECT_EQ(ButtonPixel(), kDisabled);
}

// The inner panel has no picture path, sits at (150, 60) in the outer panel and is 120 by 100.
// Point (100, 80) of it lies outside its 40 by 20 button, so it must show the outer grey.
TEST_F(ImageButtonTest, APanelWithoutPictureShowsItsParentsPictureAndButtonsBlendOverIt)
{
    auto* inner = new wxImagePanel(panel_, wxID_ANY, wxString(), wxPoint(150, 60), wxSize(120, 100));
    wxImage half = Filled(wxSize(40, 20), wxColour(0, 0, 255), 128);
    auto* button = new wxStaticBitmapTransparent(inner, wxID_ANY, wxBitmap(half), wxPoint(10, 10));
    Settle();
    EXPECT_EQ(ScreenPixel(OnScreen(*inner, wxPoint(100, 80))), kPanel);
    // (255 * 128 * 127 + 128 * 255 * 255) / 65025 = 191 blue, 63 red and green
    EXPECT_EQ(ScreenPixel(OnScreen(*button, wxPoint(20, 10))), wxColour(63, 63, 191));
}

}  // namespace
