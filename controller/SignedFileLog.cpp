/*
 * Turns the failed step of a signed file's read or write into that file type's log line, and
 * starts a new signed document with its root and schema.
 */
#include "controller/SignedFileLog.h"

#include <wx/log.h>

namespace {

// Always false, so the reporters can return its result as their failure value.
bool Report(const wxString& line, bool asError)
{
    if (asError)
        wxLogError("%s", line);
    else
        wxLogVerbose("%s", line);
    return false;
}

}  // namespace

bool StartSignedDocument(Xml2Document& document, const wxString& rootName, const wxString& schemaFile)
{
    // The root is checked both as built and after SetRoot; the schema is set only when both hold.
    const Xml2Node root(document, rootName);
    if (!root.IsValid())
        return false;
    document.SetRoot(root);
    return document.GetRoot().IsValid() && document.SetSchema(schemaFile);
}

bool ReportRead(ConfigFile::ReadStep step, const ReadFailureTexts& texts, const wxString& where,
                const wxString& fileName, bool asError)
{
    switch (step) {
    case ConfigFile::ReadStep::kDone:
        return true;
    case ConfigFile::ReadStep::kMissing:
        return Report(wxString::Format(texts.missing, where, fileName), asError);
    case ConfigFile::ReadStep::kRead:
        return Report(wxString::Format(texts.unreadable, where, fileName), asError);
    case ConfigFile::ReadStep::kSignature:
        return Report(wxString::Format(texts.signature, where), asError);
    case ConfigFile::ReadStep::kParse:
        break;
    }
    // kParse and any value outside the enumerators fall through to the parse line, so the function
    // returns on every path.
    return Report(wxString::Format(texts.parse, where, fileName), asError);
}

bool ReportWrite(ConfigFile::WriteStep step, const WriteFailureTexts& texts, const wxString& where,
                 const wxString& fileName, bool asError)
{
    switch (step) {
    case ConfigFile::WriteStep::kDone:
        return true;
    case ConfigFile::WriteStep::kSerialize:
        return Report(wxString::Format(texts.serialize, where, fileName), asError);
    case ConfigFile::WriteStep::kSign:
        return Report(wxString::Format(texts.sign, where, fileName), asError);
    case ConfigFile::WriteStep::kSave:
        break;
    }
    // kSave and any unlisted value get the save line.
    return Report(wxString::Format(texts.save, where, fileName), asError);
}
