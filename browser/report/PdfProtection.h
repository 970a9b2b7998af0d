#pragma once
// Protects a PDF with AES-128 (security revision 4): no password to open it,
// printing and copying allowed, everything else only with the owner password.
// Links of the first page are added here, as plain link annotations: the
// drawing library's own links leave a reference to an object it never writes.

#include <wx/string.h>

#include <string>
#include <vector>

// A link area of the first page, in PDF coordinates (points from the
// bottom left), and where it leads.
struct PdfLink {
    double left, bottom, right, top;
    std::string uri;
};

// Writes the protected form of the PDF to the path, replacing a former file
// only when the whole new one is on disk. False, with the error logged, when
// the PDF cannot be read or the file cannot be written.
bool WriteProtectedPdf(const std::string& pdf, const wxString& ownerPassword, const wxString& path,
                       const std::vector<PdfLink>& links = {});
