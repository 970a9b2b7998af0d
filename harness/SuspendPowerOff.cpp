/*
 * Keeps a small text note of a power off in one file under the benchmark's bin directory: Record
 * writes the time in seconds and the level with four decimals, Read parses it back, and Remove
 * deletes it. Read takes key=value lines and needs both keys, so a note that lacks either one is
 * not taken.
 */
#include "harness/SuspendPowerOff.h"

#include "core/NumberText.h"
#include "core/Utils.h"
#include "platform/AtomicFile.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace suspendpoweroff {

namespace {

wxString NotePath()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/suspendpoweroff.txt");
}

}  // namespace

bool Record(const wxDateTime& when, double level)
{
    const wxString text = wxString::Format("time=%lld\nlevel=%s\n", static_cast<long long>(when.GetTicks()),
                                           numbertext::Fixed(level, 4));
    if (platform::WriteFileAtomically(NotePath(), std::string(text.utf8_str())))
        return true;
    wxLogWarning("%s: the note of the power off cannot be written to %s", "Harness::OnSuspendAnnounced", NotePath());
    return false;
}

void Remove()
{
    if (wxFileName::FileExists(NotePath()))
        wxRemoveFile(NotePath());
}

bool Read(const wxDateTime& since, Note& note)
{
    wxString text;
    wxFFile file;
    // A missing file, or one that cannot be opened or read, gives false.
    if (!wxFileName::FileExists(NotePath()) || !file.Open(NotePath(), "rb") || !file.ReadAll(&text))
        return false;
    long long ticks = -1;
    bool levelRead = false;
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        wxString value;
        if (line.StartsWith("time=", &value))
            value.ToLongLong(&ticks);
        else if (line.StartsWith("level=", &value))
            levelRead = value.ToCDouble(&note.level);
    }
    if (ticks < 0 || !levelRead)
        return false;
    note.when = wxDateTime(static_cast<time_t>(ticks));
    // A note written exactly at `since` is taken, since only an earlier one is refused; an invalid
    // `since` takes any note.
    return !since.IsValid() || !note.when.IsEarlierThan(since);
}

// The level is kept as a fraction, so it is multiplied by 100 for the percent shown.
wxString Describe(const Note& note)
{
    // As measured: a level just under the threshold must not read as the
    // threshold itself (6.9 %, not 7 %).
    return wxString::Format("The benchmark powered the notebook off at a suspend announcement (battery at %s %%)",
                            numbertext::Fixed(note.level * 100.0, 1));
}

}  // namespace suspendpoweroff
