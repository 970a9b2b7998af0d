#pragma once
// One result of a run: a scenario's score in one iteration, or its mean
// over the run.

#include "controller/AggregationItems.h"

#include <memory>
#include <vector>

class ResultItem : public MeasureItem {
public:
    // The value of a score that was not measured or cannot be computed.
    static constexpr double kNoScore = -1.0;

    ResultItem() = default;
    // The settings of the step the result came from. A result refers to its
    // group by id only.
    explicit ResultItem(const MeasureItem& step);

    int GetIteration() const { return m_iteration; }
    void SetIteration(int iteration) { m_iteration = iteration; }
    double GetScore() const { return m_score; }
    void SetScore(double score) { m_score = score; }
    // True when the score is a measured, finite, non-negative number.
    bool HasScore() const;
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetVersion() const { return m_version; }
    void SetVersion(const wxString& version) { m_version = version; }
    // The id of the step's group (empty when it has none).
    const wxString& GetGroup() const { return m_groupId; }
    void SetGroup(const wxString& groupId) { m_groupId = groupId; }

private:
    int m_iteration = -1;
    double m_score = kNoScore;
    wxString m_name;
    wxString m_version;
    wxString m_groupId;
};

using ResultItemList = std::vector<std::unique_ptr<ResultItem>>;
