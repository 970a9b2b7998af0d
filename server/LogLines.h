#pragma once
// The lines of the harness server's window: the last records of its log, so
// that a flood of them (a peer that connects again and again, refused each
// time) costs the window no more than these. Records that carry the same
// fold key (the refusals of one peer for one reason) share one line: each
// repeat takes it to the end, stamped with its own time, and counts how many
// there were since the first.
//
// The window shows the lines as one text; each Add says how that text
// changes, so that the window edits its text control instead of writing it
// anew.

#include <wx/string.h>

#include <list>
#include <map>

class LogLines {
public:
    // The name of the value of a log record (wxLogRecordInfo) that folds it.
    static constexpr const char* kFoldKey = "tidewell.server.fold";
    static constexpr size_t kDefaultMaxLines = 2000;

    // How the shown text changes: `removeLength` characters from
    // `removeFrom` go (none when 0), then `append` is added at the end.
    struct Change {
        long removeFrom = 0;
        long removeLength = 0;
        wxString append;
    };

    explicit LogLines(size_t maxLines = kDefaultMaxLines);

    // A record as shown (its time stamp in front); `foldKey` empty for one
    // that never folds; `when` its time, which a repeat names as the first.
    Change Add(const wxString& record, const wxString& foldKey, const wxString& when);

    // The whole text after every change so far.
    wxString Text() const;
    size_t Count() const { return lines_.size(); }

private:
    struct Line {
        wxString shown;  // with its line break
        wxString foldKey;
        wxString since;
        unsigned long count = 1;
    };
    using Lines = std::list<Line>;

    // Where a line begins in the shown text.
    long OffsetOf(Lines::const_iterator line) const;

    size_t maxLines_;
    Lines lines_;
    std::map<wxString, Lines::iterator> folds_;
    long length_ = 0;
};
