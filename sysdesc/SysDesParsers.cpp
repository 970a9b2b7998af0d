/*
 * Maps a report's title to one of the known parser versions through a fixed table of title and
 * factory pairs, then builds that parser on a document. IndexOfTitle turns a title into a table
 * index, and TitleOf and Create read the table back by that index. Both IndexOfTitle and Create
 * fall back to entry 0, the oldest parser, so Create always returns a parser.
 */
#include "sysdesc/SysDesParsers.h"

#include "sysdesc/SysDesParseLater.h"

namespace sysdesparsers {
namespace {

// One table row: the exact report title and the function that builds its parser.
struct Version {
    const char* title;
    std::unique_ptr<SysDesParse> (*create)(Xml2Document&);
};

// One instantiation per parser class gives each row a plain function pointer that constructs that
// class on the document.
template <typename Parser>
std::unique_ptr<SysDesParse> Make(Xml2Document& document)
{
    return std::make_unique<Parser>(document);
}

// The position of a row is its index, and entry 0 is the fallback. The array is sized by
// kVersionCount, so a row added beyond that count fails to compile until the constant is raised.
const Version kVersions[kVersionCount] = {
    {"SIW 1.0.20091002", Make<SysDesParseSIW_2009_10_02>},
    {"SIW 1.1.20110203", Make<SysDesParseSIW_2011_02_03>},
    {"SIW 1.1.20110203a", Make<SysDesParseSIW_2011_02_03a>},
    {"SIW 1.1.20110721", Make<SysDesParseSIW_2011_07_21>},
    {"SIW 1.1.20110921", Make<SysDesParseSIW_2011_09_21>},
    {"SIW 1.1.20111029a", Make<SysDesParseSIW_2011_10_29a>},
    {"SIW 1.1.20111029b", Make<SysDesParseSIW_2011_10_29b>},
    {"SIW 1.1.20120125", Make<SysDesParseSIW_2012_01_25>},
    {"SIW 1.1.20120323", Make<SysDesParseSIW_2012_03_23>},
    {"SIW 2013 v4.1.0103", Make<SysDesParseSIW_2013_01_03>},
    {"SIW 2013 v4.4.0514", Make<SysDesParseSIW_2013_05_14>},
    {"SIW 2013 v4.6.1024", Make<SysDesParseSIW_2013_10_24>},
    {"SIW 2014 v4.7.0130", Make<SysDesParseSIW_2014_01_30>},
    {"SIW 2014 v4.8.0427", Make<SysDesParseSIW_2014_04_27>},
    {"SIW 2014 v4.10.1016", Make<SysDesParseSIW_2014_10_16>},
    {"SIW 2015 v5.2.0707", Make<SysDesParseSIW_2015_07_07>},
    {"SIW 2015 v5.4.1026", Make<SysDesParseSIW_2015_10_26>},
    {"SIW SDK 2015 v5.5.1208", Make<SysDesParseSIW_2015_12_08>},
    {"SIW SDK 2016 v6.2.0511", Make<SysDesParseSIW_2016_05_11>},
    {"SIW SDK 2016 v6.4.0928", Make<SysDesParseSIW_2016_09_28>},
    {"SIW SDK 2017 v7.2.0420", Make<SysDesParseSIW_2017_04_20>},
    {"SIW 2017 v7.6.0912", Make<SysDesParseSIW_2017_09_12>},
    {"SIW SDK 2019 32-bit v9.2.0618", Make<SysDesParseSIW_2019_06_18>},
};

}  // namespace

int IndexOfTitle(const wxString& title)
{
    // Linear scan with exact, case-sensitive comparison, so "SIW 1.1.20110203" and "SIW
    // 1.1.20110203a" are distinct titles.
    for (int i = 0; i < kVersionCount; ++i)
        if (title == kVersions[i].title)
            return i;
    return 0;
}

wxString TitleOf(int index)
{
    // Out of range gives empty text, e.g. TitleOf(-1) or TitleOf(23).
    return index >= 0 && index < kVersionCount ? wxString(kVersions[index].title) : wxString();
}

std::unique_ptr<SysDesParse> Create(int index, Xml2Document& document)
{
    // An out-of-range index is clamped to 0 rather than refused, so Create(99, document) builds
    // the oldest parser.
    return kVersions[index >= 0 && index < kVersionCount ? index : 0].create(document);
}

}  // namespace sysdesparsers
