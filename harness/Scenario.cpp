/*
 * Loads, parses, rebuilds and signs scenario documents, and handles the files their security list
 * names. Load and Read fill the ConfigFile document, and Parse then copies it into the fields, the
 * three ScriptLists and the security collections, skipping entries whose bitness does not apply.
 * Serialize goes the other way: it builds a fresh document from those fields, which Save then
 * signs and writes. Every listed path goes through ResolveListedPath before any file is hashed,
 * renamed or removed. DecryptFiles and RestoreFiles are static and share no state with an
 * instance; they work only from the paths passed in and re-resolve each one.
 */
#include "harness/Scenario.h"

#include "core/Crypto.h"
#include "core/KeyFile.h"
#include "core/NumberText.h"
#include "core/Utils.h"
#include "harness/CommandLine.h"
#include "platform/Environment.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Indexes handed to GetKey: the signing key, and the pass phrase and salt used for decryption.
constexpr int kSignatureKey = 4;
constexpr int kPassPhraseKey = 2;
constexpr int kSaltKey = 3;
// Passed unchanged to Sign, CheckSig and ReadSigned, so saving and both load paths name the same
// signed element.
constexpr const char* kSignedElement = "";
// Appended to the resolved path, so <dir>/bin/x.dll is kept aside as <dir>/bin/x.dll.enc.
constexpr const char* kEncryptedSuffix = ".enc";

// Section names in the order Serialize writes them; FindSection maps each one to its list by the
// same position.
const char* const kSections[] = {"initialize", "scripts", "verify"};

// The program a command line starts, named without folder and extension.
wxString ProgramName(const wxString& command)
{
    wxArrayString args;
    wxString ignored;
    // When the command line can be split, its first argument is the program; otherwise the whole
    // line, with its environment variables expanded, is used.
    const wxString program = ExpandCommandLine(command, args, ignored) ? args[0] : ExpandEnvVars(command);
    wxString path = program;
    // Backslashes become slashes because the name is taken in Unix format, where only "/"
    // separates folders: C:\Tools\run.exe becomes C:/Tools/run.exe, and GetName gives "run".
    path.Replace("\\", "/");
    return wxFileName(path, wxPATH_UNIX).GetName();
}

fs::path ToPath(const wxString& text)
{
    return fs::path(text.utf8_string());
}

wxString FromPath(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

// Paths of the decrypted file and of the encrypted one beside it.
struct ListedFile {
    wxString plain;
    wxString encrypted;
};

bool ResolveListedFile(const wxString& listed, ListedFile& file)
{
    // A path refused by ResolveListedPath yields no ListedFile, so the callers never touch it.
    if (!Scenario::ResolveListedPath(listed, file.plain))
        return false;
    file.encrypted = file.plain + kEncryptedSuffix;
    return true;
}

void RestoreFile(const ListedFile& file)
{
    // Without the ".enc" copy there is nothing to put back (the file was never decrypted, or was
    // already restored), so a second call does nothing and leaves the plain file as it is.
    if (!wxFileName::FileExists(file.encrypted))
        return;
    // Each failure here is only logged, so the remaining files are still restored.
    if (wxFileName::FileExists(file.plain) && !wxRemoveFile(file.plain))
        wxLogWarning("%s: could not remove the decrypted file %s", "Scenario::RestoreFiles", file.plain);
    if (!wxRenameFile(file.encrypted, file.plain, true))
        wxLogWarning("%s: could not restore %s from %s", "Scenario::RestoreFiles", file.plain, file.encrypted);
}

}  // namespace

Script::Script(const wxString& command, bool concurrent, bool background)
    : command_(command), name_(ProgramName(command)), concurrent_(concurrent), background_(background)
{
}

void ScriptList::Append(std::unique_ptr<Script> script)
{
    scripts_.push_back(std::move(script));
}

Script* ScriptList::Restart()
{
    // The cursor always holds the index of the script returned last, so a walk begins with
    // Restart; a Next on an unwalked list moves to index 1.
    cursor_ = 0;
    return scripts_.empty() ? nullptr : scripts_.front().get();
}

