#pragma once
// Protects a PDF with AES-128 (security revision 4): no password to open it,
// printing and copying allowed, everything else only with the owner password.

#include <wx/string.h>

#include <string>

// Writes the protected form of the PDF to the path, replacing a former file
// only when the whole new one is on disk. False, with the error logged, when
// the PDF cannot be read or the file cannot be written.
bool WriteProtectedPdf(const std::string& pdf, const wxString& ownerPassword, const wxString& path);
