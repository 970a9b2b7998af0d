/*
 * Draws each report chart, encodes it as PNG and registers it under a fresh name in the memory
 * file system. It returns the "memory:" name that the page refers to. Every name made is listed in
 * files_, so RemoveFiles or the destructor can take them all out again.
 */
#include "browser/report/ChartFiles.h"

#include "browser/report/BatteryChart.h"
#include "browser/report/ScoreChart.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

const char* const kProtocol = "memory:";

// Whoever reads the page (the window's view, the PDF's renderer) opens the
// names through the toolkit's file systems, which know "memory:" only once
// its handler is added.
void AddMemoryHandler()
{
    if (!wxFileSystem::HasHandlerForPath(kProtocol))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
}

}  // namespace

ChartFiles::~ChartFiles()
{
    RemoveFiles();
}

wxString ChartFiles::BuildBatteryChart(const ResultsFile& results, const wxColour& background)
{
    // BatteryChart keeps a reference to plot, which lives until the end of this function.
    const BatteryPlot plot = BatteryPlot::FromPoints(results.GetBatteryPoints(), results.GetBatteryInterval());
    return Add(BatteryChart(plot).Draw(background), "battery");
}

wxString ChartFiles::BuildScoreChart(const wxArrayString& labels, const std::vector<double>& values, int width,
                                     int height, int categoryMargin)
{
    return Add(ScoreChart(labels, values).Draw(width, height, categoryMargin), "score");
}

void ChartFiles::RemoveFiles()
{
    for (const wxString& file : files_)
        wxMemoryFSHandler::RemoveFile(file);
    files_.clear();
}

wxString ChartFiles::Add(const wxImage& image, const char* chart)
{
    // The PNG and memory handlers are added on first use and only once.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    AddMemoryHandler();
    wxMemoryOutputStream png;
    if (!image.IsOk() || !image.SaveFile(png, wxBITMAP_TYPE_PNG)) {
        wxLogWarning("Cannot draw the %s chart", chart);
        // An empty name tells the caller that the chart has no file.
        return wxString();
    }
    // Charts are made on the GUI thread only.
    static unsigned long made = 0;
    const wxString file = wxString::Format("report-chart-%lu-%s.png", ++made, chart);
    wxMemoryFSHandler::AddFile(file, png.GetOutputStreamBuffer()->GetBufferStart(), png.GetLength());
    // Stored without the prefix, the form RemoveFile takes.
    files_.Add(file);
    return kProtocol + file;
}
