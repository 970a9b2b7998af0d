#pragma once
// Free functions shared by every program: installation paths, the product's
// identity, facts about the machine and the user, and text splitting.

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/tokenzr.h>

#include <memory>

// The variable that names the installation folder.
constexpr const char* kInstallationVariable = "BENCHMARK_DIR";

// Replaces %NAME% references with the values of environment variables (names
// looked up in upper case, read as UTF-8). Expansion stops at the first
// reference that is unset, empty, not UTF-8 or malformed; that reference and
// everything after it stay as written.
wxString ExpandEnvVars(const wxString& text);
// The file name built from the expansion of the given name's full path.
wxFileName ExpandFileName(const wxString& fileName);
// True when the expanded file name names an existing file.
bool FileExists(const wxString& fileName);

// Why a program cannot start in this environment, in words that name the
// variable; empty when it can. Every path of the installation is made from
// BENCHMARK_DIR, so it must be set to UTF-8 text that is not empty; and a
// variable that chooses the machine must be readable when set (see
// platform::MachineChoiceProblem). Checked before a program writes anything.
wxString StartProblem();

wxString GetProductName();
wxString GetVersionString();
wxString GetBitness();

// The user's rights; the queries cannot fail. An administrator is root or a
// member of the machine's administrators' group (or the simulated notebook's
// choice), whether or not the process runs with root's rights; elevated means
// it does (effective uid 0).
bool IsUserAdmin();
bool IsElevated();
// What `program` says once when it runs with root's rights, where the
// notebook's owner should run it; empty when it does not.
wxString RootNotice(const wxString& program);

// Tests of the Windows version and its Defender settings. This is never
// Windows: each gives the answer of a system that is not of the Windows
// family, and logs what the system's log expects of it.
bool IsWow64();
bool IsWindowsXP();
bool IsWindowsVista();
bool IsWindows10();
bool IsWin10_1903();
bool IsTamperProtectionEnabled();
bool IsDefenderAllowedByPolicy();

// Brings the top-level window with exactly this title to the front; false
// when there is none.
bool ActivateWindow(const wxString& title);

// The text as a UTF-8 C string owned by the caller; null for the empty text.
std::unique_ptr<char[]> ToCString(const wxString& text);

// Runs a tokenizer over the text and returns every token in order.
wxArrayString SplitString(const wxString& text, const wxString& delimiters,
                          wxStringTokenizerMode mode = wxTOKEN_DEFAULT);
// Every item followed by "\n".
wxString JoinLines(const wxArrayString& lines);
