#include "browser/report/CachedExtentDC.h"

#include <wx/dcgraph.h>

#include <string>
#include <unordered_map>

namespace {

class CachedExtentDCImpl : public wxGCDCImpl {
public:
    CachedExtentDCImpl(wxDC* owner, wxGraphicsContext* context) : wxGCDCImpl(owner, context) {}

    void DoGetTextExtent(const wxString& text, wxCoord* width, wxCoord* height, wxCoord* descent,
                         wxCoord* externalLeading, const wxFont* font) const override
    {
        const wxFont& measured = font ? *font : m_font;
        if (!measured.IsOk()) {
            wxGCDCImpl::DoGetTextExtent(text, width, height, descent, externalLeading, font);
            return;
        }
        if (m_scaleX != scaleX_ || m_scaleY != scaleY_) {
            extents_.clear();
            scaleX_ = m_scaleX;
            scaleY_ = m_scaleY;
        }
        // Describing a font takes longer than finding a measurement: the
        // description of the font measured last is kept with a reference to
        // it, which keeps its data from changing or being reused.
        if (!measured.IsSameAs(describedFont_)) {
            describedFont_ = measured;
            description_ = measured.GetNativeFontInfoDesc().ToStdWstring();
        }
        // The description holds no control characters: the key is unique.
        std::wstring key = description_;
        key += L'\x1f';
        key += text.ToStdWstring();
        auto found = extents_.find(key);
        if (found == extents_.end()) {
            Extent extent;
            wxGCDCImpl::DoGetTextExtent(text, &extent.width, &extent.height, &extent.descent,
                                        &extent.externalLeading, font);
            found = extents_.emplace(std::move(key), extent).first;
        }
        const Extent& extent = found->second;
        if (width)
            *width = extent.width;
        if (height)
            *height = extent.height;
        if (descent)
            *descent = extent.descent;
        if (externalLeading)
            *externalLeading = extent.externalLeading;
    }

private:
    struct Extent {
        wxCoord width = 0;
        wxCoord height = 0;
        wxCoord descent = 0;
        wxCoord externalLeading = 0;
    };
    // The measurements, by font and text, at the scale they were taken at.
    mutable std::unordered_map<std::wstring, Extent> extents_;
    mutable double scaleX_ = 1;
    mutable double scaleY_ = 1;
    mutable wxFont describedFont_;
    mutable std::wstring description_;
};

}  // namespace

CachedExtentDC::CachedExtentDC(wxGraphicsContext* context) : wxDC(new CachedExtentDCImpl(this, context))
{
}
