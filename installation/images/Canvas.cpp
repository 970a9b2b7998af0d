#include "installation/images/Canvas.h"

#include <cstring>
#include <stdexcept>

namespace images {

Canvas::Canvas(int width, int height) : image_(width, height)
{
    image_.InitAlpha();
    // A new image is black; its alpha starts opaque and is cleared here.
    std::memset(image_.GetAlpha(), 0, static_cast<size_t>(width) * height);
    gc_.reset(wxGraphicsContext::Create(image_));
    if (!gc_)
        throw std::runtime_error("no graphics context for an image");
    // Without the offset, one-pixel lines fall between pixels and blur.
    gc_->EnableOffset(true);
    gc_->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc_->SetInterpolationQuality(wxINTERPOLATION_BEST);
}

wxImage Canvas::TakeImage()
{
    gc_.reset();  // the context writes its surface back into the image when it goes
    return image_;
}

}  // namespace images