Script* ScriptList::Next()
{
    // The cursor stops at the size: with 2 scripts, Next moves 0→1 and returns the second, then
    // 1→2 and returns none, and further calls stay at 2 and return none.
    if (cursor_ < scripts_.size())
        ++cursor_;
    return cursor_ < scripts_.size() ? scripts_[cursor_].get() : nullptr;
}

Scenario::Scenario()
{
    // Starts from a document that holds only the root element, so GetDocument is non-null before
    // any Load or Read.
    NewDocument().SetRoot(Xml2Node(*GetDocument(), kRootName));
}

bool Scenario::Load(std::string_view text, bool verify)
{
    if (!ConfigFile::LoadUtf8(text, kRootName)) {
        wxLogVerbose("%s: failed to load scenario XML", "Scenario::Load");
        return false;
    }
    // The signature is checked on the loaded document before Parse copies anything into the
    // fields; a false verify skips only this check.
    if (verify && !CheckSig(GetKey(kSignatureKey), kSignedElement)) {
        wxLogVerbose("%s: failed to validate scenario signature", "Scenario::Load");
        return false;
    }
    if (!Parse()) {
        wxLogVerbose("%s: failed to parse scenario XML", "Scenario::Load");
        return false;
    }
    return true;
}

bool Scenario::Read(const wxString& fileName, bool verify)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    // ReadSigned reports the step it stopped at; each step has its own log line, and all of them
    // make Read false.
    switch (ReadSigned(path, kRootName, kSignedElement, verify)) {
    case ReadStep::kDone:
        return true;
    case ReadStep::kMissing:
        wxLogVerbose("%s: scenario file %s does not exist", "Scenario::Read", path);
        break;
    case ReadStep::kRead:
        wxLogVerbose("%s: unable to read scenario file %s", "Scenario::Read", path);
        break;
    case ReadStep::kSignature:
        wxLogVerbose("%s: failed to validate scenario file signature", "Scenario::Read");
        break;
    case ReadStep::kParse:
        wxLogVerbose("%s: failed to parse scenario file %s", "Scenario::Read", path);
        break;
    }
    return false;
}

bool Scenario::Save(const wxString& fileName)
{
    const wxString path = ExpandFileName(fileName).GetFullPath();
    if (!Serialize()) {
        wxLogVerbose("%s: failed to serailize scenario file %s", "Scenario::Save", path);
        return false;
    }
    // The signature is computed over the document Serialize has just rebuilt, before it is
    // written, so it covers the document as saved.
    if (!Sign(GetKey(kSignatureKey), kSignedElement)) {
        wxLogVerbose("%s: failed to sign scenario file %s", "Scenario::Save", path);
        return false;
    }
    if (!ConfigFile::Save(path)) {
        wxLogVerbose("%s: failed to save scenario file %s", "Scenario::Save", path);
        return false;
    }
    return true;
}

bool Scenario::Parse()
{
    const Xml2Document* document = GetDocument();
    if (!document)
        return false;
    // Every scalar field is overwritten on each Parse from the element text; the four counts go
    // through numbertext::LeadingInt.
    name_ = document->GetNodeContent("/scenario/name");
    version_ = document->GetNodeContent("/scenario/version");
    timeout_ = numbertext::LeadingInt(document->GetNodeContent("/scenario/timeout"));
    minIters_ = numbertext::LeadingInt(document->GetNodeContent("/scenario/miniters"));
    opCount_ = numbertext::LeadingInt(document->GetNodeContent("/scenario/opcount"));
    calibration_ = numbertext::LeadingInt(document->GetNodeContent("/scenario/calibration"));

    bool result = true;
    // A bad security list is logged and makes the result false, but the scripts are still parsed;
    // a bad script list returns false at once.
    if (!ParseSecurity()) {
        wxLogWarning("%s: failed to parse security list in scenario file", "Scenario::Parse");
        result = false;
    }
    if (!ParseScripts()) {
        wxLogWarning("%s: failed to parse scripts in scenario file", "Scenario::Parse");
        return false;
    }
    return result;
}

