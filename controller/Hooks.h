#pragma once
// The optional programs of the installation's Automation folder that the
// controller runs at certain points of a run (for example "ProcessError"
// after a failure). What they do is up to the site.

#include <wx/arrstr.h>
#include <wx/string.h>

// Runs "%BENCHMARK_DIR%/Automation/<name>" with `args` and waits for it (at
// most kHookTimeoutMs, then it is stopped). Returns false, logging nothing,
// when the program does not exist; otherwise true with its exit code (-1
// when it did not end by itself or could not start).
bool RunAutomationHook(const wxString& name, int& exitCode, const wxArrayString& args = wxArrayString());

constexpr int kHookTimeoutMs = 10 * 60 * 1000;
