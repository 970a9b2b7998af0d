#pragma once
// The few ways the helper touches the machine: writing a file, replacing one
// whole, reading one, starting a program by its absolute path. Nothing here
// goes through a shell or takes the caller's environment.

#include <string>
#include <vector>

namespace privileged {

// Writes `text` to `path`, replacing what it held (for the kernel's files,
// which take a value written in place); false with the reason in `error`.
bool WriteFile(const std::string& path, const std::string& text, std::string& error);

// Replaces `path` with a file of `text` and permissions `mode`: written
// afresh beside it, flushed, then renamed over it, so that nobody ever sees
// a part of it or what was there before mixed in.
bool ReplaceFile(const std::string& path, const std::string& text, unsigned mode, std::string& error);

// The content of the plain file `path`, of at most `limit` bytes; empty
// when there is no such file. False with the reason in `error` when it is
// anything else (a link, a FIFO, a device), larger, or cannot be read: it is
// opened without following a link and without waiting, and never read past
// the limit, so that nothing put in its place can hold the helper or make it
// read without end.
bool ReadFile(const std::string& path, size_t limit, std::string& text, std::string& error);

// Runs a program by its absolute path with a fixed PATH and nothing else of
// the environment, and waits for it. Returns its exit code, or -1 when it
// could not be started or was ended by a signal (the reason in `error`).
// With `output` its standard output is captured there, else it goes to this
// program's.
int RunProgramFor(const std::vector<std::string>& argv, std::string* output, std::string& error);

// The same for a program that must succeed: false with the reason in
// `error` unless it ended with 0.
bool RunProgram(const std::vector<std::string>& argv, std::string& error);

// The folder of an absolute path ("/a/b/c": "/a/b").
std::string FolderOf(const std::string& path);

// The reason of the last failed call on `path`: "<what> <path>: <errno text>".
std::string Reason(const char* what, const std::string& path);

}  // namespace privileged
