/*
 * Loads the rendered PDF bytes into qpdf in memory and adds link annotations to the first page. It
 * then writes an encrypted copy to a memory buffer. The file on disk is touched only after that
 * succeeds: any qpdf exception is logged and returns false first. The buffer goes to disk through
 * platform::AtomicFile, and an open, write or commit failure is logged with the file's error.
 */
#include "browser/report/PdfProtection.h"

#include "platform/AtomicFile.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <wx/log.h>

#include <exception>

namespace {

void AddLinks(QPDF& document, const std::vector<PdfLink>& links)
{
    // With no links, the first page's existing annotations stay untouched.
    if (links.empty())
        return;
    std::vector<QPDFObjectHandle> annotations;
    for (const PdfLink& link : links) {
        QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
        action.replaceKey("/URI", QPDFObjectHandle::newString(link.uri));
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
        // Rectangle takes lower-left x and y, then upper-right x and y, which matches PdfLink's
        // left, bottom, right, top.
        annotation.replaceKey("/Rect", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                           link.left, link.bottom, link.right, link.top)));
        // A zero border width keeps the link area invisible over the header image.
        annotation.replaceKey("/Border", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>(
                                             3, QPDFObjectHandle::newInteger(0))));
        annotation.replaceKey("/A", action);
        // Each annotation becomes an indirect object so that the page's /Annots array refers to
        // it.
        annotations.push_back(document.makeIndirectObject(annotation));
    }
    // This replaces any /Annots array the first page already had, rather than appending to it.
    QPDFPageDocumentHelper(document).getAllPages().front().getObjectHandle().replaceKey(
        "/Annots", QPDFObjectHandle::newArray(annotations));
}

}  // namespace

bool WriteProtectedPdf(const std::string& pdf, const wxString& ownerPassword, const wxString& path,
                       const std::vector<PdfLink>& links)
{
    std::shared_ptr<Buffer> protectedPdf;
    try {
        QPDF document;
        document.processMemoryFile("report", pdf.data(), pdf.size());
        AddLinks(document, links);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Print (in full quality) and copy; no assembling, annotating, form
        // filling or other changes.
        writer.setR4EncryptionParametersInsecure("", ownerPassword.utf8_str(), false, true, false, false, false,
                                                 false, qpdf_r3p_full, true, true);
        // AES encryption at security revision 4 belongs to PDF 1.6, so older output versions are
        // raised.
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
