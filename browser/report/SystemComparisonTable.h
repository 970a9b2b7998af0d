#pragma once
// The report's comparison of the tested system with the calibration system:
// one row per property, the tested system's value from its description, the
// calibration system's value a fixed text.

#include "browser/report/ReportLabels.h"
#include "browser/report/SystemQueries.h"
#include "core/Xml2Node.h"

class SystemComparisonTable {
public:
    SystemComparisonTable(SystemQueries& system, const ReportLabels& labels);

    // Appends the table to the page body.
    void AddTo(Xml2Node body);

    // "Normal: 70%, Never dimmed" or "Normal: 70%, Dimmed: 40%, Dimmed after 300 seconds".
    static wxString BrightnessText(SystemQueries& system);
    // The full-charge capacity as a percentage of the design capacity,
    // rounded and at most 100; "N/A" when the design capacity is unknown.
    static wxString HealthText(int fullCapacity, int designCapacity);

private:
    enum class Kind { kPlain, kIndented };

    void AddHeader();
    void AddRow(Kind kind, const wxString& label, const wxString& tested, const wxString& calibration);
    void AddNumberedRow(const wxString& label, int index, const wxString& tested, const wxString& calibration);
    void AddBatteries();
    void AddDisks();
    void AddDisplayAdapters();
    void AddNetworkAdapters();

    SystemQueries& system_;
    const ReportLabels& labels_;
    Xml2Node rows_;
};