bool Scenario::BitnessApplies(bool hasAttribute, const wxString& bitness)
{
    // With no attribute the element applies everywhere; otherwise the text must equal GetBitness()
    // exactly, so bitness="32" applies only where GetBitness() gives "32".
    return !hasAttribute || bitness == GetBitness();
}

bool Scenario::ParseSecurity()
{
    // All four collections are emptied first, so a re-parse never keeps entries from an earlier
    // document, even when it returns false below.
    encryptList_.clear();
    encryptBitness_.clear();
    hashes_.clear();
    hashBitness_.clear();
    const Xml2Document* document = GetDocument();
    if (!document || !document->GetRoot().IsValid())
        return false;
    const Xml2Node security = document->SelectNode("/scenario/security");
    for (Xml2Node child = security.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        if (!child.IsElement())
            continue;
        const bool hasBitness = child.HasAttribute("bitness");
        const wxString bitness = child.GetAttribute("bitness");
        // Entries for another bitness are dropped here and never stored, so Serialize later writes
        // only the entries that applied on this system.
        if (!BitnessApplies(hasBitness, bitness))
            continue;
        const wxString path = child.GetContent();
        // The encrypt list keeps document order and allows duplicates; hashes are keyed by path,
        // so a later hash entry for the same path replaces the earlier digest.
        if (child.GetName() == "encrypt") {
            encryptList_.push_back(path);
            if (hasBitness)
                encryptBitness_[path] = bitness;
        } else if (child.GetName() == "hash") {
            hashes_[path] = child.GetAttribute("sha");
            if (hasBitness)
                hashBitness_[path] = bitness;
        }
    }
    return true;
}

bool Scenario::ParseScripts()
{
    const Xml2Document* document = GetDocument();
    if (!document || !document->GetRoot().IsValid())
        return false;
    ParseSection("/scenario/initialize", initialize_);
    ParseSection("/scenario/scripts", scripts_);
    ParseSection("/scenario/verify", verify_);
    initialize_.Restart();
    scripts_.Restart();
    // Each list is left with its cursor on the first script, ready for GetNextScript.
    verify_.Restart();
    return true;
}

void Scenario::ParseSection(const wxString& path, ScriptList& list)
{
    // Assigning a fresh list frees the old scripts through their unique_ptrs and resets the
    // cursor.
    list = ScriptList();
    const Xml2Node section = GetDocument()->SelectNode(path);
    for (Xml2Node child = section.GetFirstChild(); child.IsValid(); child = child.GetNext()) {
        if (!child.IsElement())
            continue;
        // Only the exact text "true" turns concurrent or background on; any other value, or none,
        // means false.
        if (child.GetName() == "script") {
            list.Append(std::make_unique<Script>(child.GetContent(), child.GetAttribute("concurrent") == "true",
                                                 child.GetAttribute("background") == "true"));
        } else if (child.GetName() == "idle" && list.GetLast()) {
            list.GetLast()->SetIdleUntil(numbertext::LeadingInt(child.GetAttribute("time")));
        }
    }
}

