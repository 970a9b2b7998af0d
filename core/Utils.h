#pragma once
// Free functions shared by every program: installation paths, the product's
// identity, facts about the machine and the user, and text splitting.

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/tokenzr.h>

// Replaces %NAME% references with the values of environment variables (names
// looked up in upper case). Expansion stops at the first reference that is
// unset or malformed; that reference and everything after it stay as written.
wxString ExpandEnvVars(const wxString& text);
// The file name built from the expansion of the given name's full path.
wxFileName ExpandFileName(const wxString& fileName);
// True when the expanded file name names an existing file.
bool FileExists(const wxString& fileName);

wxString GetProductName();
wxString GetVersionString();
wxString GetBitness();

// Runs a tokenizer over the text and returns every token in order.
wxArrayString SplitString(const wxString& text, const wxString& delimiters,
                          wxStringTokenizerMode mode = wxTOKEN_DEFAULT);
// Every item followed by "\n".
wxString JoinLines(const wxArrayString& lines);
