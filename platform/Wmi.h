#pragma once
// The machine's management service: a namespace of classes whose instances
// are rows of typed properties, read with WQL queries such as
//   SELECT * FROM Win32_Volume WHERE Label='Data'
// A locator connects to a namespace and hands out its services, which answer
// queries with every matching row at once. Failures are answered with the
// service's result codes (negative numbers), successes with kWmiOk.
//
// The Linux form (platform/LinuxWmi.h) answers the classes of ROOT\CIMV2 that
// this system asks for from /sys, /proc and the udev database; on the
// simulated notebook (platform/SimulatedWmi.h) its adapter and volumes come
// from its folder.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform {

constexpr long kWmiOk = 0;
constexpr long kWmiFailed = static_cast<int32_t>(0x80041001);
constexpr long kWmiInvalidNamespace = static_cast<int32_t>(0x8004100E);
constexpr long kWmiInvalidClass = static_cast<int32_t>(0x80041010);
constexpr long kWmiInvalidQuery = static_cast<int32_t>(0x80041017);
constexpr long kWmiInvalidQueryType = static_cast<int32_t>(0x80041018);

// One property value with the type the service hands it over in. A property
// the instance has but holds nothing in is Null.
class WmiValue {
public:
    enum class Type { Null, String, Int64, Int32, Int16, UInt8, Real32, Real64, Bool, StringArray };

    WmiValue() = default;
    static WmiValue String(const wxString& text);
    static WmiValue Int64(long long value);
    static WmiValue Int32(int32_t value);
    static WmiValue Int16(int16_t value);
    static WmiValue UInt8(uint8_t value);
    static WmiValue Real32(float value);
    static WmiValue Real64(double value);
    static WmiValue Bool(bool value);
    static WmiValue StringArray(const wxArrayString& texts);

    Type GetType() const { return type_; }
    const wxString& GetString() const { return text_; }
    long long GetInteger() const { return integer_; }
    double GetReal() const { return real_; }
    bool GetBool() const { return integer_ != 0; }
    const wxArrayString& GetStrings() const { return texts_; }

private:
    static WmiValue Number(Type type, long long integer, double real);

    Type type_ = Type::Null;
    wxString text_;
    long long integer_ = 0;
    double real_ = 0;
    wxArrayString texts_;
};

// Property names are compared without regard to case, as the service does.
struct WmiNameLess {
    bool operator()(const wxString& a, const wxString& b) const { return a.CmpNoCase(b) < 0; }
};
using WmiRow = std::map<wxString, WmiValue, WmiNameLess>;

// The services of one namespace.
class IWmiServices {
public:
    virtual ~IWmiServices() = default;
    // Replaces `rows` by the rows that match; kWmiOk or a failure code.
    virtual long ExecQuery(const wxString& wql, std::vector<WmiRow>& rows) = 0;
};

class IWmiLocator {
public:
    virtual ~IWmiLocator() = default;
    // kWmiOk and the namespace's services, or a failure code.
    virtual long ConnectServer(const wxString& nameSpace, std::unique_ptr<IWmiServices>& services) = 0;
};

// The machine's locator: the Linux one (or the simulated notebook's) unless
// another was installed.
IWmiLocator& WmiLocator();
// Installs a locator in place of the machine's; nullptr goes back to it.
void InstallWmiLocator(std::unique_ptr<IWmiLocator> locator);

}  // namespace platform
