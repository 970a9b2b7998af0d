#pragma once
// The parsers of the later report versions. Each derives from the version
// before it and changes only what moved in its report: its Init applies its
// expression changes after those of every earlier version, and it overrides
// the operations whose rule changed. Versions that changed nothing are plain
// new names for the version before.

#include "sysdesc/SysDesParseOldest.h"

class SysDesParseSIW_2011_02_03 : public SysDesParseSIW_2009_10_02 {
public:
    explicit SysDesParseSIW_2011_02_03(Xml2Document& document);

    int GetCoreCount() override;
    int GetLogicalProcessorCount() override;
    int GetPhysicalProcessorCount() override;
    wxString GetCpuName() override;
    wxString GetCpuClock() override;
    bool GetDisplayAdapters(wxArrayString& adapters) override;
    bool GetDisplayDriverVersions(wxArrayString& versions) override;
    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) override;
    void BuildGraphicsNode() override;
    void Init() override;

protected:
    // The processor items below the CPU page, rebuilt when the page moves.
    void BuildCpuItems();

private:
    int CountAt(const wxString& expression) const;
    // Calls `take` with each display-adapter item of a name not met before;
    // false when an item has no name at all.
    template <typename Take>
    bool ForEachDistinctAdapter(Take take) const;
};

class SysDesParseSIW_2011_02_03a : public SysDesParseSIW_2011_02_03 {
public:
    using SysDesParseSIW_2011_02_03::SysDesParseSIW_2011_02_03;
};

class SysDesParseSIW_2011_07_21 : public SysDesParseSIW_2011_02_03a {
public:
    explicit SysDesParseSIW_2011_07_21(Xml2Document& document);

    bool GetNetworkAdapters(wxArrayString& names, wxArrayString& addresses) override;
    void Init() override;
};

class SysDesParseSIW_2011_09_21 : public SysDesParseSIW_2011_07_21 {
public:
    explicit SysDesParseSIW_2011_09_21(Xml2Document& document);
    void Init() override;
};

class SysDesParseSIW_2011_10_29a : public SysDesParseSIW_2011_09_21 {
public:
    explicit SysDesParseSIW_2011_10_29a(Xml2Document& document);

    bool HasMasterVolume() override;
    int GetMasterVolume() override;
    void Init() override;
};

class SysDesParseSIW_2011_10_29b : public SysDesParseSIW_2011_10_29a {
public:
    using SysDesParseSIW_2011_10_29a::SysDesParseSIW_2011_10_29a;
};

class SysDesParseSIW_2012_01_25 : public SysDesParseSIW_2011_10_29b {
public:
    explicit SysDesParseSIW_2012_01_25(Xml2Document& document);

    wxString GetDisplaySize() override;
    wxString GetBrightness() override;
    wxString GetMonitorModel() override;
    wxString GetBrightnessOnBattery() override;
    wxString GetDimmedBrightnessOnBattery() override;
    wxString GetDimAfterOnBattery() override;
    void Init() override;

    // The last number of a brightness text ("Dimmed to 30\u00a0%" gives "30").
    static wxString LastNumber(const wxString& value);
    // The word between the last two blanks, with the blank before it.
    static wxString BetweenLastBlanks(const wxString& value);

protected:
    void LookUpDisplayItem();

    // The Display item of the active power policy, looked up when the
    // parser is made.
    Xml2Node displayItem_;

private:
    wxString ValueOrUnknownAt(const wxString& expression) const;
    // The value of the item below the Display item ("Unknown" when it has
    // none); false when there is no such item.
    bool OnBatteryValue(const wxString& expression, wxString& value) const;
};

class SysDesParseSIW_2012_03_23 : public SysDesParseSIW_2012_01_25 {
public:
    using SysDesParseSIW_2012_01_25::SysDesParseSIW_2012_01_25;
};

class SysDesParseSIW_2013_01_03 : public SysDesParseSIW_2012_03_23 {
public:
    using SysDesParseSIW_2012_03_23::SysDesParseSIW_2012_03_23;
};

class SysDesParseSIW_2013_05_14 : public SysDesParseSIW_2013_01_03 {
public:
    explicit SysDesParseSIW_2013_05_14(Xml2Document& document);
    void Init() override;
};

class SysDesParseSIW_2013_10_24 : public SysDesParseSIW_2013_05_14 {
public:
    using SysDesParseSIW_2013_05_14::SysDesParseSIW_2013_05_14;
};

class SysDesParseSIW_2014_01_30 : public SysDesParseSIW_2013_10_24 {
public:
    using SysDesParseSIW_2013_10_24::SysDesParseSIW_2013_10_24;
};

class SysDesParseSIW_2014_04_27 : public SysDesParseSIW_2014_01_30 {
public:
    explicit SysDesParseSIW_2014_04_27(Xml2Document& document);
    void Init() override;
};

class SysDesParseSIW_2014_10_16 : public SysDesParseSIW_2014_04_27 {
public:
    using SysDesParseSIW_2014_04_27::SysDesParseSIW_2014_04_27;
};

class SysDesParseSIW_2015_07_07 : public SysDesParseSIW_2014_10_16 {
public:
    using SysDesParseSIW_2014_10_16::SysDesParseSIW_2014_10_16;
};

class SysDesParseSIW_2015_10_26 : public SysDesParseSIW_2015_07_07 {
public:
    using SysDesParseSIW_2015_07_07::SysDesParseSIW_2015_07_07;
};

class SysDesParseSIW_2015_12_08 : public SysDesParseSIW_2015_10_26 {
public:
    using SysDesParseSIW_2015_10_26::SysDesParseSIW_2015_10_26;
};

class SysDesParseSIW_2016_05_11 : public SysDesParseSIW_2015_12_08 {
public:
    using SysDesParseSIW_2015_12_08::SysDesParseSIW_2015_12_08;
};

class SysDesParseSIW_2016_09_28 : public SysDesParseSIW_2016_05_11 {
public:
    using SysDesParseSIW_2016_05_11::SysDesParseSIW_2016_05_11;
};

class SysDesParseSIW_2017_04_20 : public SysDesParseSIW_2016_09_28 {
public:
    explicit SysDesParseSIW_2017_04_20(Xml2Document& document);
    void Init() override;

protected:
    // Moves the power policy to the page it shares with the battery.
    void UseCombinedPowerPage();
};

class SysDesParseSIW_2017_09_12 : public SysDesParseSIW_2017_04_20 {
public:
    explicit SysDesParseSIW_2017_09_12(Xml2Document& document);

    bool GetBatteryIdentities(wxArrayString& identities) override;
    void Init() override;
};

class SysDesParseSIW_2019_06_18 : public SysDesParseSIW_2017_09_12 {
public:
    explicit SysDesParseSIW_2019_06_18(Xml2Document& document);

    wxString GetTamperProtection() override;
    wxString GetWindowsDefender() override;
    void Init() override;

private:
    wxString ContentOrUnknown(const wxString& expression) const;
};
