#include "browser/report/PdfRenderer.h"

#include "browser/report/CachedExtentDC.h"
#include "browser/report/PageBreaks.h"
#include "browser/report/PdfExport.h"
#include "browser/report/PrintMarkup.h"
#include "browser/report/PrintParser.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/htmprint.h>
#include <wx/html/winpars.h>
#include <wx/image.h>
#include <wx/log.h>

#include <memory>
#include <vector>

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The body's top on the first page (below the header, the rule and one line)
// and on the others.
constexpr double kFirstBodyTop = PdfExport::kRuleY + PdfExport::kLineHeight;
constexpr double kBodyTop = PdfExport::kMargin;
constexpr double kBodyBottom = PdfExport::kPageHeight - PdfExport::kPageBreakMargin;
constexpr double kBodyWidth = PdfExport::kPageWidth - 2 * PdfExport::kMargin;

// True when the header image was drawn.
bool DrawHeader(wxDC& dc, const PdfInfo& info)
{
    wxImage image;
    const bool drawn = wxFileName::FileExists(info.headerImage) && image.LoadFile(info.headerImage);
    if (!drawn) {
        wxLogWarning("The header image %s cannot be read; the PDF goes without it", info.headerImage);
    } else {
        image.Rescale(static_cast<int>(PdfExport::kHeaderWidth), static_cast<int>(PdfExport::kHeaderHeight),
                      wxIMAGE_QUALITY_HIGH);
        dc.DrawBitmap(wxBitmap(image), wxRound(PdfExport::kMargin), wxRound(PdfExport::kMargin));
    }
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawLine(wxRound(PdfExport::kMargin), wxRound(PdfExport::kRuleY),
                wxRound(PdfExport::kPageWidth - PdfExport::kMargin), wxRound(PdfExport::kRuleY));
    return drawn;
}

void DrawFooter(wxDC& dc, const PdfInfo& info, int page, int pageCount)
{
    dc.SetFont(wxFont(wxFontInfo(10).Italic().FaceName(info.fontFace)));
    dc.SetTextForeground(wxColour(128, 128, 128));
    const wxString text = wxString::Format("Page %d / %d", page, pageCount);
    const wxSize size = dc.GetTextExtent(text);
    const double top = PdfExport::kPageHeight - PdfExport::kPageBreakMargin / 2;
    dc.DrawText(text, wxRound(PdfExport::kMargin + (kBodyWidth - size.x) / 2),
                wxRound(top + (PdfExport::kFooterHeight - size.y) / 2));
}

}  // namespace

bool PdfRenderer::Render(const wxString& markup, std::string& pdf, int& pageCount)
{
    pdf.clear();
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(AppendToString, &pdf, PdfExport::kPageWidth, PdfExport::kPageHeight));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, info_.title.utf8_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, info_.author.utf8_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, info_.creator.utf8_str());
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        wxLogError("Cannot create the PDF: %s", cairo_status_to_string(cairo_status(cr.get())));
        return false;
    }

    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxGraphicsContext* context = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
    CachedExtentDC dc(context);

    // One unit of the page is one point, for the layout and the fonts alike.
    // The markup is parsed here, not by the renderer, so that the page breaks
    // can look at its boxes.
    const double fontScale = 72.0 / dc.GetPPI().y;
    wxFileSystem files;
    PrintParser parser;
    parser.SetDC(&dc, 1.0, fontScale);
    parser.SetFonts(info_.fontFace, wxString(), kPrintFontSizes);
    parser.SetFS(&files);
    std::unique_ptr<wxHtmlContainerCell> cells(static_cast<wxHtmlContainerCell*>(parser.Parse(markup)));
    wxHtmlDCRenderer html;
    html.SetDC(&dc, 1.0, fontScale);
    html.SetFonts(info_.fontFace, wxString(), kPrintFontSizes);
    html.SetSize(wxRound(kBodyWidth), wxRound(kBodyBottom - kFirstBodyTop));
    html.SetHtmlCell(*cells);

    // Page breaks first, for the page count of the footers. The first page's
    // body is shorter: the header takes its top. Each later page begins at
    // the first thing that shows after the break.
    // A page that holds only blank lines is left out: the padding that keeps
    // a table off a page may end up alone on one.
    std::vector<std::pair<int, int>> pages;
    for (int top = 0;;) {
        const int proposed = html.FindNextPageBreak(top);
        if (proposed == wxNOT_FOUND)
            break;
        const int end = PageBreaks::Choose(*cells, proposed, top, wxRound(kBodyBottom - kBodyTop));
        if (pages.empty() || !PageBreaks::IsBlank(*cells, top, end))
            pages.emplace_back(top, end);
        html.SetSize(wxRound(kBodyWidth), wxRound(kBodyBottom - kBodyTop));
        top = PageBreaks::NextPageTop(*cells, end);
    }
    pageCount = std::max(1, static_cast<int>(pages.size()));

    for (int page = 1; page <= pageCount; ++page) {
        // A white page first: the PDF surface merges the area each drawing
        // covers into the page's drawn area, which costs little once the
        // whole page is drawn and a lot, rectangle by rectangle, for the
        // borders of a long table's cells.
        cairo_save(cr.get());
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
        if (page == 1)
            headerDrawn_ = DrawHeader(dc, info_);
        if (page <= static_cast<int>(pages.size())) {
            const double top = page == 1 ? kFirstBodyTop : kBodyTop;
            html.SetSize(wxRound(kBodyWidth), wxRound(kBodyBottom - top));
            html.Render(wxRound(PdfExport::kMargin), wxRound(top), pages[page - 1].first, pages[page - 1].second);
            // The renderer leaves its clip behind, which would hide the footer
            // and every later page.
            context->ResetClip();
        }
        DrawFooter(dc, info_, page, pageCount);
        dc.GetGraphicsContext()->Flush();
        cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        wxLogError("Cannot create the PDF: %s", cairo_status_to_string(status));
        return false;
    }
    return true;
}
