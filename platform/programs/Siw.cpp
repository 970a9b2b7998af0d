// libsiw.so: the system-information library that the harness loads by its
// path in bin at each collection. It exports the four functions the system
// looks up; the option values select report parts in the outside library
// this stands in for, and this one always reports everything it knows.

#include "platform/programs/SystemReport.h"

#include <mutex>
#include <string>

namespace {

std::mutex reportLock;
std::string report;

}  // namespace

extern "C" {

// The report stays valid until the next call.
__attribute__((visibility("default"))) const char* GetInfoA()
{
    std::lock_guard<std::mutex> guard(reportLock);
    report = programs::SystemReport().Build();
    return report.c_str();
}

__attribute__((visibility("default"))) void SetSoftwareOptions(int) {}
__attribute__((visibility("default"))) void SetHardwareOptions(int) {}
__attribute__((visibility("default"))) void SetNetworkOptions(int) {}
}
