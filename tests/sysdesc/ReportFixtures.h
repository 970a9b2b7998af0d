#pragma once
// Hand-written reports in the layouts of the oldest and the newest report
// version, wrapped in "sysinfo" with collected facts.

#include <wx/string.h>

namespace sysdesctest {

// The oldest layout; `title` goes into the report's Title attribute.
wxString OldestReport(const wxString& title);
// The newest layout ("SIW SDK 2019 32-bit v9.2.0618").
wxString NewestReport();
// The collected facts shared by both.
wxString Additional();

}  // namespace sysdesctest
