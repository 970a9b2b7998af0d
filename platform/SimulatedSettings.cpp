/*
 * Each class turns the folder into the path of its own file once, in the constructor, and reads
 * that file again on every call. Edits made between calls by a test or the notebook's driver are
 * therefore seen at the next call. Power settings and the page cache read the whole file, change
 * one key and write every key back, so the other keys survive. SimulatedNetwork answers each key
 * from network.ini or a fallback, and Ping builds on Link.
 */
#include "platform/SimulatedSettings.h"

#include "platform/KeyValueFile.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <climits>

namespace platform {

namespace {

// wxFileName joins the folder and the name with the platform's separator.
wxString FileIn(const wxString& folder, const wxString& name)
{
    return wxFileName(folder, name).GetFullPath();
}

}  // namespace

SimulatedPowerSettings::SimulatedPowerSettings(const wxString& folder)
    : file_(FileIn(folder, "powersettings.ini"))
{
}

// On any failure `seconds` is left as it was and kFailed is returned.
SettingAccess SimulatedPowerSettings::Get(IdleTimeout timeout, long& seconds)
{
    KeyValues values;
    long read = 0;
    if (!ReadKeyValueFile(file_, values) || !ReadCount(values, NameOf(timeout), 0, read, file_))
        return SettingAccess::kFailed;
    seconds = read;
    return SettingAccess::kDone;
}

// The file is read first so that the other time-outs in it are kept; if it cannot be read nothing
// is written, rather than a file holding one key.
SettingAccess SimulatedPowerSettings::Set(IdleTimeout timeout, long seconds)
{
    KeyValues values;
    if (!ReadKeyValueFile(file_, values))
        return SettingAccess::kFailed;
    values[NameOf(timeout)] = wxString::Format("%ld", seconds);
    return WriteKeyValueFile(file_, values, "The simulated notebook's idle time-outs in seconds, 0 never.")
               ? SettingAccess::kDone
               : SettingAccess::kFailed;
}

SimulatedPageCache::SimulatedPageCache(const wxString& folder)
    : file_(FileIn(folder, "pagecache.ini"))
{
}

// A read, count or write failure all give the same `why`; for example drops=4 becomes drops=5 on
// success.
bool SimulatedPageCache::Drop(wxString& why)
{
    KeyValues values;
    long drops = 0;
    if (ReadKeyValueFile(file_, values) && ReadCount(values, "drops", 0, drops, file_)) {
        values["drops"] = wxString::Format("%ld", drops + 1);
        if (WriteKeyValueFile(file_, values, "How often the simulated notebook's page cache was dropped."))
            return true;
    }
    why = "the simulated notebook's " + file_ + " cannot be updated";
    return false;
}

SimulatedScreen::SimulatedScreen(const wxString& folder)
    : file_(FileIn(folder))
{
}

wxString SimulatedScreen::FileIn(const wxString& folder)
{
    // Qualified because inside the class the member FileIn hides the namespace's two-argument
    // helper.
    return platform::FileIn(folder, "screen.ini");
}

bool SimulatedScreen::GetSize(int& width, int& height)
{
    KeyValues values;
    long readWidth = 0;
    long readHeight = 0;
    if (!ReadKeyValueFile(file_, values) || !ReadCount(values, "width", 0, readWidth, file_) ||
        !ReadCount(values, "height", 0, readHeight, file_))
        return false;
    // Zero and negative sizes are rejected, and so is any value that would not fit an int before
    // the cast, for example 3000000000 where long is 64-bit.
    if (readWidth < 1 || readHeight < 1 || readWidth > INT_MAX || readHeight > INT_MAX) {
        wxLogError("%s: %s does not give a screen size", "SimulatedScreen::GetSize", file_);
        return false;
    }
    width = static_cast<int>(readWidth);
    height = static_cast<int>(readHeight);
    return true;
}

SimulatedNetwork::SimulatedNetwork(const wxString& folder)
    : file_(FileIn(folder, "network.ini"))
{
}

wxString SimulatedNetwork::Value(const wxString& key, const wxString& fallback)
{
    KeyValues values;
    ReadKeyValueFile(file_, values);
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

WirelessLink SimulatedNetwork::Link()
{
    WirelessLink link;
    // Any value other than "none" and "up" counts as down, for example "off".
    const wxString state = Value("wireless", "up");
    if (state == "none")
        return link;
    link.state = state == "up" ? WirelessLink::State::kUp : WirelessLink::State::kDown;
    link.name = Value("interface", "wlan0");
    // A down link gets no address or gateway, so its configuration row reports IPEnabled false.
    if (link.state == WirelessLink::State::kUp) {
        link.address = Value("address", "192.168.1.20");
        link.gateway = Value("gateway", "192.168.1.1");
    }
    return link;
}

bool SimulatedNetwork::Ping(const wxString& address)
{
    const WirelessLink link = Link();
    // Only the gateway's own address answers, and an empty address never does, even when the
    // gateway value is empty.
    return link.state == WirelessLink::State::kUp && !address.empty() && address == link.gateway &&
           Value("gatewayanswers", "1") == "1";
}

bool SimulatedNetwork::ReachesInternet()
{
    // Read independently of the wireless state: internet=1 reports true even with the link down.
    return Value("internet", "1") == "1";
}

}  // namespace platform
