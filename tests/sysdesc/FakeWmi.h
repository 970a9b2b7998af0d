#pragma once
// A management service of the test's own, installed in place of the
// machine's for the lifetime of the object: it answers every query with the
// same rows, or fails with the codes the test sets.

#include "platform/Wmi.h"

#include <memory>
#include <utility>

namespace sysdesctest {

class FakeWmiLocator : public platform::IWmiLocator {
public:
    long connectResult = platform::kWmiOk;
    long queryResult = platform::kWmiOk;
    std::vector<platform::WmiRow> rows;

    long ConnectServer(const wxString&, std::unique_ptr<platform::IWmiServices>& services) override
    {
        if (connectResult != platform::kWmiOk)
            return connectResult;
        services = std::make_unique<Services>(*this);
        return platform::kWmiOk;
    }

private:
    class Services : public platform::IWmiServices {
    public:
        explicit Services(FakeWmiLocator& owner) : owner_(owner) {}
        long ExecQuery(const wxString&, std::vector<platform::WmiRow>& rows) override
        {
            rows.clear();
            if (owner_.queryResult == platform::kWmiOk)
                rows = owner_.rows;
            return owner_.queryResult;
        }

    private:
        FakeWmiLocator& owner_;
    };
};

// Installs a locator for the lifetime of the object.
class InstalledWmi {
public:
    explicit InstalledWmi(std::unique_ptr<platform::IWmiLocator> locator) { platform::InstallWmiLocator(std::move(locator)); }
    ~InstalledWmi() { platform::InstallWmiLocator(nullptr); }
    InstalledWmi(const InstalledWmi&) = delete;
    InstalledWmi& operator=(const InstalledWmi&) = delete;
};

}  // namespace sysdesctest
