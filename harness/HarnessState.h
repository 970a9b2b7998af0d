#pragma once
// The harness state file, "%BENCHMARK_DIR%/bin/harstate.xml": the scenario
// files that are decrypted in place, so that a restart in the middle of a run
// restores them. Written by the decrypt action, removed by the encrypt
// action, applied and removed when a program that runs the harness starts.
//
//   <state>
//     <encrypt>path as the scenario names it</encrypt>   (one per file)
//     <signature>...</signature>                          (over the document, key 4)
//   </state>

#include "core/ConfigFile.h"

#include <wx/arrstr.h>

#include <functional>

class HarnessState : public ConfigFile {
public:
    static constexpr const char* kFileName = "%BENCHMARK_DIR%/bin/harstate.xml";
    // Restores decrypted files: each is deleted and its ".enc" copy takes its
    // name back (the scenario's restore); false when that failed.
    using Restore = std::function<bool(const wxArrayString& paths)>;

    // An empty document with the root element "state".
    HarnessState();

    // Appends one "encrypt" entry per path, in order.
    void AddEncrypted(const wxArrayString& paths);
    // Signs the whole document and saves it atomically.
    bool Save(const wxString& fileName) override;
    // Reads the file (which must exist) and, with `verify`, checks its signature.
    bool Read(const wxString& fileName, bool verify);
    // Restores the listed files and deletes the state file.
    bool CleanState(const wxString& fileName, const Restore& restore);

    // The clean-up at start: nothing to do without a state file; a state file
    // is applied and deleted; one that cannot be read or verified is moved
    // aside with a warning, since it cannot tell which files to restore.
    // False when files may still be decrypted; the program goes on either way.
    static bool CleanUpAtStart(const wxString& fileName, const Restore& restore);

private:
    wxArrayString Entries();
};
