/*
 * Appends a window's screen rectangle, under a name, to the file that an environment variable
 * names. It does nothing for a null window or an unset or empty variable, and writes nothing when
 * the file cannot be opened.
 */
#include "core/ui/TestWindowReport.h"

#include "platform/Environment.h"

#include <wx/ffile.h>
#include <wx/window.h>

void ReportWindowForTest(const wxString& name, const wxWindow* window)
{
    wxString file;
    if (!window || !platform::GetEnv("TIDEWELL_TEST_WINDOWS", &file) || file.empty())
        return;
    const wxRect rect = window->GetScreenRect();
    wxFFile out(file, "a");
    if (out.IsOpened())
        out.Write(wxString::Format("%s %d %d %d %d\n", name, rect.x, rect.y, rect.width, rect.height));
}
