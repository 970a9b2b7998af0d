// The user guide of the installation: one self-contained page a language,
// under the names the main window's Help opens, that a browser shows as it
// stands: no picture, style or link reaches outside the file, and every link
// of its contents leads to a section of the same page.

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/regex.h>

#include <set>
#include <string>

namespace {

const wxString kHelp = wxString(TW_BENCHMARK_DIR) + "/Help/";

struct Guide {
    const char* file;
    const char* language;
};

const Guide kGuides[] = {
    {"Vantreo_Tidewell2014_User_Guide.html", "en"},
    {"Vantreo_Tidewell2014_User_Guide_DE.html", "de"},
    {"Vantreo_Tidewell2014_User_Guide_CN.html", "zh-Hans"},
};

wxString Read(const wxString& path)
{
    wxString text;
    wxFFile file(path, "rb");
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

// Every first group of the pattern's matches in the text.
std::set<std::string> Matches(const wxString& text, const wxString& pattern)
{
    const wxRegEx regex(pattern, wxRE_ADVANCED);
    std::set<std::string> found;
    wxString rest = text;
    size_t start = 0, length = 0;
    while (regex.Matches(rest) && regex.GetMatch(&start, &length, 0)) {
        found.insert(regex.GetMatch(rest, 1).utf8_str().data());
        rest = rest.Mid(start + length);
    }
    return found;
}

TEST(UserGuide, EachLanguageHasItsSelfContainedPage)
{
    for (const Guide& guide : kGuides) {
        SCOPED_TRACE(guide.file);
        const wxString page = Read(kHelp + guide.file);
        ASSERT_FALSE(page.empty()) << "missing, empty or not UTF-8";
        EXPECT_TRUE(page.Contains("<meta charset=\"utf-8\">"));
        EXPECT_TRUE(page.Contains(wxString::Format("<html lang=\"%s\">", guide.language)));
        EXPECT_TRUE(page.Contains("BENCHMARK_DIR"));
        EXPECT_TRUE(page.Contains("Preflight"));

        for (const std::string& target : Matches(page, R"re((?:src|href)\s*=\s*"([^"]*)")re"))
            EXPECT_EQ('#', target.front()) << target << " reaches outside the page";
        for (const std::string& target : Matches(page, R"re(url\(([^)]*)\))re"))
            EXPECT_EQ('#', target.front()) << target << " reaches outside the page";
        EXPECT_TRUE(Matches(page, R"re(<(link|script|img|iframe)\M)re").empty());

        const std::set<std::string> ids = Matches(page, R"re(\sid="([^"]+)")re");
        const std::set<std::string> links = Matches(page, R"re(href="#([^"]+)")re");
        EXPECT_GE(links.size(), 10u);
        for (const std::string& link : links)
            EXPECT_TRUE(ids.count(link)) << "#" << link << " leads nowhere";
    }
}

}  // namespace
