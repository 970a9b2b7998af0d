/*
 * Installs itself as wxWidgets' active log target with verbose messages turned on, and stores each
 * record's level and text under a mutex, so records from other threads are kept too. The
 * destructor restores the previous verbosity and target. Readers take a copy of the records under
 * the lock and work on that copy.
 */
#include "tests/support/LogCapture.h"

namespace testsupport {

LogCapture::LogCapture() : previous_(wxLog::SetActiveTarget(this)), previousVerbose_(wxLog::GetVerbose())
{
    wxLog::SetVerbose(true);
}

LogCapture::~LogCapture()
{
    wxLog::SetVerbose(previousVerbose_);
    wxLog::SetActiveTarget(previous_);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    std::lock_guard<std::mutex> guard(lock_);
    records_.push_back({level, msg});
}

std::vector<LogCapture::Record> LogCapture::Records() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return records_;
}

wxArrayString LogCapture::Texts() const
{
    wxArrayString texts;
    // Texts, Contains and All go through the copy Records returns, so the lock is held only while
    // copying, never during the search or formatting.
    for (const Record& record : Records())
        texts.Add(record.text);
    return texts;
}

bool LogCapture::Contains(const wxString& part) const
{
    for (const Record& record : Records()) {
        if (record.text.Contains(part))
            return true;
    }
    return false;
}

wxString LogCapture::All() const
{
    wxString all;
    for (const Record& record : Records())
        all << record.text << "\n";
    return all;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    records_.clear();
}

}  // namespace testsupport
