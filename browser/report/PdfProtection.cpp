#include "browser/report/PdfProtection.h"

#include "platform/AtomicFile.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <wx/log.h>

#include <exception>

bool WriteProtectedPdf(const std::string& pdf, const wxString& ownerPassword, const wxString& path)
{
    std::shared_ptr<Buffer> protectedPdf;
    try {
        QPDF document;
        document.processMemoryFile("report", pdf.data(), pdf.size());
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Print (in full quality) and copy; no assembling, annotating, form
        // filling or other changes.
        writer.setR4EncryptionParametersInsecure("", ownerPassword.utf8_str(), false, true, false, false, false,
                                                 false, qpdf_r3p_full, true, true);
        writer.setMinimumPDFVersion("1.6");
        writer.write();
        protectedPdf = writer.getBufferSharedPointer();
    } catch (const std::exception& error) {
        wxLogError("Cannot protect the PDF for %s: %s", path, wxString::FromUTF8(error.what()));
        return false;
    }
    platform::AtomicFile file(path);
    if (!file.IsOpen() || !file.Write(protectedPdf->getBuffer(), protectedPdf->getSize()) || !file.Commit()) {
        wxLogError("Cannot write the PDF %s: %s", path, file.Error());
        return false;
    }
    return true;
}
