#pragma once
// An installation folder of its own for each controller test: BENCHMARK_DIR
// points at a fresh temporary folder with the installation's schemas, a key
// file of the test's own and an empty bin folder. Log records are collected,
// verbose ones included.

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/string.h>

#include <ostream>
#include <vector>

// Shows texts readably in failed expectations.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

namespace controllertest {

class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    bool Contains(const wxString& text) const;
    void Clear() { m_records.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<wxString> m_records;
    wxLog* m_previous;
    bool m_wasVerbose;
};

// An aggregation document whose steps are written in a short form: each
// entry is one step element, "[" and "]" open and close the iteration block.
// The groups: "on" selected, "off" selected="TRUE" (so not selected).
wxString AggregationXml(const std::vector<wxString>& steps);

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path below the installation folder.
    wxString Path(const wxString& relative) const { return m_dir + "/" + relative; }
    wxString WriteFile(const wxString& relative, const wxString& content) const;
    wxString ReadFile(const wxString& path) const;

    wxString m_dir;
    LogCapture m_log;

private:
    wxString m_oldBenchmarkDir;
    bool m_hadBenchmarkDir = false;
};

}  // namespace controllertest
