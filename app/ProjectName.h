#pragma once
// The one check of a project name, wherever the name comes from: the main
// window, the command line or a controller state file read at a restart. The
// name becomes a folder and a file name below the installation's Results
// folder, so it may hold nothing that would lead out of it or that a file
// name cannot carry.

#include <wx/string.h>

#include <cstddef>

// The longest name that keeps the result paths within their limit:
// (220 - characters of BENCHMARK_DIR) / 2, and 0 for a longer BENCHMARK_DIR.
size_t MaxProjectNameLength();

// The empty text for a good name; otherwise the message that says what is
// wrong with it. Besides `maxLength` characters, a name may take no more
// bytes in UTF-8 than its project's folder name can hold.
wxString CheckProjectName(const wxString& name, size_t maxLength = MaxProjectNameLength());
