#pragma once
// Whether a file is made in a folder while a FileMadeIn lives: the browser
// needs no temporary file to verify a result or to show and print its report,
// so that a full or unwritable temporary folder costs it nothing.

#include <gtest/gtest.h>
#include <wx/string.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace browsertest {

class FileMadeIn {
public:
    explicit FileMadeIn(const wxString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(inotify_add_watch(fd_, folder.fn_str(), IN_CREATE | IN_MOVED_TO), 0) << folder;
    }
    ~FileMadeIn() { close(fd_); }
    FileMadeIn(const FileMadeIn&) = delete;
    FileMadeIn& operator=(const FileMadeIn&) = delete;

    bool Any() const
    {
        char events[4096];
        return read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

}  // namespace browsertest
