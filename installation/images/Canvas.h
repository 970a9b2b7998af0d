#pragma once
// One picture being drawn: an RGBA image with a graphics context on it. It
// needs no display, so the build can draw every picture headless.

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>

#include <memory>

namespace images {

class Canvas {
public:
    // A transparent width x height picture.
    Canvas(int width, int height);

    wxGraphicsContext& Gc() { return *gc_; }
    int Width() const { return image_.GetWidth(); }
    int Height() const { return image_.GetHeight(); }

    // Ends the drawing and gives the picture; the canvas is spent.
    wxImage TakeImage();

private:
    wxImage image_;
    std::unique_ptr<wxGraphicsContext> gc_;
};

}  // namespace images
