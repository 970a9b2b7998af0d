#include "platform/TestHold.h"

#include "platform/AtomicFile.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

bool Named(const char* list, const std::string& moment)
{
    std::string names(list);
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        if (names.compare(start, end - start, moment) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void HoldForTest(const char* moment)
{
    const char* names = std::getenv("TIDEWELL_TEST_HOLD");
    const char* file = std::getenv("TIDEWELL_TEST_HOLD_FILE");
    if (!names || !file || !*file || !Named(names, moment))
        return;

    static std::mutex mutex;
    static std::set<std::string> passed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!passed.insert(moment).second)
            return;
    }

    std::string text = std::string(moment) + " " + std::to_string(getpid()) + "\n";
    AtomicFile out(wxString::FromUTF8(file));
    if (!out.IsOpen() || !out.Write(text.data(), text.size()) || !out.Commit())
        return;
    raise(SIGSTOP);
}

}  // namespace platform
