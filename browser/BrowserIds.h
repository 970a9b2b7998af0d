#pragma once
// The ids of the browser's controls and of the events it queues to itself.

namespace browserid {

constexpr int kOpen = 5000;
constexpr int kSubmit = 5001;
constexpr int kClose = 5002;
constexpr int kSave = 5004;
constexpr int kFileList = 5014;
// Command events (of the menu type): paths handed over by a later start,
// and paths dropped on the window.
constexpr int kHandOverFiles = 12001;
constexpr int kDroppedFiles = 12010;

}  // namespace browserid
