#pragma once
// What runs as root must lie where only root can change it: a folder on the
// way to it that someone else owns or may write lets that someone swap the
// file, or a folder on its way, for their own.

#include <string>

namespace privileged {

// True when every existing folder on the way to `file` (and every folder a
// link on that way leads to) is owned by root and writable by root alone;
// else false with `error` naming the first folder that is not. Only
// `polkitRules`, polkit's own rule folder, may belong to polkit's system
// user instead, as the polkit package makes it. Folders not there yet are
// left for the caller to make (root's, 0755).
bool FoldersAreSafe(const std::string& file, const std::string& polkitRules, std::string& error);

// True when the helper's state folder `folder` is not there yet, or is a
// folder itself (not a link to one elsewhere) of the account that runs the
// helper (root) that no other may write; else false with `error` saying
// what it is. Checked before each note is read or written, so that no note
// goes where a link or someone else would take it, and none they put there
// is believed.
bool StateFolderIsSafe(const std::string& folder, std::string& error);

}  // namespace privileged
