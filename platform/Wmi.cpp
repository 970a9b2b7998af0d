/*
 * Builds the typed property values the service hands over and keeps one locator for the whole
 * process. Each WmiValue factory fills only the fields its type is read through and leaves the
 * rest at their defaults. The locator is made on first use under a mutex, as the simulated
 * notebook's form when a simulated machine folder is set, and InstallWmiLocator can replace it at
 * any time.
 */
#include "platform/Wmi.h"

#include "platform/LinuxWmi.h"
#include "platform/Platform.h"
#include "platform/SimulatedWmi.h"

#include <mutex>

namespace platform {

namespace {

struct Installed {
    std::mutex lock;
    std::unique_ptr<IWmiLocator> locator;
};

Installed& TheInstalled()
{
    // A function-local static is built on first call, so the lock exists before any caller can
    // take it.
    static Installed installed;
    return installed;
}

}  // namespace

WmiValue WmiValue::String(const wxString& text)
{
    WmiValue value;
    value.type_ = Type::String;
    value.text_ = text;
    return value;
}

WmiValue WmiValue::Number(Type type, long long integer, double real)
{
    WmiValue value;
    value.type_ = type;
    value.integer_ = integer;
    value.real_ = real;
    return value;
}

WmiValue WmiValue::Int64(long long number)
{
    return Number(Type::Int64, number, 0);
}

WmiValue WmiValue::Int32(int32_t number)
{
    return Number(Type::Int32, number, 0);
}

WmiValue WmiValue::Int16(int16_t number)
{
    return Number(Type::Int16, number, 0);
}

WmiValue WmiValue::UInt8(uint8_t number)
{
    return Number(Type::UInt8, number, 0);
}

WmiValue WmiValue::Real32(float number)
{
    return Number(Type::Real32, 0, number);
}

WmiValue WmiValue::Real64(double number)
{
    return Number(Type::Real64, 0, number);
}

WmiValue WmiValue::Bool(bool flag)
{
    // A flag is kept as 1 or 0 in the integer field, which GetBool tests for non-zero.
    return Number(Type::Bool, flag ? 1 : 0, 0);
}

WmiValue WmiValue::StringArray(const wxArrayString& texts)
{
    WmiValue value;
    value.type_ = Type::StringArray;
    value.texts_ = texts;
    return value;
}

IWmiLocator& WmiLocator()
{
    Installed& installed = TheInstalled();
    std::lock_guard<std::mutex> guard(installed.lock);
    // An empty slot, at start or after InstallWmiLocator(nullptr), is filled again here, which is
    // how installing nullptr goes back to the machine's own locator.
    if (!installed.locator) {
        const wxString machine = SimulatedMachineFolder();
        if (machine.empty())
            installed.locator = std::make_unique<LinuxWmiLocator>();
        else
            installed.locator = std::make_unique<SimulatedWmiLocator>(machine);
    }
    // The object stays owned here, and a later InstallWmiLocator destroys it.
    return *installed.locator;
}

void InstallWmiLocator(std::unique_ptr<IWmiLocator> locator)
{
    Installed& installed = TheInstalled();
    std::lock_guard<std::mutex> guard(installed.lock);
    installed.locator = std::move(locator);
}

}  // namespace platform
