#pragma once
// An installation folder of its own for each controller test: BENCHMARK_DIR
// points at a fresh temporary folder with the installation's schemas, a key
// file of the test's own and an empty bin folder. Log records are collected,
// verbose ones included.

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <ostream>

// Shows texts readably in failed expectations.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str() << '"';
}

namespace controllertest {

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path below the installation folder.
    wxString Path(const wxString& relative) const { return m_folder.File(relative); }
    wxString WriteFile(const wxString& relative, const wxString& content) const;
    wxString ReadFile(const wxString& path) const;

    testsupport::LogCapture m_log;

private:
    testsupport::TempFolder m_folder;
    testsupport::ScopedEnv m_benchmarkDir{"BENCHMARK_DIR", m_folder.Path()};
};

}  // namespace controllertest
