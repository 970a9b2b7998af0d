#pragma once
// The performance rating of the tested system beside the calibration
// system's, as a bar chart: one category per label, two bars in each.

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/image.h>

#include <vector>

class ScoreChart {
public:
    static constexpr int kBarWidth = 20;
    // The calibration system scores this in every labelled category.
    static constexpr double kCalibrationScore = 1000;
    static constexpr double kAxisLimit = 10000;
    static const wxColour kThisSystemColour;
    static const wxColour kCalibrationColour;

    // `values` has one value per label; missing ones count as 0.
    ScoreChart(const wxArrayString& labels, const std::vector<double>& values);

    // The axis runs from 0 to the largest value, at least the calibration
    // score and at most the limit.
    double AxisMaximum() const;
    // kCalibrationScore for a labelled category, 0 for an unlabelled one.
    double CalibrationValue(size_t category) const;

    wxImage Draw(int width, int height, int categoryMargin) const;

private:
    wxArrayString labels_;
    std::vector<double> values_;
};
