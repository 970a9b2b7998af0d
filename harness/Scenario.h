#pragma once
// A scenario file: one workload of the benchmark.
//
// A signed XML file (root "scenario", schema "Scenario.xsd", signed over the
// root with key 4) with the scenario's name and numbers, up to three sections
// of scripts ("initialize", "scripts", "verify") with the idle pauses between
// them, and a security list: files whose SHA-1 is checked ("hash") and files
// the installation ships encrypted ("encrypt"), which are decrypted in place
// before a run and restored afterwards.
//
// Every path of the security list must lie below the installation folder
// (BENCHMARK_DIR): it is expanded, "\" read as "/", made absolute, its ".."
// and the symbolic links of its existing part resolved, and a path that then
// lies elsewhere is refused with a log line. So a scenario, or the harness
// state file that lists the decrypted files, can never make the harness
// digest, rename, overwrite or delete a file outside the installation.

#include "core/ConfigFile.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

// One command line of a section.
class Script {
public:
    Script(const wxString& command, bool concurrent, bool background);

    // The command line as written in the scenario.
    const wxString& GetCommand() const { return command_; }
    // The name of the program it starts, without folder and extension; for
    // log lines and status texts.
    const wxString& GetName() const { return name_; }
    // The next script starts together with this one.
    bool IsConcurrent() const { return concurrent_; }
    bool IsBackground() const { return background_; }
    // Milliseconds from the start of the section run until which the harness
    // idles after this script; -1 when no "idle" follows it.
    long GetIdleUntil() const { return idleUntil_; }
    void SetIdleUntil(long milliseconds) { idleUntil_ = milliseconds; }

private:
    wxString command_;
    wxString name_;
    bool concurrent_;
    bool background_;
    long idleUntil_ = -1;
};

// The scripts of one section, in order, with a cursor for walking them.
class ScriptList {
public:
    void Append(std::unique_ptr<Script> script);
    size_t GetCount() const { return scripts_.size(); }
    Script* GetLast() const { return scripts_.empty() ? nullptr : scripts_.back().get(); }
    const std::vector<std::unique_ptr<Script>>& GetScripts() const { return scripts_; }

    // The first script (the cursor moves there), or none.
    Script* Restart();
    // The script after the one returned last, or none at the end (and from
    // then on).
    Script* Next();

private:
    std::vector<std::unique_ptr<Script>> scripts_;
    size_t cursor_ = 0;
};

class Scenario : public ConfigFile {
public:
    static constexpr const char* kRootName = "scenario";
    static constexpr const char* kSchemaFile = "Scenario.xsd";

    Scenario();

    // Loads a scenario document from its text in UTF-8, checks its
    // signature when `verify` and parses it.
    bool Load(std::string_view text, bool verify);
    // The same for a file.
    bool Read(const wxString& fileName, bool verify);
    // Serialises, signs and saves (atomically) the scenario.
    bool Save(const wxString& fileName) override;

    bool Parse() override;
    bool Serialize() override;

    // The first script of a section ("initialize", "scripts" or "verify")
    // when `first`, else the next one; none at the end or for another name.
    Script* GetNextScript(const wxString& section, bool first);
    // The number of scripts of a section; -1 for another name.
    int GetScriptCount(const wxString& section) const;

    const wxString& GetName() const { return name_; }
    const wxString& GetVersion() const { return version_; }
    int GetTimeout() const { return timeout_; }
    int GetMinIters() const { return minIters_; }
    int GetOpCount() const { return opCount_; }
    int GetCalibration() const { return calibration_; }
    wxArrayString GetEncryptList() const { return encryptList_; }
    // Listed path to expected SHA-1, for the "hash" entries that apply here.
    const std::map<wxString, wxString>& GetHashes() const { return hashes_; }

    // True when every listed digest matches the file's SHA-1; entries with an
    // empty digest are not compared.
    bool CheckIntegrity() const;

    // Decrypts each listed file in place: the shipped file is renamed to
    // "<file>.enc" (unless an earlier run left that) and decrypted into its
    // own name with keys 2 and 3. On any failure every file handled so far
    // is restored and the result is false.
    static bool DecryptFiles(const wxArrayString& paths);
    // Puts each "<file>.enc" back in place of its decrypted file. Paths
    // outside the installation are skipped with a log line.
    static bool RestoreFiles(const wxArrayString& paths);

    // The absolute path, links resolved, of a listed path when it lies below
    // the installation folder; false with a warning otherwise.
    static bool ResolveListedPath(const wxString& listed, wxString& resolved);
    // Whether an element with this "bitness" attribute applies to this
    // system (a 64-bit one): no attribute, or exactly its own bitness.
    static bool BitnessApplies(bool hasAttribute, const wxString& bitness);

private:
    ScriptList* FindSection(const wxString& section, const char* caller);
    bool ParseSecurity();
    bool ParseScripts();
    void ParseSection(const wxString& path, ScriptList& list);
    bool SerializeScripts(Xml2Node& root);
    bool SerializeSecurity(Xml2Node& root);

    wxString name_;
    wxString version_;
    int timeout_ = -1;
    int minIters_ = 1;
    int opCount_ = -1;
    int calibration_ = -1;
    ScriptList initialize_;
    ScriptList scripts_;
    ScriptList verify_;
    wxArrayString encryptList_;
    std::map<wxString, wxString> encryptBitness_;
    std::map<wxString, wxString> hashes_;
    std::map<wxString, wxString> hashBitness_;
};
