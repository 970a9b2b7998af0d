#include "controller/KeptReadings.h"

#include "controller/BatteryReadingsFile.h"
#include "controller/ControllerState.h"
#include "core/ConfigFile.h"
#include "core/Utils.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <vector>

namespace keptreadings {

namespace {

wxString RelativeToInstallation(const wxString& path)
{
    wxFileName name(path);
    name.MakeRelativeTo(ExpandEnvVars("%BENCHMARK_DIR%"));
    return name.GetFullPath();
}

}  // namespace

bool HeldBy(const wxString& file, const wxString& points)
{
    // The state that named the file has logged what breaks its chain.
    wxLogNull quiet;
    BatteryReadingsFile readings;
    std::vector<BatteryReadingsFile::Record> records;
    if (!readings.Load(file, BatteryReadingsFile::Mark(), true, records) || readings.LeftOutLines())
        return false;
    const wxString own = BatteryReadingsFile::JoinEntries(records);
    return own.empty() || points == own || points.StartsWith(own + ",");
}

wxString KeptName(const wxString& file)
{
    return RelativeToInstallation(ConfigFile::MoveAsideTarget(file));
}

wxString KeepAside(const wxString& file)
{
    const wxString target = ConfigFile::MoveAside(file, "holds saved battery readings that no result holds");
    return target.empty() ? wxString() : RelativeToInstallation(target);
}

wxArrayString KeepNotHeld(const wxString& points)
{
    wxArrayString kept;
    for (const wxString& file : ControllerState::GetReadingsFileNames()) {
        if (HeldBy(file, points))
            continue;
        const wxString name = KeepAside(file);
        if (!name.empty())
            kept.Add(name);
    }
    return kept;
}

wxString Note(const wxArrayString& names)
{
    wxString note;
    for (const wxString& name : names)
        note << (note.empty() ? "saved battery readings the result does not hold are kept in " : ", ") << name;
    return note;
}

}  // namespace keptreadings
