/*
 * Keeps one note file in bin/ as result, found and time (Unix seconds). Record writes the note
 * unless a note for the same result is already there. Read returns the note only for a matching
 * result, Remove deletes the file, and Describe puts the note's time into the result's wording.
 */
#include "app/UnsavedEnd.h"

#include "core/Utils.h"
#include "platform/KeyValueFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace unsavedend {

const char* const kInterrupted = "interrupted";
const char* const kDamaged = "damaged";
const char* const kMissing = "missing";
const char* const kStale = "stale";

namespace {

wxString NotePath()
{
    return ExpandEnvVars("%BENCHMARK_DIR%/bin/unsavedend.txt");
}

// The note as it stands, whatever result it is for.
bool ReadAny(Note& note)
{
    platform::KeyValues values;
    long long ticks = -1;
    // A missing or unreadable file, a time that is not a number or is negative, or an empty result
    // all count as no note.
    if (!wxFileName::FileExists(NotePath()) || !platform::ReadKeyValueFile(NotePath(), values) ||
        !values["time"].ToLongLong(&ticks) || ticks < 0 || values["result"].empty())
        return false;
    note.result = values["result"];
    note.found = values["found"];
    note.when = wxDateTime(static_cast<time_t>(ticks));
    return true;
}

}  // namespace

bool Record(const Note& note)
{
    Note there;
    // The earlier note is kept, so its time stays that of the first start that could not save.
    if (ReadAny(there) && there.result == note.result)
        return true;
    // Written as a decimal number of seconds, which ReadAny reads back with ToLongLong.
    const wxString time = wxString::Format("%lld", static_cast<long long>(note.when.GetTicks()));
    const platform::KeyValues values = {{"result", note.result}, {"found", note.found}, {"time", time}};
    return platform::WriteKeyValueFile(NotePath(), values, "A run whose end could not be saved");
}

bool Read(const wxString& result, Note& note)
{
    return ReadAny(note) && note.result == result;
}

void Remove()
{
    if (wxFileName::FileExists(NotePath()))
        wxRemoveFile(NotePath());
}

wxString Describe(const Note& note)
{
    return wxString::Format("the result could not be saved by the start of %s that ended the run; a later start "
                            "saved it",
                            note.when.Format("%Y-%m-%d %H:%M:%S"));
}

}  // namespace unsavedend
