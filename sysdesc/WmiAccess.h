#pragma once
// Reading facts from the machine's management service (platform/Wmi.h):
// WMIBase holds one connection to ROOT\CIMV2 and the rows of its last query;
// WMI reads one property over those rows; HardDiskInfo lists the disk drives.
// An object is used on the thread that made it.

#include "platform/Wmi.h"

#include <wx/arrstr.h>

#include <memory>

class WMIBase {
public:
    WMIBase() = default;
    virtual ~WMIBase();
    WMIBase(const WMIBase&) = delete;
    WMIBase& operator=(const WMIBase&) = delete;

    // Connects to ROOT\CIMV2; false, with the service's code in the log,
    // when it cannot.
    bool Connect();
    // Runs a WQL query; its rows replace those of the last one.
    bool ExecQuery(const wxString& query);
    // Lets go of the connection.
    void Release();
    // One property of a row as text; empty when the row lacks it, holds
    // nothing in it, or holds a type that has no text form here.
    static wxString VariantToString(const platform::WmiRow& row, const wxString& name);
    // Reads the rows of the last query.
    virtual bool ProcessResults();

protected:
    // The next row of the last query; false once the rows have run out (and
    // on every later call), or without a query.
    bool NextRow(platform::WmiRow& row);
    // Back to the first row of the last query.
    void ResetRows();

private:
    struct Enumerator {
        std::vector<platform::WmiRow> rows;
        size_t next = 0;
    };

    std::unique_ptr<Enumerator> enumerator_;
    platform::IWmiLocator* locator_ = nullptr;
    std::unique_ptr<platform::IWmiServices> services_;
};

class WMI : public WMIBase {
public:
    // Connects at once; a WMI that could not connect fails every query.
    WMI();
    bool IsConnected() const { return connected_; }
    // The first non-empty value of the property over the rows of the last
    // query, which then start again from the first row; empty when no row
    // has one, and the rows stay at their end.
    wxString GetProperty(const wxString& name);

private:
    bool connected_ = false;
};

class HardDiskInfo : public WMIBase {
public:
    // Connects, lists the disk drives and lets go of the connection.
    void Get();
    bool ProcessResults() override;

    bool IsOk() const { return ok_; }
    int GetCount() const { return static_cast<int>(names_.size()); }
    // Disk i in the order the service lists them (0 <= i < GetCount());
    // empty text for any other i.
    wxString GetPnpDeviceId(int i) const { return At(pnpDeviceIds_, i); }
    wxString GetName(int i) const { return At(names_, i); }
    wxString GetIndex(int i) const { return At(indexes_, i); }
    wxString GetModel(int i) const { return At(models_, i); }

private:
    static wxString At(const wxArrayString& list, int i);

    bool ok_ = false;
    wxArrayString pnpDeviceIds_;
    wxArrayString names_;
    wxArrayString indexes_;
    wxArrayString models_;
};
