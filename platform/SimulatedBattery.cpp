/*
 * Reads, writes and advances the simulated battery's key=value file. Load parses into a copy and
 * assigns it only when every line is good. Save writes all seven fields in the C locale through an
 * atomic write. The setters update charge and stamp together, so ChargeAt can drain from the new
 * stamp.
 */
#include "platform/SimulatedBattery.h"

#include "platform/AtomicFile.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <functional>
#include <map>

namespace platform {

namespace {

bool ReadNumber(const wxString& text, double& value)
{
    // ToCDouble reads in the C locale, so the point is the decimal separator whatever the locale.
    return text.ToCDouble(&value);
}

bool ReadFlag(const wxString& text, bool& value)
{
    // Only "0" or "1" is accepted; "true" or "2" makes the line malformed.
    if (text != "0" && text != "1")
        return false;
    value = text == "1";
    return true;
}

// Fixed decimals: the shortest form would round a time stamp to whole hours.
wxString Number(double value, int decimals = 6)
{
    return wxString::FromCDouble(value, decimals);
}

}  // namespace

wxString SimulatedBattery::FileIn(const wxString& machineFolder)
{
    return wxFileName(machineFolder, "battery.ini").GetFullPath();
}

bool SimulatedBattery::Load(const wxString& file)
{
    wxString text;
    wxFFile in(file, "rb");
    if (!in.IsOpened() || !in.ReadAll(&text, wxConvUTF8)) {
        wxLogError("%s: cannot read the simulated battery %s", "SimulatedBattery::Load", file);
        return false;
    }
    // Starts from the current fields, so keys absent from the file keep their values.
    SimulatedBattery read = *this;
    const std::map<wxString, std::function<bool(const wxString&)>> fields = {
        {"present", [&](const wxString& v) { return ReadFlag(v, read.present); }},
        {"charge", [&](const wxString& v) { return ReadNumber(v, read.charge); }},
        {"plugged", [&](const wxString& v) { return ReadFlag(v, read.plugged); }},
        {"drainperminute", [&](const wxString& v) { return ReadNumber(v, read.drainPerMinute); }},
        {"wear", [&](const wxString& v) { return ReadNumber(v, read.wear); }},
        {"suspendat", [&](const wxString& v) { return ReadNumber(v, read.suspendAt); }},
        {"stamp", [&](const wxString& v) { return ReadNumber(v, read.stamp); }},
    };
    // STRTOK drops empty tokens, so CRLF and LF files read alike.
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken().Strip(wxString::both);
        if (line.empty() || line.StartsWith("#"))
            continue;
        const wxString key = line.BeforeFirst('=').Strip(wxString::both);
        const wxString value = line.AfterFirst('=').Strip(wxString::both);
        const auto field = fields.find(key);
        // A line without "=" is refused even when its whole text names a field; an unknown key or
        // a bad value refuses the whole file.
        if (!line.Contains("=") || field == fields.end() || !field->second(value)) {
            wxLogError("%s: %s: malformed line \"%s\"", "SimulatedBattery::Load", file, line);
            return false;
        }
    }
    read.charge = std::clamp(read.charge, 0.0, 1.0);
    *this = read;
    return true;
}

bool SimulatedBattery::Save(const wxString& file) const
{
    const wxString text = wxString::Format(
        "# The simulated notebook's battery (see platform/SimulatedBattery.h).\n"
        "present=%d\ncharge=%s\nplugged=%d\ndrainperminute=%s\nwear=%s\nsuspendat=%s\nstamp=%s\n",
        present ? 1 : 0, Number(charge), plugged ? 1 : 0, Number(drainPerMinute), Number(wear), Number(suspendAt),
        Number(stamp, 3));
    wxString error;
    if (!WriteFileAtomically(file, std::string(text.utf8_str()), 0644, &error)) {
        wxLogError("%s: cannot save the simulated battery %s: %s", "SimulatedBattery::Save", file, error);
        return false;
    }
    return true;
}

double SimulatedBattery::ChargeAt(double now) const
{
    // When plugged, or at or before the stamp, the stored charge is returned as it is.
    if (plugged || now <= stamp)
        return charge;
    // Example: charge 0.8, drain 0.01, 1800 s after the stamp gives 0.8 - 0.01*1800/60 = 0.5; from
    // 4800 s on it stays 0.
    return std::max(0.0, charge - drainPerMinute * (now - stamp) / 60.0);
}

void SimulatedBattery::SetPlugged(bool plug, double now)
{
    // The charge is drained under the old state before that state changes, so only unplugged time
    // counts.
    charge = ChargeAt(now);
    stamp = now;
    plugged = plug;
}

void SimulatedBattery::SetCharge(double value, double now)
{
    stamp = now;
    charge = std::clamp(value, 0.0, 1.0);
}

double SimulatedBattery::Now()
{
    return wxGetUTCTimeMillis().ToDouble() / 1000.0;
}

}  // namespace platform
