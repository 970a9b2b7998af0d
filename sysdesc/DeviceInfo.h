#pragma once
// The device lists that the system collects itself for the "additional"
// facts: display adapters with their memory and video capture devices. Each
// reads the machine's device tree below a root folder (normally "/"), so
// that tests can give it a tree of their own.

#include <wx/arrstr.h>

#include <vector>

// The display adapters of /sys/class/drm. An adapter is described by its
// driver and its vendor:device id; its memory sizes come from the driver
// where it reports them (dedicated video memory, shared system memory), else 0.
class GraphicsInfo {
public:
    struct Adapter {
        wxString description;
        bool discrete = false;
        int dedicatedVideoMemory = 0;   // MB
        int dedicatedSystemMemory = 0;  // MB
        int sharedSystemMemory = 0;     // MB
    };

    explicit GraphicsInfo(const wxString& root) : root_(root) {}
    void Vista_Get();

    bool IsOk() const { return ok_; }
    int GetCount() const { return static_cast<int>(adapters_.size()); }
    wxString GetDescription(int i) const { return adapters_.at(i).description; }
    bool IsDiscrete(int i) const { return adapters_.at(i).discrete; }
    int GetDedicatedVideoMemory(int i) const { return adapters_.at(i).dedicatedVideoMemory; }
    int GetDedicatedSystemMemory(int i) const { return adapters_.at(i).dedicatedSystemMemory; }
    int GetSharedSystemMemory(int i) const { return adapters_.at(i).sharedSystemMemory; }

private:
    wxString root_;
    bool ok_ = false;
    std::vector<Adapter> adapters_;
};

// The video capture devices of /sys/class/video4linux, by their names.
class HDVideoCaptureInfo {
public:
    explicit HDVideoCaptureInfo(const wxString& root) : root_(root) {}
    void Get();

    int GetCount() const { return static_cast<int>(names_.size()); }
    wxString GetName(int i) const { return names_[i]; }

private:
    wxString root_;
    wxArrayString names_;
};
