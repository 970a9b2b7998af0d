/*
 * Keeps one Xml2Document in document_, and every load path works the same way: it makes a fresh
 * document, parses into it, and lets Accept check the root. Accept drops the document on any
 * failure, so Sign, CheckSig, Save, Parse and Serialize then see null and fail. ReadSigned and
 * ReadSignedBytes differ only in where the bytes come from, and both end in VerifyAndParse.
 * WriteSigned runs Serialize, Sign and the base Save in that order. The key text for both
 * directions comes from GetKey(4), which rereads the key file on each call.
 */
#include "core/ConfigFile.h"

#include "core/KeyFile.h"
#include "core/Utils.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// The number passed to GetKey for both signing and verifying; both directions must use the same
// one, or a written file fails verification when it is read back.
constexpr int kSignatureKey = 4;

}  // namespace

ConfigFile::ConfigFile()
{
    // Relies on C++17 ordering: the object expression NewDocument() is evaluated before the
    // argument, so *document_ already names the new document when its root node is built.
    NewDocument().SetRoot(Xml2Node(*document_, "config"));
}

Xml2Document& ConfigFile::NewDocument()
{
    document_ = std::make_unique<Xml2Document>();
    document_->SetVersion("1.0");
    document_->SetEncoding("UTF-8");
    return *document_;
}

ConfigFile::~ConfigFile() = default;

bool ConfigFile::CheckSig(const wxString& keyText, const wxString& elementPath)
{
    if (document_ && document_->VerifySignature(keyText, elementPath))
        return true;
    wxLogVerbose("%s: config file signature failed for element %s", "ConfigFile::CheckSig", elementPath);
    return false;
}

bool ConfigFile::Sign(const wxString& keyText, const wxString& elementPath)
{
    if (document_ && document_->Sign(keyText, elementPath))
        return true;
    wxLogVerbose("%s: failed to sign config file", "ConfigFile::Sign");
    return false;
}

// Shared tail of Load, LoadUtf8, Read and ReadSignedBytes. An empty rootName accepts any root;
// "config" accepts a root named config and rejects one named result. Each rejecting branch falls
// through to the reset below, which leaves the object with no document.
bool ConfigFile::Accept(bool parsed, const wxString& rootName, const wxString& caller, const wxString& invalidMessage)
{
    if (!parsed) {
        wxLogVerbose("%s", invalidMessage);
    } else {
        const Xml2Node root = document_->GetRoot();
        if (!root.IsValid())
            wxLogVerbose("%s: invalid config file root node", caller);
        else if (!rootName.empty() && root.GetName() != rootName)
            wxLogVerbose("%s: invalid config file type", caller);
        else
            return true;
    }
    document_.reset();
    return false;
}

bool ConfigFile::Load(const wxString& text, const wxString& rootName)
{
    return LoadUtf8(text.utf8_string(), rootName);
}

bool ConfigFile::LoadUtf8(std::string_view text, const wxString& rootName)
{
    document_ = std::make_unique<Xml2Document>();
    const bool parsed = document_->LoadFromUtf8(text, true);
    return Accept(parsed, rootName, "ConfigFile::Load",
                  wxString::Format("%s: invalid config file document", "ConfigFile::Load"));
}

bool ConfigFile::Read(const wxString& fileName, const wxString& rootName)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    document_ = std::make_unique<Xml2Document>();
    const bool parsed = document_->Load(path, true);
    return Accept(parsed, rootName, "ConfigFile::Read",
                  wxString::Format("%s: invalid config file %s", "ConfigFile::Read", path));
}

bool ConfigFile::Save(const wxString& fileName)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    // Success needs a document and a positive result from Xml2Document::Save; the failure message
    // names the expanded path, not the name as given.
    if (document_ && document_->Save(path) > 0)
        return true;
    wxLogVerbose("%s: failed to save config file %s", "ConfigFile::Save", path);
    return false;
}

Xml2Document* ConfigFile::GetDocument()
{
    return document_.get();
}

// Here Parse and Serialize only report whether a document is held; file types override them with
// the real reading and filling.
bool ConfigFile::Parse()
{
    return document_ != nullptr;
}

bool ConfigFile::Serialize()
{
    return document_ != nullptr;
}

ConfigFile::ReadStep ConfigFile::ReadSigned(const wxString& fileName, const wxString& rootName,
                                            const wxString& signedPath, bool verify)
{
    if (!wxFileName::FileExists(fileName))
        return ReadStep::kMissing;
    // The base class's read, for the reason given in WriteSigned.
    return VerifyAndParse(ConfigFile::Read(fileName, rootName), signedPath, verify);
}

ConfigFile::ReadStep ConfigFile::ReadSignedBytes(std::string_view bytes, const wxString& rootName,
                                                 const wxString& signedPath, bool verify)
{
    document_ = std::make_unique<Xml2Document>();
    const bool read = Accept(document_->LoadFromFileBytes(bytes, true), rootName, "ConfigFile::Read",
                             wxString::Format("%s: invalid config file document", "ConfigFile::Read"));
    return VerifyAndParse(read, signedPath, verify);
}

// Parse is a virtual call, so a file type's own Parse runs here. With verify false the signature
// step is skipped, and an unsigned or differently signed document still reaches Parse.
ConfigFile::ReadStep ConfigFile::VerifyAndParse(bool read, const wxString& signedPath, bool verify)
{
    if (!read)
        return ReadStep::kRead;
    if (verify && !CheckSig(GetKey(kSignatureKey), signedPath))
        return ReadStep::kSignature;
    if (!Parse())
        return ReadStep::kParse;
    return ReadStep::kDone;
}

ConfigFile::WriteStep ConfigFile::WriteSigned(const wxString& fileName, const wxString& signedPath)
{
    if (!Serialize())
        return WriteStep::kSerialize;
    if (!Sign(GetKey(kSignatureKey), signedPath))
        return WriteStep::kSign;
    // The base class's save, not the virtual one: file types override Save to
    // run these very steps, and a virtual call would bring them back here.
    if (!ConfigFile::Save(fileName))
        return WriteStep::kSave;
    return WriteStep::kDone;
}

// For "a.xml" the first candidate is "a.xml.bad"; if that exists, "a.xml.bad2", then "a.xml.bad3",
// with no "bad1". wxFileName::Exists also counts folders, so a folder of that name moves the
// choice on too.
wxString ConfigFile::MoveAsideTarget(const wxString& fileName)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    wxString target = path + ".bad";
    for (int n = 2; wxFileName::Exists(target); ++n)
        target = wxString::Format("%s.bad%d", path, n);
    return target;
}

wxString ConfigFile::MoveAside(const wxString& fileName, const wxString& why)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    const wxString target = MoveAsideTarget(path);
    // Overwrite is false, so if the chosen name appears between the check and the rename, the
    // rename fails and the file stays where it is.
    if (!wxRenameFile(path, target, false)) {
        wxLogWarning("The file %s %s and could not be moved aside.", path, why);
        return wxString();
    }
    wxLogWarning("The file %s %s; it was moved to %s.", path, why, target);
    return target;
}

bool SignXmlFile(const wxString& fileName, const wxString& keyText, const wxString& elementPath,
                 const wxString& rootName)
{
    // A plain ConfigFile, so the base Read, Sign and Save run whatever the file's type; the chain
    // stops at the first false, and a failed read or sign leaves the file untouched.
    ConfigFile file;
    return file.Read(fileName, rootName) && file.Sign(keyText, elementPath) && file.Save(fileName);
}
