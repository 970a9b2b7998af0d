#include "core/BufferLog.h"

#include "platform/AtomicFile.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Truncate(int fd, off_t size)
{
    while (::ftruncate(fd, size) != 0 && errno == EINTR) {
    }
}

wxString JoinPath(const wxString& folder, const wxString& fileName)
{
    return folder.EndsWith("/") || folder.empty() ? folder + fileName : folder + "/" + fileName;
}

}  // namespace

BufferLog::BufferLog(size_t threshold) : threshold_(threshold) {}

void BufferLog::SetFile(const wxString& folder, const wxString& fileName)
{
    std::lock_guard<std::mutex> guard(lock_);
    folder_ = folder;
    fileName_ = fileName;
    writeThrough_ = false;
}

void BufferLog::SetWriteThrough()
{
    std::lock_guard<std::mutex> guard(lock_);
    writeThrough_ = true;
}

bool BufferLog::FlushToFile(const wxString& folder, const wxString& fileName)
{
    std::lock_guard<std::mutex> guard(lock_);
    return FlushLocked(folder, fileName);
}

bool BufferLog::FlushToFile()
{
    std::lock_guard<std::mutex> guard(lock_);
    return FlushLocked(folder_, fileName_);
}

wxString BufferLog::Buffered() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return buffer_;
}

void BufferLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    // The previous target may take its time (a window, a dialog): never under
    // our lock. The chain's own DoLogRecord would also format the record for
    // this target as text, which is not how this target keeps it.
    PassOn(level, msg, info);

    const time_t seconds = static_cast<time_t>(info.timestampMS / 1000);
    const wxString stamp = wxDateTime(seconds).Format("%Y-%m-%d %H:%M:%S");
    wxString warning;
    {
        std::lock_guard<std::mutex> guard(lock_);
        warning = AppendLocked(stamp, msg);
    }
    if (!warning.empty())
        PassOn(wxLOG_Warning, warning, info);
}

void BufferLog::PassOn(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    if (IsPassingMessages() && GetOldLog())
        GetOldLog()->LogRecord(level, msg, info);
}

// Returns the warning to pass on when lines start being dropped.
wxString BufferLog::AppendLocked(const wxString& stamp, const wxString& msg)
{
    buffer_ << stamp << ": " << msg << "\r\n";
    if (!writeThrough_ && buffer_.length() < threshold_)
        return wxString();
    if (buffer_.length() >= threshold_ && !dropping_)
        buffer_ << wxString::Format("%s: current buffer size is greater than or equal %zu bytes\r\n", stamp, threshold_);
    if (FlushLocked(folder_, fileName_) || buffer_.length() <= threshold_)
        return wxString();
    wxString warning;
    if (!dropping_) {
        dropping_ = true;
        warning = wxString::Format("BufferLog: cannot append the log to '%s'; keeping only its latest %zu characters",
                                   JoinPath(folder_, fileName_), threshold_);
        buffer_ << stamp << ": " << warning << "\r\n";
    }
    DropOldestLinesLocked();
    return warning;
}

void BufferLog::DropOldestLinesLocked()
{
    const size_t excess = buffer_.length() - threshold_;
    const size_t lineEnd = buffer_.find('\n', excess - 1);
    buffer_.erase(0, lineEnd == wxString::npos ? buffer_.length() : lineEnd + 1);
}

bool BufferLog::FlushLocked(const wxString& folder, const wxString& fileName)
{
    if (!wxFileName::DirExists(folder))
        return false;
    const wxString path = JoinPath(folder, fileName);
    const int fd = ::open(path.fn_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat before;
    const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    const wxScopedCharBuffer bytes = buffer_.utf8_str();
    bool written = platform::WriteAllBytes(fd, bytes.data(), bytes.length());
    // Take back a partial write so that the kept buffer is not repeated by
    // the next flush (should that fail too, lines repeat but none is lost).
    if (!written && regular)
        Truncate(fd, before.st_size);
    written = ::close(fd) == 0 && written;
    if (!written)
        return false;
    buffer_.clear();
    dropping_ = false;
    return true;
}
