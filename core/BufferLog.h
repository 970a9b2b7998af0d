#pragma once
// The main program's log target: every record goes on to the target that was
// active before (the visible log) and, time-stamped, into a memory buffer that
// is appended to the application log file "applog.txt" when it grows large,
// whenever the controller asks, and after every line once write-through is on
// (the battery is nearly empty and the machine may die at any moment).
//
// The buffer is kept whenever the file cannot be written (folder missing, file
// not openable, write or close failing); a failed write leaves the file as it
// was, so that the next flush neither loses nor repeats lines. While the file
// stays unwritable the buffer holds at most the threshold's worth of the
// latest lines, and one warning says that older lines are being dropped.

#include <wx/log.h>
#include <wx/string.h>

#include <mutex>

class BufferLog : public wxLogPassThrough {
public:
    static constexpr size_t kDefaultThreshold = 1048576;  // characters

    // Becomes the active log target; the previous one gets every record too.
    explicit BufferLog(size_t threshold = kDefaultThreshold);

    // Names the file that the buffer goes to (`folder` followed by `fileName`)
    // and turns write-through off.
    void SetFile(const wxString& folder, const wxString& fileName);
    // From now on every record is written at once.
    void SetWriteThrough();

    // Appends the buffer to the file (UTF-8; created 0666 when missing) and
    // empties it. False, with the buffer kept, when the folder is missing or
    // the file cannot be written.
    bool FlushToFile(const wxString& folder, const wxString& fileName);
    // The same with the file named by SetFile; call it before moving the file.
    bool FlushToFile();

    // What is waiting for the next flush.
    wxString Buffered() const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    void PassOn(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info);
    wxString AppendLocked(const wxString& stamp, const wxString& msg);
    bool FlushLocked(const wxString& folder, const wxString& fileName);
    void DropOldestLinesLocked();

    mutable std::mutex lock_;
    wxString buffer_;
    bool writeThrough_ = false;
    wxString fileName_;
    wxString folder_;
    const size_t threshold_;
    bool dropping_ = false;  // the file is unwritable and old lines are being dropped
};
