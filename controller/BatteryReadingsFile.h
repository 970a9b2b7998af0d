#pragma once
// The battery readings of a run, kept in a file of their own beside the
// controller state file: saving new readings appends one line and starts its
// write-back to the disk without waiting for it, however long the run has
// been going (see platform::AppendToLog for what a crash or a power loss
// can take).
//
// Each line is one save: "<end> <entries> <digest>", where <end> is the end
// time of the battery run at that save (seconds since the epoch, "-" while
// unset), <entries> the readings added since the save before ("minutes,level"
// pairs, comma-separated, as in the result file) and <digest> the SHA-1 of
// the digest of the line before, the key's digest and the line's first two
// fields (as UTF-16LE, like every digest of the system). Without the key no
// line can be changed, reordered or added, nor dropped but from the end. A
// state file names the readings file, how many of its lines it covers and
// the digest of the last of them, so that its signature covers those lines
// too, and a tail cut off (a power loss before the write-back of the lines
// the state counts) is noticed.

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class BatteryReadingsFile {
public:
    struct Record {
        wxDateTime end;
        wxString entries;
    };
    // What a state file keeps of its readings file.
    struct Mark {
        int records = 0;
        wxString digest;
    };

    // Reads the file at `path`: its lines from the first on, up to the first
    // one that is torn, damaged or (with `verify`) does not verify in the
    // chain, which is dropped with a log line together with whatever follows
    // it. The lines that verify are taken, also beyond the `mark.records`
    // that a state file covers; where fewer verify (a power loss tore the
    // tail the state counts, a line was damaged), MissingRecords says how
    // many of the covered ones are lost. The file is refused when it cannot
    // be read, or when its line `mark.records` is whole but does not end at
    // `mark.digest` (it is not the file the state file saw).
    bool Load(const wxString& path, const Mark& mark, bool verify, std::vector<Record>& records);
    // Of the lines the state file given to the last Load covers, those lost.
    int MissingRecords() const { return missing_; }
    // Whether the last Load left out a whole line (one that is damaged or
    // does not verify) and whatever follows it: what it left out may hold
    // saved readings that the loaded ones lack. A torn end (an unfinished
    // last line, as a crash or a power loss in the middle of an append
    // leaves it) is no such line: it holds nothing that verifies.
    bool LeftOutLines() const { return leftOut_; }
    // Replaces the file by one holding one line per record, atomically.
    bool Rewrite(const wxString& path, const std::vector<Record>& records);
    // Appends one line to the file last loaded or written, first cutting
    // away anything after the lines this object knows.
    bool Append(const Record& record);

    // The entries of the records joined into battery points, in file order.
    static wxString JoinEntries(const std::vector<Record>& records);
    // The readings among battery points ("m,level" entries; "m,i" marks
    // between iterations are none).
    static int CountReadings(const wxString& points);
    // The readings in every whole line of the file at `path` that has the
    // form of one, whether it verifies or not: what the file saved, as far as
    // it can be told (0 when it cannot be read).
    static int CountSavedReadings(const wxString& path);

    // The file last loaded or written; empty when none.
    const wxString& GetPath() const { return path_; }
    Mark GetMark() const { return {records_, digest_}; }

private:
    // The whole file, unless it cannot be read or is too large to be one of ours (logged).
    static bool ReadBytes(const wxString& path, const char* where, std::string& bytes);
    // What stands for key 4 in the digests.
    static wxString KeyDigest();
    // The line for a record after the line with digest `previous`.
    static std::string Line(const wxString& previous, const Record& record, const wxString& key, wxString& digest);

    wxString path_;
    int records_ = 0;
    wxString digest_;
    uint64_t length_ = 0;  // bytes of the lines this object knows
    int missing_ = 0;
    bool leftOut_ = false;
};
