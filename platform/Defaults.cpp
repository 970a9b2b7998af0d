// Placeholder forms until the Linux and simulated facilities exist.
#include "platform/Defaults.h"

#include <wx/log.h>
#include <unistd.h>

namespace platform {

namespace {

class BasicSystem : public ISystem {
public:
    bool IsAdministrator() override { return geteuid() == 0; }
    int GetUiLanguage() override { return kLanguageEnglish; }
    wxString GetOsName() override { return "Linux"; }
    wxString GetOsVersion() override { return wxString(); }
    bool ActivateWindow(const wxString&) override { return false; }
};

class MemoryRegistry : public IRegistry {
public:
    bool HasValue(const wxString&, const wxString&) override { return false; }
    bool ReadString(const wxString&, const wxString&, wxString&) override { return false; }
    bool ReadLong(const wxString&, const wxString&, long&) override { return false; }
    bool WriteString(const wxString&, const wxString&, const wxString&) override { return false; }
    bool WriteLong(const wxString&, const wxString&, long) override { return false; }
    bool DeleteValue(const wxString&, const wxString&) override { return true; }
};

class LoggingInputBlocker : public IInputBlocker {
public:
    void Block(bool block) override { blocked_ = block; }
    bool IsBlocked() const override { return blocked_; }

private:
    bool blocked_ = false;
};

class NoPower : public IPower {
public:
    PowerReport Query() override { return PowerReport(); }
    bool PowerOff() override { return false; }
    bool Reboot() override { return false; }
    bool Suspend() override { return false; }
};

}  // namespace

std::unique_ptr<ISystem> MakeDefaultSystem() { return std::make_unique<BasicSystem>(); }
std::unique_ptr<IRegistry> MakeDefaultRegistry() { return std::make_unique<MemoryRegistry>(); }
std::unique_ptr<IInputBlocker> MakeDefaultInputBlocker() { return std::make_unique<LoggingInputBlocker>(); }
std::unique_ptr<IPower> MakeDefaultPower() { return std::make_unique<NoPower>(); }

}  // namespace platform