bool Scenario::Serialize()
{
    // A new document replaces the loaded one, so anything in the file that Parse did not keep is
    // lost on Save.
    Xml2Document& document = NewDocument();
    document.SetRoot(Xml2Node(document, kRootName));
    Xml2Node root = document.GetRoot();
    if (!root.IsValid()) {
        wxLogVerbose("%s: invalid scenario document", "Scenario::Serialize");
        return false;
    }
    // If either the root check or the schema fails, Serialize stops before any child is added.
    if (root.GetName() != kRootName || !document.SetSchema(kSchemaFile)) {
        wxLogVerbose("%s: invalid scenario root node", "Scenario::Serialize");
        return false;
    }
    root = document.GetRoot();
    root.AddChild("name", name_);
    root.AddChild("version", version_);
    // With the constructor defaults, a scenario that was never loaded writes -1 here and for
    // opcount and calibration.
    root.AddChild("timeout", wxString::Format("%d", timeout_));
    root.AddChild("miniters", wxString::Format("%d", minIters_));
    root.AddChild("opcount", wxString::Format("%d", opCount_));
    root.AddChild("calibration", wxString::Format("%d", calibration_));
    if (!SerializeScripts(root)) {
        wxLogWarning("%s: failed to serialize scripts", "Scenario::Serialize");
        return false;
    }
    if (!SerializeSecurity(root)) {
        wxLogWarning("%s: failed to serialize security list", "Scenario::Serialize");
        return false;
    }
    return true;
}

bool Scenario::SerializeScripts(Xml2Node& root)
{
    for (const char* name : kSections) {
        Xml2Node section = root.AddChild(name);
        if (!section.IsValid()) {
            wxLogVerbose("%s: failed to serialize %s", "Scenario::SerializeScripts", name);
            return false;
        }
        // FindSection always finds these names, since they come from kSections itself.
        for (const auto& script : FindSection(name, "Scenario::SerializeScripts")->GetScripts()) {
            Xml2Node element = section.AddTextChild("script", script->GetCommand());
            if (script->IsBackground())
                element.AddAttribute("background", "true");
            if (script->IsConcurrent())
                element.AddAttribute("concurrent", "true");
            // An idle element follows its script only when a pause was set (>= 0), matching
            // ParseSection, which attaches it to the script before it: a pause of 1500 writes
            // <idle time="1500"/> right after that script.
            if (script->GetIdleUntil() >= 0)
                section.AddChild("idle").AddAttribute("time", wxString::Format("%ld", script->GetIdleUntil()));
        }
    }
    return true;
}

bool Scenario::SerializeSecurity(Xml2Node& root)
{
    Xml2Node security = root.AddChild("security");
    if (!security.IsValid())
        return false;
    // Hashes come out in the map's path order, not document order; encrypt entries keep their list
    // order.
    for (const auto& hash : hashes_) {
        Xml2Node element = security.AddTextChild("hash", hash.first);
        element.AddAttribute("sha", hash.second);
        const auto bitness = hashBitness_.find(hash.first);
        // Bitness is written back only for entries that had the attribute, so an entry that
        // applied everywhere still does.
        if (bitness != hashBitness_.end())
            element.AddAttribute("bitness", bitness->second);
    }
    for (const wxString& path : encryptList_) {
        Xml2Node element = security.AddTextChild("encrypt", path);
        const auto bitness = encryptBitness_.find(path);
        if (bitness != encryptBitness_.end())
            element.AddAttribute("bitness", bitness->second);
    }
    return true;
}

ScriptList* Scenario::FindSection(const wxString& section, const char* caller)
{
    if (section == kSections[0])
        return &initialize_;
    if (section == kSections[1])
        return &scripts_;
    if (section == kSections[2])
        return &verify_;
    wxLogVerbose("%s: invalid script section %s", caller, section);
    return nullptr;
}

Script* Scenario::GetNextScript(const wxString& section, bool first)
{
    ScriptList* list = FindSection(section, "Scenario::GetNextScript");
    if (!list)
        return nullptr;
    return first ? list->Restart() : list->Next();
}

int Scenario::GetScriptCount(const wxString& section) const
{
    // FindSection is not const; it only picks a member and logs, so casting away const here
    // changes no state.
    const ScriptList* list = const_cast<Scenario*>(this)->FindSection(section, "Scenario::GetScriptCount");
    return list ? static_cast<int>(list->GetCount()) : -1;
}

