/*
 * Turns the setting into a set of IPv4 addresses held as host-order numbers. A peer is allowed by
 * parsing its text the same way and looking the number up, so a peer address that does not parse
 * is never allowed.
 */
#include "server/AllowList.h"

#include "core/Utils.h"

#include <wx/log.h>

#include <arpa/inet.h>

namespace {

bool ParseAddress(const wxString& text, uint32_t& address)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.utf8_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

}  // namespace

AllowList AllowList::Parse(const wxString& text)
{
    AllowList list;
    for (wxString entry : SplitString(text, ",", wxTOKEN_STRTOK)) {
        entry.Trim(true).Trim(false);
        uint32_t address = 0;
        if (entry.empty())
            continue;
        // The set drops duplicates, so an address listed twice is kept once.
        if (ParseAddress(entry, address))
            list.addresses_.insert(address);
        else
            wxLogWarning("%s: \"%s\" is not an IPv4 address; left out of the allowed controllers",
                         "AllowList::Parse", entry);
    }
    return list;
}

bool AllowList::Allows(const wxString& address) const
{
    uint32_t parsed = 0;
    return ParseAddress(address, parsed) && addresses_.count(parsed) > 0;
}

wxString AllowList::Describe() const
{
    wxString text;
    // The set is ordered by number, so the log lists addresses in ascending order, not in the
    // order they were written.
    for (uint32_t address : addresses_) {
        in_addr raw{};
        raw.s_addr = htonl(address);
        char buffer[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &raw, buffer, sizeof buffer);
        if (!text.empty())
            text << ", ";
        text << buffer;
    }
    return text;
}
