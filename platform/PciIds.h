#pragma once
// Names of PCI devices from the PCI id database that Debian ships
// (/usr/share/misc/pci.ids of the package pci.ids, or hwdata's copy): a
// vendor line "8086  Intel Corporation", then its devices, each on a line
// with one tab, "\t9a49  TigerLake-LP GT2 [Iris Xe Graphics]".
// Plain C++, so that the system-information library can use it too.

#include <string>

namespace platform {

// "<vendor name> <device name>" of the ids (hexadecimal, with or without
// "0x", any case) in the database file; empty when the file or the device is
// not there.
std::string PciDeviceName(const std::string& databaseFile, const std::string& vendorId, const std::string& deviceId);

// The same from the database of the machine whose file system starts at
// `root` ("" or "/" for this one): the package's copy, else hwdata's.
std::string PciDeviceNameBelow(const std::string& root, const std::string& vendorId, const std::string& deviceId);

}  // namespace platform
