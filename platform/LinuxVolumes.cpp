/*
 * Tells whether any volume carries a given label. ListedLabels takes the entry names of the
 * by-label folder when that folder exists. Otherwise it takes the output lines of lsblk through
 * the runner. HasLabel decodes each listed name and compares it exactly with the wanted label. A
 * folder that exists but is empty gives no labels and does not fall back to lsblk.
 */
#include "platform/LinuxVolumes.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cctype>
#include <string>

namespace platform {

namespace {

// lsblk gets ten seconds; a longer run counts as failed.
constexpr int kListTimeoutMs = 10000;

}  // namespace

LinuxVolumes::LinuxVolumes(const wxString& byLabelFolder, CommandRunner run)
    : folder_(byLabelFolder), run_(std::move(run))
{
}

wxString LinuxVolumes::DecodeLabel(const wxString& escaped)
{
    const std::string in(escaped.utf8_str());
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        // An escape needs two hex digits after "\x", and i + 3 < size keeps both inside the text,
        // so a trailing "\x4" stays as written.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(in[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(in[i + 3]))) {
            out += static_cast<char>(std::stoi(in.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += in[i];
        }
    }
    const wxString decoded = wxString::FromUTF8(out.data(), out.size());
    // Bytes that are not valid UTF-8 make FromUTF8 give an empty string; they are then read as
    // Latin-1, one character per byte, so such a label can still match.
    return decoded.empty() && !out.empty() ? wxString(out.data(), wxConvISO8859_1, out.size()) : decoded;
}

wxArrayString LinuxVolumes::ListedLabels()
{
    wxArrayString labels;
    if (wxFileName::DirExists(folder_)) {
        wxDir folder(folder_);
        wxString name;
        // wxDIR_NO_FOLLOW lists the entries themselves, which udev creates as symbolic links to
        // the devices.
        for (bool more = folder.IsOpened() && folder.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS |
                                                                                        wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
             more; more = folder.GetNext(&name))
            labels.push_back(name);
        return labels;
    }
    if (!run_)
        return labels;
    wxArrayString argv;
    for (const char* part : {"lsblk", "--noheadings", "--raw", "--output", "LABEL"})
        argv.push_back(part);
    ExitStatus status;
    // A timeout, a failed start or a non-zero exit all give no labels rather than partial output.
    if (run_(argv, labels, status, kListTimeoutMs) != RunResult::Finished || !status.Succeeded()) {
        wxLogVerbose("%s: the volumes cannot be listed", "LinuxVolumes::HasLabel");
        labels.clear();
    }
    return labels;
}

bool LinuxVolumes::HasLabel(const wxString& label)
{
    // An empty label never matches, so an entry without a label cannot satisfy it.
    if (label.empty())
        return false;
    for (const wxString& listed : ListedLabels())
        if (DecodeLabel(listed) == label)
            return true;
    return false;
}

}  // namespace platform
