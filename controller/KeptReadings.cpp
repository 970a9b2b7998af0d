#include "controller/KeptReadings.h"

#include "controller/BatteryReadingsFile.h"
#include "controller/ControllerState.h"
#include "core/ConfigFile.h"
#include "core/Utils.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>

namespace keptreadings {

namespace {

wxString RelativeToInstallation(const wxString& path)
{
    wxFileName name(path);
    name.MakeRelativeTo(ExpandEnvVars("%BENCHMARK_DIR%"));
    return name.GetFullPath();
}

// The readings of the file's lines that verify, and whether they are all
// it holds (nothing left out but a torn end); false when it cannot be read.
bool ReadVerified(const wxString& file, wxString& own, bool& whole)
{
    // The state that named the file has logged what breaks its chain.
    wxLogNull quiet;
    BatteryReadingsFile readings;
    std::vector<BatteryReadingsFile::Record> records;
    if (!readings.Load(file, BatteryReadingsFile::Mark(), true, records))
        return false;
    own = BatteryReadingsFile::JoinEntries(records);
    // Bytes that give no line at all are no torn end of lines before them.
    whole = !readings.LeftOutLines() && (!records.empty() || wxFileName::GetSize(file) == 0);
    return true;
}

bool Begins(const wxString& points, const wxString& own)
{
    return own.empty() || points == own || points.StartsWith(own + ",");
}

}  // namespace

bool HeldBy(const wxString& file, const wxString& points)
{
    wxString own;
    bool whole = false;
    return ReadVerified(file, own, whole) && whole && Begins(points, own);
}

Kept Planned(const wxString& file, const wxString& points)
{
    wxString own;
    bool whole = false;
    const int held =
        ReadVerified(file, own, whole) && Begins(points, own) ? BatteryReadingsFile::CountReadings(own) : 0;
    wxLogNull quiet;
    return {RelativeToInstallation(ConfigFile::MoveAsideTarget(file)),
            std::max(0, BatteryReadingsFile::CountSavedReadings(file) - held)};
}

std::vector<Kept> NotHeld(const wxString& points)
{
    std::vector<Kept> kept;
    // In the order of their names, whatever order the folder lists them in.
    wxArrayString files = ControllerState::GetReadingsFileNames();
    files.Sort();
    for (const wxString& file : files) {
        if (!HeldBy(file, points))
            kept.push_back(Planned(file, points));
    }
    return kept;
}

wxString Staying()
{
    wxString names;
    int readings = 0;
    for (const wxString& file : ControllerState::GetReadingsFileNames()) {
        names << (names.empty() ? "" : ", ") << RelativeToInstallation(file);
        readings += BatteryReadingsFile::CountSavedReadings(file);
    }
    if (names.empty())
        return wxString();
    return wxString::Format(readings == 1 ? "its %d saved battery reading stays in %s"
                                          : "its %d saved battery readings stay in %s",
                            readings, names);
}

wxString KeepAside(const wxString& file)
{
    const wxString target = ConfigFile::MoveAside(file, "holds saved battery readings that no result holds");
    return target.empty() ? wxString() : RelativeToInstallation(target);
}

wxString Held(int count, bool all)
{
    if (count == 0)
        return "the result keeps none of the battery readings the run saved";
    return wxString::Format(count == 1 ? "the result keeps %s%d battery reading the run saved"
                                       : "the result keeps %s%d battery readings the run saved",
                            all ? "the " : "", count);
}

wxString Note(const std::vector<Kept>& kept)
{
    wxString names;
    int readings = 0;
    for (const Kept& file : kept) {
        names << (names.empty() ? "" : ", ") << file.name;
        readings += file.readings;
    }
    if (kept.empty())
        return wxString();
    // A file whose lines give no reading is kept all the same, uncounted.
    if (readings == 0)
        return (kept.size() == 1 ? "a battery readings file that no result holds is kept in "
                                 : "battery readings files that no result holds are kept in ") +
               names;
    return wxString::Format(readings == 1 ? "%d saved battery reading that no result holds is kept in %s"
                                          : "%d saved battery readings that no result holds are kept in %s",
                            readings, names);
}

}  // namespace keptreadings
