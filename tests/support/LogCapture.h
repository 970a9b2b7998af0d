#pragma once
// Collects the log records of a test while it exists (verbose ones included)
// and restores the previous log target afterwards.

#include <wx/arrstr.h>
#include <wx/log.h>

#include <mutex>
#include <vector>

namespace testsupport {

class LogCapture : public wxLog {
public:
    struct Record {
        wxLogLevel level;
        wxString text;
    };

    LogCapture();
    ~LogCapture() override;

    std::vector<Record> Records() const;
    // The texts of the records, in order.
    wxArrayString Texts() const;
    // True when some record's text contains `part`.
    bool Contains(const wxString& part) const;
    // Every record's text, one a line (for failure messages).
    wxString All() const;
    // Forgets the records collected so far.
    void Clear();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    mutable std::mutex lock_;
    std::vector<Record> records_;
    wxLog* previous_;
    bool previousVerbose_;
};

}  // namespace testsupport