bool Scenario::ResolveListedPath(const wxString& listed, wxString& resolved)
{
    wxString installation;
    // Without the installation folder there is nothing to compare against, so every listed path is
    // refused.
    if (!platform::GetEnv("BENCHMARK_DIR", &installation) || installation.empty()) {
        wxLogWarning("%s: BENCHMARK_DIR is not set; the listed file %s is refused", "Scenario::ResolveListedPath",
                     listed);
        return false;
    }
    // Variables are expanded before the check, so %BENCHMARK_DIR%\bin\x.dll is judged by where it
    // actually points.
    wxString expanded = ExpandEnvVars(listed);
    expanded.Replace("\\", "/");
    std::error_code error;
    // Both sides are made absolute and canonical the same way (".." folded, links of existing
    // parts resolved), so the comparison sees real locations; an error from either step refuses
    // the path.
    const fs::path root = fs::weakly_canonical(fs::absolute(ToPath(installation), error), error);
    const fs::path file = error ? fs::path() : fs::weakly_canonical(fs::absolute(ToPath(expanded), error), error);
    const fs::path relative = error ? fs::path() : file.lexically_relative(root);
    // Refused cases: an error; an empty relative path, which lexically_relative returns when the
    // root names differ, such as another drive; "." for the installation folder itself; or a first
    // component "..". With root C:/Bench, C:/Bench/bin/x.dll gives bin/x.dll and passes, while
    // C:/Other/x.dll gives ../Other/x.dll and is refused.
    if (error || relative.empty() || relative == "." || *relative.begin() == "..") {
        wxLogWarning("%s: the listed file %s does not lie below the installation folder %s; it is refused",
                     "Scenario::ResolveListedPath", listed, installation);
        return false;
    }
    // The canonical form is returned, not the listed text, so callers act on the very path that
    // was checked.
    resolved = FromPath(file);
    return true;
}

bool Scenario::CheckIntegrity() const
{
    for (const auto& hash : hashes_) {
        // An empty expected digest means the file is not compared.
        if (hash.second.empty())
            continue;
        wxString path;
        wxString digest;
        // The first unresolvable path, unreadable file or differing digest ends the check; the
        // comparison is exact, letter case included.
        if (!ResolveListedPath(hash.first, path) || !FileSha1(path, digest) || digest.length() != hash.second.length() ||
            digest != hash.second) {
            wxLogVerbose("%s: digest of %s does not match", "Scenario::CheckIntegrity", hash.first);
            return false;
        }
    }
    return true;
}

bool Scenario::DecryptFiles(const wxArrayString& paths)
{
    // Holds the listed paths whose original has been moved aside; a failure restores just these,
    // re-resolving each one.
    wxArrayString touched;
    for (const wxString& path : paths) {
        ListedFile file;
        if (!ResolveListedFile(path, file)) {
            RestoreFiles(touched);
            return false;
        }
        // A ".enc" left by an earlier run is taken as the original, so the file at the plain name
        // is not moved and becomes the decryption target; the rename itself refuses to overwrite.
        if (!wxFileName::FileExists(file.encrypted) && !wxRenameFile(file.plain, file.encrypted, false)) {
            wxLogWarning("%s: could not move %s aside for decryption", "Scenario::DecryptFiles", file.plain);
            RestoreFiles(touched);
            return false;
        }
        // The path is recorded before decrypting, so a failed decryption still gets its original
        // back.
        touched.push_back(path);
        if (!DecryptFile(file.encrypted, file.plain, GetKey(kPassPhraseKey), GetKey(kSaltKey))) {
            wxLogWarning("%s: could not decrypt %s", "Scenario::DecryptFiles", file.plain);
            // A partly written output is removed before the rollback.
            if (wxFileName::FileExists(file.plain))
                wxRemoveFile(file.plain);
            RestoreFiles(touched);
            return false;
        }
    }
    return true;
}

bool Scenario::RestoreFiles(const wxArrayString& paths)
{
    // Paths that cannot be resolved are skipped (ResolveListedPath logs them), and restore
    // failures are only logged, so the result is always true.
    for (const wxString& path : paths) {
        ListedFile file;
        if (ResolveListedFile(path, file))
            RestoreFile(file);
    }
    return true;
}
