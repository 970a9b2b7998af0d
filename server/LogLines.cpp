/*
 * Keeps the window's lines in a list, with a map from each fold key to the line that carries it
 * and the total length of their text. Add either moves a folded line to the end or drops the
 * oldest line when full. It reports the cut and the append as character offsets into the same text
 * the window shows.
 */
#include "server/LogLines.h"

// A limit of 0 is raised to 1, so at least the newest line stays.
LogLines::LogLines(size_t maxLines) : maxLines_(maxLines > 0 ? maxLines : 1) {}

LogLines::Change LogLines::Add(const wxString& record, const wxString& foldKey, const wxString& when)
{
    Change change;
    Line line{record + "\n", foldKey, when, 1};
    const auto folded = foldKey.empty() ? folds_.end() : folds_.find(foldKey);
    if (folded != folds_.end()) {
        const Lines::iterator before = folded->second;
        line.since = before->since;
        line.count = before->count + 1;
        // For example, the third record of a key first seen at 10:00 shows "<record> (3 times
        // since 10:00)".
        line.shown = wxString::Format("%s (%lu times since %s)\n", record, line.count, line.since);
        // The offset is taken before the erase, while length_ still counts the old line.
        change.removeFrom = OffsetOf(before);
        change.removeLength = static_cast<long>(before->shown.length());
        length_ -= change.removeLength;
        lines_.erase(before);
        folds_.erase(folded);
    } else if (lines_.size() >= maxLines_) {
        const Line& oldest = lines_.front();
        change.removeLength = static_cast<long>(oldest.shown.length());
        length_ -= change.removeLength;
        // An evicted line takes its fold key with it, so a later repeat starts a fresh line with
        // count 1.
        if (!oldest.foldKey.empty())
            folds_.erase(oldest.foldKey);
        lines_.pop_front();
    }
    change.append = line.shown;
    length_ += static_cast<long>(line.shown.length());
    lines_.push_back(std::move(line));
    if (!foldKey.empty())
        folds_[foldKey] = std::prev(lines_.end());
    return change;
}

wxString LogLines::Text() const
{
    wxString text;
    for (const Line& line : lines_)
        text += line.shown;
    return text;
}

long LogLines::OffsetOf(Lines::const_iterator line) const
{
    // Counted from the end: a repeat is mostly of one of the last lines.
    long offset = length_;
    for (auto it = lines_.end(); it != line;) {
        --it;
        offset -= static_cast<long>(it->shown.length());
    }
    return offset;
}
