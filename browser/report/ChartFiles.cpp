#include "browser/report/ChartFiles.h"

#include "browser/report/BatteryChart.h"
#include "browser/report/ScoreChart.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

ChartFiles::~ChartFiles()
{
    RemoveFiles();
}

wxString ChartFiles::BuildBatteryChart(const ResultsFile& results, const wxColour& background)
{
    const BatteryPlot plot = BatteryPlot::FromPoints(results.GetBatteryPoints(), results.GetBatteryInterval());
    return Save(BatteryChart(plot).Draw(background), "battery");
}

wxString ChartFiles::BuildScoreChart(const wxArrayString& labels, const std::vector<double>& values, int width,
                                     int height, int categoryMargin)
{
    return Save(ScoreChart(labels, values).Draw(width, height, categoryMargin), "score");
}

void ChartFiles::RemoveFiles()
{
    for (const wxString& file : files_)
        wxRemoveFile(file);
    files_.clear();
}

wxString ChartFiles::Save(const wxImage& image, const char* chart)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxFileName::CreateTempFileName(wxString());
    if (path.empty()) {
        wxLogWarning("Cannot create a temporary file for the %s chart", chart);
        return wxString();
    }
    files_.Add(path);
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) {
        wxLogWarning("Cannot save the %s chart to %s", chart, path);
        return wxString();
    }
    return path;
}
