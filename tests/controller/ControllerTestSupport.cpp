#include "tests/controller/ControllerTestSupport.h"

#include "core/Xml2Schema.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace controllertest {

namespace {

// Keys of the tests' own installation (not those the installation ships).
constexpr const char* kTestKeys =
    "abcdefghijklmnopqrstuvwxyzabcdef\n"
    "qwertyuiopasdfghjklzxcvbnmqwerty\n"
    "zyxwvutsrqponmlkjihgfedcbazyxwvu\n";

}  // namespace

wxString AggregationXml(const std::vector<wxString>& steps)
{
    wxString xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<aggregation xmlns=\"http://www.tidewell.example/2014\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.tidewell.example/2014 Aggregation.xsd\">\n"
        "<name>Run</name><version>2.1</version><automation>after-run --all</automation>\n"
        "<groups>\n"
        "  <group id=\"on\" displayname=\"On\" type=\"workload\" required=\"true\" selected=\"true\" overall=\"true\"/>\n"
        "  <!-- a comment among the groups -->\n"
        "  <group id=\"off\" selected=\"TRUE\" overall=\"yes\"/>\n"
        "</groups>\n<measure>\n";
    for (const wxString& step : steps) {
        if (step == "[")
            xml << "<iteration>\n";
        else if (step == "]")
            xml << "</iteration>\n";
        else
            xml << step << "\n";
    }
    return xml + "</measure>\n</aggregation>\n";
}

LogCapture::LogCapture() : m_previous(wxLog::SetActiveTarget(this)), m_wasVerbose(wxLog::GetVerbose())
{
    wxLog::SetVerbose(true);
}

LogCapture::~LogCapture()
{
    wxLog::SetVerbose(m_wasVerbose);
    wxLog::SetActiveTarget(m_previous);
}

bool LogCapture::Contains(const wxString& text) const
{
    for (const wxString& record : m_records) {
        if (record.Contains(text))
            return true;
    }
    return false;
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&)
{
    m_records.push_back(msg);
}

void InstallationTest::SetUp()
{
    m_hadBenchmarkDir = wxGetEnv("BENCHMARK_DIR", &m_oldBenchmarkDir);
    m_dir = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/tw-controller-");
    wxRemoveFile(m_dir);
    ASSERT_TRUE(wxFileName::Mkdir(m_dir + "/Config/Schema", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(m_dir + "/bin", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString schemas = wxString(TW_SOURCE_DIR) + "/installation/Config/Schema";
    wxArrayString files;
    wxDir::GetAllFiles(schemas, &files, "*.xsd", wxDIR_FILES);
    ASSERT_FALSE(files.empty());
    for (const wxString& file : files)
        ASSERT_TRUE(wxCopyFile(file, m_dir + "/Config/Schema/" + wxFileName(file).GetFullName()));
    WriteFile("Config/keys", kTestKeys);
    wxSetEnv("BENCHMARK_DIR", m_dir);
    // The schema folders are looked up once per process; this test's
    // installation must be the one searched.
    Xml2Schema::FreeSearchPath();
    m_log.Clear();
}

void InstallationTest::TearDown()
{
    if (m_hadBenchmarkDir)
        wxSetEnv("BENCHMARK_DIR", m_oldBenchmarkDir);
    else
        wxUnsetEnv("BENCHMARK_DIR");
    Xml2Schema::FreeSearchPath();
    wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
}

wxString InstallationTest::WriteFile(const wxString& relative, const wxString& content) const
{
    const wxString path = Path(relative);
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile file(path, "wb");
    EXPECT_TRUE(file.IsOpened() && file.Write(content, wxConvUTF8)) << path;
    return path;
}

wxString InstallationTest::ReadFile(const wxString& path) const
{
    wxFFile file(path, "rb");
    wxString content;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&content, wxConvUTF8)) << path;
    return content;
}

}  // namespace controllertest
