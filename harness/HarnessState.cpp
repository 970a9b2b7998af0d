/*
 * Keeps a signed XML list of decrypted files so that a later start can restore them. The
 * constructor makes an empty "state" root, AddEncrypted appends one "encrypt" element per path,
 * and Save signs the document before writing it. Read turns each failing ReadSigned step into a
 * verbose message and false. CleanUpAtStart reads an existing state file with verification and
 * hands its entries to the caller's restore callback, deleting the file only after that succeeds.
 */
#include "harness/HarnessState.h"

#include "core/KeyFile.h"
#include "core/Utils.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr int kSignatureKey = 4;
constexpr const char* kRoot = "state";
constexpr const char* kEntry = "encrypt";

}  // namespace

HarnessState::HarnessState()
{
    Xml2Document& document = NewDocument();
    document.SetRoot(Xml2Node(document, kRoot));
}

void HarnessState::AddEncrypted(const wxArrayString& paths)
{
    // Without a document or a valid root the paths are dropped without any message.
    Xml2Node root = GetDocument() ? GetDocument()->GetRoot() : Xml2Node();
    if (!root.IsValid())
        return;
    for (const wxString& path : paths)
        root.AddChild(kEntry, path);
}

bool HarnessState::Save(const wxString& fileName)
{
    // Signing comes first so the signature covers every entry added before the save; when signing
    // fails nothing is written.
    if (!Sign(GetKey(kSignatureKey), wxString())) {
        wxLogVerbose("%s: failed to sign state file %s", "HarnessState::Save", fileName);
        return false;
    }
    if (!ConfigFile::Save(fileName)) {
        wxLogVerbose("%s: failed to save state file %s", "HarnessState::Save", fileName);
        return false;
    }
    return true;
}

bool HarnessState::Read(const wxString& fileName, bool verify)
{
    // kRead and kParse share one message, and only kDone returns true.
    switch (ReadSigned(ExpandFileName(fileName).GetFullPath(), kRoot, wxString(), verify)) {
    case ReadStep::kMissing:
        wxLogVerbose("%s: state file %s does not exist", "HarnessState::Read", fileName);
        return false;
    case ReadStep::kRead:
    case ReadStep::kParse:
        wxLogVerbose("%s: unable to read state file %s", "HarnessState::Read", fileName);
        return false;
    case ReadStep::kSignature:
        wxLogVerbose("%s: failed to validate state file signature", "HarnessState::Read");
        return false;
    case ReadStep::kDone:
        break;
    }
    return true;
}

wxArrayString HarnessState::Entries()
{
    wxArrayString paths;
    // Only "encrypt" elements are collected, so the signature element and any text nodes between
    // entries are skipped.
    for (Xml2Node child = GetDocument()->GetRoot().GetFirstChild(); child.IsValid(); child = child.GetNext())
        if (child.IsElement() && child.GetName() == kEntry)
            paths.push_back(child.GetContent());
    return paths;
}

bool HarnessState::CleanState(const wxString& fileName, const Restore& restore)
{
    if (!GetDocument())
        return false;
    // Restoring comes before deletion: when the callback fails, the state file stays so that the
    // next start can try again.
    if (!restore(Entries())) {
        wxLogVerbose("%s: unable to remove all encrypted files", "HarnessState::CleanState");
        return false;
    }
    const wxString path = ExpandFileName(fileName).GetFullPath();
    // A state file that is already gone counts as removed.
    if (wxFileName::FileExists(path) && !wxRemoveFile(path)) {
        wxLogVerbose("%s: unable to remove statefile: %s", "HarnessState::CleanState", path);
        return false;
    }
    return true;
}

bool HarnessState::CleanUpAtStart(const wxString& fileName, const Restore& restore)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    if (!wxFileName::FileExists(path))
        return true;
    HarnessState state;
    // Verification is required here, so the listed paths are acted on only when the file's
    // signature checks out.
    if (!state.Read(path, true)) {
        ConfigFile::MoveAside(path);
        return false;
    }
    return state.CleanState(path, restore);
}
