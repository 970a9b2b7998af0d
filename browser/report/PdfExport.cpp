/*
 * Turns a result file's report page into a protected PDF on disk. The owner password is derived
 * before any rendering, and an empty one stops the export. The page's print markup goes to
 * PdfRenderer, which returns the PDF bytes in memory. When the renderer drew the header image, a
 * link area is set over it. WriteProtectedPdf then encrypts the bytes and writes them to the
 * target path.
 */
#include "browser/report/PdfExport.h"

#include "browser/report/PdfProtection.h"
#include "browser/report/PdfRenderer.h"
#include "browser/report/PrintMarkup.h"
#include "core/Base64.h"
#include "core/Crypto.h"
#include "core/KeyFile.h"
#include "platform/Platform.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

const char* const kMakerLink = "https://www.vantreo.com/";

// The body face of the user's language: fontconfig gives a metric
// equivalent for "Arial", the Chinese face covers the Chinese labels.
wxString FontFace()
{
    return platform::System().GetUiLanguage() == platform::kLanguageChinese ? "WenQuanYi Micro Hei" : "Arial";
}

}  // namespace

wxString PdfExport::TargetPath(const wxString& target)
{
    wxFileName name(target);
    // The comparison ignores case, so "Report.PDF" keeps its name, while "report.txt" becomes
    // "report.pdf" and "report" gets ".pdf".
    if (name.GetExt().Lower() != "pdf")
        name.SetExt("pdf");
    return name.GetFullPath();
}

wxString PdfExport::TitleText(const ResultsFile& results)
{
    return wxString::Format("%s %s %s (%s)", "Vantreo", results.GetBenchmark(), results.GetVersion(),
                            results.GetBitness());
}

wxString PdfExport::OwnerPassword(const wxString& projectName)
{
    const std::vector<unsigned char> bytes = EncryptText(projectName, GetKey(2), GetKey(3));
    // An encryption that yields no bytes gives an empty password, which Export treats as failure.
    return bytes.empty() ? wxString() : Base64EncodeToString(bytes.data(), bytes.size());
}

bool PdfExport::Export(const ResultsFile& results, ReportPage& page, const wxString& target)
{
    wxBusyCursor busy;
    const wxString path = TargetPath(target);
    // Without the owner password anyone could lift the protection: no PDF then.
    const wxString ownerPassword = OwnerPassword(results.GetProjectName());
    if (ownerPassword.empty()) {
        wxLogError("Cannot protect the PDF %s: the installation's keys cannot be read", path);
        return false;
    }
    // Empty markup means the page did not parse; ToPrintMarkup has already logged that.
    const wxString markup = ToPrintMarkup(page.Build(wxColour(255, 255, 255), true));
    if (markup.empty())
        return false;

    PdfInfo info;
    info.title = TitleText(results) + " - " + results.GetProjectName() + " Results";
    info.author = info.creator = TitleText(results);
    info.fontFace = FontFace();
    info.headerImage = ReportPage::HeaderImagePath();
    std::string pdf;
    int pageCount = 0;
    PdfRenderer renderer(info);
    if (!renderer.Render(markup, pdf, pageCount))
        return false;
    std::vector<PdfLink> links;
    // The header is drawn from the top-left margin, but PDF coordinates count from the bottom.
    // With Letter's 792 points, the link spans x 28.35 to 583.35 and y 728.65 to 763.65.
    if (renderer.HeaderDrawn())
        links.push_back({kMargin, kPageHeight - kMargin - kHeaderHeight, kMargin + kHeaderWidth, kPageHeight - kMargin,
                         kMakerLink});
    return WriteProtectedPdf(pdf, ownerPassword, path, links);
}
