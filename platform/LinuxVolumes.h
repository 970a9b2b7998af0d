#pragma once
// The volume labels of a Linux machine: the names in /dev/disk/by-label,
// which udev keeps, else (where udev keeps none, as in containers) the labels
// that lsblk lists. Both write a byte that is unsafe in a name as "\xNN";
// labels are compared after undoing that, exactly and as whole names, so no
// label can reach a path or a command.

#include "platform/LinuxNetwork.h"

namespace platform {

class LinuxVolumes : public IVolumes {
public:
    // Without a runner there is no lsblk fallback.
    explicit LinuxVolumes(const wxString& byLabelFolder = "/dev/disk/by-label",
                          CommandRunner run = &RunAndCapture);

    bool HasLabel(const wxString& label) override;

    // "My\x20Disk" -> "My Disk"; a malformed escape stays as written.
    static wxString DecodeLabel(const wxString& escaped);

private:
    wxArrayString ListedLabels();

    wxString folder_;
    CommandRunner run_;
};

}  // namespace platform
