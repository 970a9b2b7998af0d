#pragma once
// Draws the print form of the report onto Letter pages of a PDF in memory:
// the header image and the rule on the first page, the markup through the
// HTML engine page by page, and the footer "Page n / total" on every page.
// Needs the windowing toolkit initialised (fonts and bitmaps).

#include <wx/string.h>

#include <string>

struct PdfInfo {
    wxString title;
    wxString author;
    wxString creator;
    // Face of the body and footer text.
    wxString fontFace;
    // The header image; left out with a warning when it cannot be read.
    wxString headerImage;
};

class PdfRenderer {
public:
    explicit PdfRenderer(const PdfInfo& info) : info_(info) {}

    // The PDF's bytes; false when cairo cannot make it.
    bool Render(const wxString& markup, std::string& pdf, int& pageCount);
    // Whether the header image was drawn (at the margins, kHeaderWidth by
    // kHeaderHeight), so that a link can cover it.
    bool HeaderDrawn() const { return headerDrawn_; }

private:
    const PdfInfo& info_;
    bool headerDrawn_ = false;
};
