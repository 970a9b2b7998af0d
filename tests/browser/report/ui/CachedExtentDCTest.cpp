// Text measured through the caching drawing context against the toolkit's own.
#include "browser/report/CachedExtentDC.h"

#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/image.h>

namespace {

struct Extent {
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    bool operator==(const Extent& other) const
    {
        return width == other.width && height == other.height && descent == other.descent &&
               leading == other.leading;
    }
};

Extent Measure(const wxDC& dc, const wxString& text, const wxFont* font = nullptr)
{
    Extent extent;
    dc.GetTextExtent(text, &extent.width, &extent.height, &extent.descent, &extent.leading, font);
    return extent;
}

wxGraphicsContext* NewContext(wxImage& image)
{
    return wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromImage(image);
}

}  // namespace

// Each measurement, first or repeated, equals the toolkit's, whether the
// font comes from the context or with the call: a font that changed in size,
// weight or face between two measurements of the same text, or a changed
// scale, is never answered from the other's.
TEST(CachedExtentDCTest, MeasuresEveryTextInTheFontItIsAskedFor)
{
    wxImage cachedImage(100, 100), plainImage(100, 100);
    CachedExtentDC cached(NewContext(cachedImage));
    wxGCDC plain(NewContext(plainImage));
    const wxFont fonts[] = {
        wxFont(wxFontInfo(10).FaceName("Arial")),
        wxFont(wxFontInfo(20).FaceName("Arial")),
        wxFont(wxFontInfo(10).FaceName("Arial").Bold()),
        wxFont(wxFontInfo(10).FaceName("WenQuanYi Micro Hei")),
    };
    const wxString texts[] = {"Iteration  65", "1005", wxString::FromUTF8("电池")};
    // The same texts twice, the second time at another scale.
    for (const double scale : {1.0, 1.5}) {
        cached.SetUserScale(scale, scale);
        plain.SetUserScale(scale, scale);
        for (const wxFont& font : fonts) {
            cached.SetFont(font);
            plain.SetFont(font);
            for (const wxString& text : texts) {
                SCOPED_TRACE(font.GetNativeFontInfoDesc() + " " + text);
                EXPECT_TRUE(Measure(plain, text) == Measure(cached, text));
                EXPECT_TRUE(Measure(plain, text, &fonts[1]) == Measure(cached, text, &fonts[1]));
            }
        }
    }
    cached.SetUserScale(1, 1);
    cached.SetFont(fonts[0]);
    EXPECT_LT(Measure(cached, "1005").width, Measure(cached, "1005", &fonts[1]).width);
    EXPECT_LT(Measure(cached, "1005", &fonts[1]).width, Measure(cached, "10050", &fonts[1]).width);
}
