#pragma once
// An X server of the test's own (Xvfb on a free display number, 320x240 at
// 24 bits), stopped again when the object goes; the user's display is never
// touched.

#include <string>

#include <sys/types.h>

namespace testsupport {

class PrivateXServer {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // Starts Xvfb; Name() is empty when that is not possible here.
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The DISPLAY value (":N").
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

}  // namespace testsupport
