#include "controller/StateFileChoice.h"

#include "controller/ControllerState.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

const char* const kWhere = "SelectRecentStateFile";

struct Candidate {
    wxString path;
    bool read = false;
    wxDateTime end;
};

Candidate ReadCandidate(const wxString& path, bool verify)
{
    Candidate candidate;
    candidate.path = path;
    // Only one of the two files exists for most of a run: a missing one is
    // simply not a candidate, not an error. Anything else at the path (a
    // folder, say) is a candidate that cannot be read.
    if (!wxFileName::Exists(path))
        return candidate;
    ControllerState state;
    candidate.read = state.Read(path, verify);
    if (candidate.read)
        candidate.end = state.GetEndTimestamp();
    return candidate;
}

wxString Describe(const wxDateTime& time)
{
    return time.IsValid() ? time.Format("%Y-%m-%d %H:%M:%S") : wxString("invalid");
}

wxDateTime ModificationTime(const wxString& path)
{
    wxDateTime modified;
    wxFileName(path).GetTimes(nullptr, &modified, nullptr);
    return modified;
}

// Later of two end times; an unset time counts as earlier than any other.
int CompareTimes(const wxDateTime& first, const wxDateTime& second)
{
    if (!first.IsValid() || !second.IsValid())
        return first.IsValid() ? 1 : second.IsValid() ? -1 : 0;
    return first.IsLaterThan(second) ? 1 : first.IsEarlierThan(second) ? -1 : 0;
}

}  // namespace

StateFileChoice SelectRecentStateFile(bool verify)
{
    const wxString first = ControllerState::GetStateFileName();
    const wxString second = ControllerState::GetBackupStateFileName();
    StateFileChoice choice;
    if (!wxFileName::Exists(first) && !wxFileName::Exists(second)) {
        choice.path = first;
        return choice;
    }
    const Candidate a = ReadCandidate(first, verify);
    const Candidate b = ReadCandidate(second, verify);
    for (const Candidate* candidate : {&a, &b}) {
        if (!candidate->read && wxFileName::Exists(candidate->path))
            choice.unusable.Add(candidate->path);
    }
    if (a.read && b.read) {
        wxLogVerbose("statefile1 end timestamp: %s", Describe(a.end));
        wxLogVerbose("statefile2 end timestamp: %s", Describe(b.end));
        int order = CompareTimes(a.end, b.end);
        if (order == 0) {
            wxLogVerbose("%s: equal end timestamps, the file saved last is taken", kWhere);
            order = CompareTimes(ModificationTime(first), ModificationTime(second));
        }
        choice.path = order > 0 ? first : second;
    } else if (a.read) {
        wxLogVerbose("Failed to read the backup state file %s", second);
        choice.path = first;
    } else if (b.read) {
        wxLogVerbose("Failed to read the state file %s", first);
        choice.path = second;
    } else {
        choice.corrupted = true;
    }
    return choice;
}
