#pragma once
// The classes of the Linux management service (LinuxWmi.h): each lists its
// properties and builds its rows from the sources; a property that a row
// lacks is NULL in it.

#include "platform/LinuxWmi.h"

#include <initializer_list>
#include <vector>

namespace platform {

struct LinuxWmiClass {
    const char* name;
    wxArrayString properties;
    std::vector<WmiRow> (*rows)(const WmiSources& sources);
};

const std::vector<LinuxWmiClass>& LinuxWmiStorageClasses();
const std::vector<LinuxWmiClass>& LinuxWmiNetworkClasses();

wxArrayString PropertyNames(std::initializer_list<const char*> names);
// A text value; NULL for an empty text (nothing known).
WmiValue TextOrNull(const wxString& text);

// The "E:" properties of a device in the udev database (KEY -> value);
// `id` names the device as udev does: "b8:1" for a block device, "n3" for
// the network interface of index 3.
std::map<wxString, wxString> UdevProperties(const WmiSources& sources, const wxString& id);

// A name as udev writes it, with each byte that is unsafe in a name as
// "\xNN": "My\x20Disk" -> "My Disk"; a malformed escape stays as written.
wxString DecodeUdevName(const wxString& escaped);

}  // namespace platform
