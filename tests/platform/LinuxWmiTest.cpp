// The management service of a Linux machine, answered from a made-up /sys,
// /proc and udev database: the rows of each class, the WHERE clauses that
// select them, and the queries it refuses.
#include "platform/LinuxWmi.h"
#include "platform/SysTree.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

using platform::WmiRow;
using platform::WmiValue;
using testsupport::TempFolder;

namespace {

// Builds a fake machine in a temp folder: disks under sys/block, volumes under sys/class/block,
// udev records named b plus major:minor or n plus ifindex, the mount table, routes and network
// classes. The locator reads only from this folder, with the IPv4 lookup stubbed.
class LinuxWmiTest : public ::testing::Test {
protected:
    LinuxWmiTest()
    {
        // A SATA disk with two partitions, a USB stick, an optical drive and
        // a loop device (no hardware behind it).
        Put("sys/block/sda/dev", "8:0");
        // size counts 512-byte sectors: 1000 gives the Size of 512000 bytes.
        Put("sys/block/sda/size", "1000");
        Put("sys/block/sda/removable", "0");
        Put("sys/block/sda/queue/logical_block_size", "512");
        Put("sys/block/sda/device/model", "Spinning Disk");
        Put("sys/block/sda/device/rev", "FW1");
        // Subfolders holding a partition file are counted as Partitions, giving 2 here.
        Put("sys/block/sda/sda1/partition", "1");
        Put("sys/block/sda/sda2/partition", "2");
        // The udev record is found through the dev number 8:0 and supplies SerialNumber.
        Put("run/udev/data/b8:0", "S:disk/by-id/ata-1\nE:ID_SERIAL_SHORT=S3R14L\nE:ID_BUS=ata\n");
        // sdb has no block size file, firmware file or udev record, so BytesPerSector,
        // FirmwareRevision and SerialNumber come out null while Size still uses 512: 64 × 512 =
        // 32768.
        Put("sys/block/sdb/dev", "8:16");
        Put("sys/block/sdb/size", "64");
        Put("sys/block/sdb/removable", "1");
        Put("sys/block/sdb/device/model", "Stick");
        // sr0 has hardware behind it but is left out of the disk drives as an optical drive.
        Put("sys/block/sr0/device/type", "5");
        Put("sys/block/sr0/device/model", "DVD");
        // loop0 has no device folder and so is no disk drive.
        Put("sys/block/loop0/size", "8");

        // Volumes: sda1 mounted as the root (and a folder of it elsewhere),
        // sdb a labelled stick, sda2 swap (no file system).
        Put("sys/class/block/sda1/dev", "8:1");
        Put("sys/class/block/sda1/size", "800");
        Put("sys/class/block/sda1/partition", "1");
        Put("sys/class/block/sda2/dev", "8:2");
        Put("sys/class/block/sda2/partition", "2");
        Put("sys/class/block/sdb/dev", "8:16");
        Put("sys/class/block/sdb/size", "64");
        Put("sys/class/block/sdb/removable", "1");
        Put("run/udev/data/b8:1", "E:ID_FS_USAGE=filesystem\nE:ID_FS_TYPE=ext4\nE:ID_FS_LABEL=System\n");
        // sda2's usage is not a file system, so it gives no volume.
        Put("run/udev/data/b8:2", "E:ID_FS_USAGE=other\nE:ID_FS_TYPE=swap\n");
        // The plain label has the quote replaced, while the _ENC form carries it escaped; the
        // expected Label O'Brien shows the escaped form is the one used.
        Put("run/udev/data/b8:16",
            "E:ID_FS_USAGE=filesystem\nE:ID_FS_TYPE=vfat\nE:ID_FS_LABEL=O_Brien\nE:ID_FS_LABEL_ENC=O\\x27Brien\n");
        // The 8:1 line at / names the volume, and its /home line adds no second row. \040 stands
        // for a blank, and the proc line has no block device behind it.
        Put("proc/self/mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                   "23 22 8:1 /home /home rw - ext4 /dev/sda1 rw\n"
                                   "25 22 8:16 / /media/usb\\040stick rw - vfat /dev/sdb rw\n"
                                   "24 22 0:5 / /proc rw - proc proc rw\n");

        // Network: a connected wireless adapter, a wired one that is up
        // without a cable, and the loopback.
        Adapter("lo", "1", "0x9", "unknown");
        Adapter("wlp2s0", "3", "0x1003", "up");
        Adapter("enp0s31f6", "2", "0x1003", "down");
        // Named by ifindex 3, so this record gives wlp2s0 its Name.
        Put("run/udev/data/n3", "E:ID_MODEL_FROM_DATABASE=Wireless 8265\n");
        // A speed of -1 gives a null Speed, and the wired 1000 Mb/s becomes 1000000000 bits per
        // second.
        Put("sys/class/net/wlp2s0/speed", "-1");
        Put("sys/class/net/enp0s31f6/speed", "1000");
        // The default route through wlp2s0; its gateway column becomes DefaultIPGateway.
        Put("proc/net/route", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                              "wlp2s0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n");
        // Adds the address fe80::1 after the IPv4 one in wlp2s0's IPAddress list.
        Put("proc/net/if_inet6", "fe800000000000000000000000000001 03 40 20 80   wlp2s0\n");

        platform::WmiSources sources = platform::WmiSources::Below(tree.Path());
        // Only wlp2s0 gets an IPv4 address, so the wired adapter's IPAddress is null and IPEnabled
        // false.
        sources.addressOf = [](const wxString& name) { return name == "wlp2s0" ? wxString("192.168.0.23") : wxString(); };
        locator = std::make_unique<platform::LinuxWmiLocator>(sources);
    }

    // Adds the trailing newline that kernel files end with, which the reader has to strip.
    void Put(const wxString& path, const wxString& text) const { tree.Write(path, text + "\n"); }
    void Adapter(const wxString& name, const wxString& index, const wxString& flags, const wxString& state) const
    {
        Put("sys/class/net/" + name + "/ifindex", index);
        Put("sys/class/net/" + name + "/flags", flags);
        Put("sys/class/net/" + name + "/operstate", state);
        Put("sys/class/net/" + name + "/type", name == "lo" ? "772" : "1");
        // The address ends in the ifindex digit and comes out in upper case in MACAddress.
        Put("sys/class/net/" + name + "/address", "aa:bb:cc:00:00:0" + index);
        Put("sys/class/net/" + name + "/mtu", "1500");
        if (name != "lo")
            Put("sys/class/net/" + name + "/device/vendor", "0x8086");
    }

    // Connects anew for each query and checks the returned code against expected. If connecting
    // fails, no query runs and the rows are empty.
    std::vector<WmiRow> Query(const wxString& wql, long expected = platform::kWmiOk)
    {
        std::unique_ptr<platform::IWmiServices> services;
        EXPECT_EQ(locator->ConnectServer("ROOT\\CIMV2", services), platform::kWmiOk);
        std::vector<WmiRow> rows;
        if (services) {
            EXPECT_EQ(services->ExecQuery(wql, rows), expected) << wql;
        }
        return rows;
    }

    // Flattens a value for comparison: "<missing>" for an absent property and "<null>" for a null
    // one. Arrays are joined with '|', and every other type prints as an integer.
    static wxString Text(const WmiRow& row, const wxString& name)
    {
        const auto found = row.find(name);
        if (found == row.end())
            return "<missing>";
        const WmiValue& value = found->second;
        switch (value.GetType()) {
        case WmiValue::Type::Null:
            return "<null>";
        case WmiValue::Type::String:
            return value.GetString();
        case WmiValue::Type::Bool:
            return value.GetBool() ? "true" : "false";
        case WmiValue::Type::StringArray:
            return wxJoin(value.GetStrings(), '|');
        default:
            return wxString::Format("%lld", value.GetInteger());
        }
    }

    TempFolder tree;
    std::unique_ptr<platform::LinuxWmiLocator> locator;
};

TEST_F(LinuxWmiTest, DiskDrivesAreTheBlockDevicesWithHardwareButOpticalDrives)
{
    const std::vector<WmiRow> rows = Query("SELECT * from Win32_DiskDrive");
    // Only sda and sdb are disk drives, in that order, which also fixes their Index 0 and 1.
    ASSERT_EQ(rows.size(), 2u);
    const struct {
        const char* property;
        const char* first;
        const char* second;
    } expected[] = {
        {"Name", "/dev/sda", "/dev/sdb"},
        {"Index", "0", "1"},
        {"Model", "Spinning Disk", "Stick"},
        {"PNPDeviceID", "BLOCK\\sda", "BLOCK\\sdb"},
        {"SerialNumber", "S3R14L", "<null>"},
        {"FirmwareRevision", "FW1", "<null>"},
        {"MediaType", "Fixed hard disk media", "Removable Media"},
        {"Size", "512000", "32768"},
        {"BytesPerSector", "512", "<null>"},
        {"Partitions", "2", "0"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Text(rows[0], e.property), e.first) << e.property;
        EXPECT_EQ(Text(rows[1], e.property), e.second) << e.property;
    }
    // Row lookups ignore case, so "index" finds Index, which is typed Int32.
    EXPECT_EQ(rows[0].at("index").GetType(), WmiValue::Type::Int32);  // names in any case
    EXPECT_EQ(platform::BlockOfPnpDeviceId("BLOCK\\sda"), "sda");
    EXPECT_EQ(platform::BlockOfPnpDeviceId("BLOCK\\.."), "");
    EXPECT_EQ(platform::BlockOfPnpDeviceId("SCSI\\DISK&VEN_X"), "");
}

TEST_F(LinuxWmiTest, VolumesAreFileSystemsOfUdevOrOfTheMountTable)
{
    const std::vector<WmiRow> rows = Query("SELECT * FROM Win32_Volume");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0], "DeviceID"), "/dev/sda1");
    EXPECT_EQ(Text(rows[0], "Name"), "/");
    EXPECT_EQ(Text(rows[0], "Label"), "System");
    EXPECT_EQ(Text(rows[0], "FileSystem"), "ext4");
    // 800 sectors × 512 = 409600.
    EXPECT_EQ(Text(rows[0], "Capacity"), "409600");
    EXPECT_EQ(Text(rows[0], "DriveType"), "3");
    // The FreeSpace of the volume mounted at / is filled in, while the stick's is null, as the
    // FreeSpace = NULL case below selects.
    EXPECT_NE(Text(rows[0], "FreeSpace"), "<null>");
    EXPECT_EQ(Text(rows[1], "Name"), "/media/usb stick");
    EXPECT_EQ(Text(rows[1], "Label"), "O'Brien");  // udev's escaped form, decoded
    EXPECT_EQ(Text(rows[1], "DriveType"), "2");
    EXPECT_EQ(Text(rows[1], "FileSystem"), "vfat");
}

TEST_F(LinuxWmiTest, WhereClausesSelectRowsByTheirValues)
{
    const struct {
        const char* wql;
        const char* names;  // NetConnectionID or Label of the rows
    } cases[] = {
        {"SELECT * FROM Win32_Volume WHERE Label='system'", "System"},  // texts compare without case
        {"SELECT * FROM Win32_Volume WHERE Label='O\\'Brien'", "O'Brien"},
        {"SELECT * FROM Win32_Volume WHERE Label=\"nothing\"", ""},
        {"select label from win32_volume where DriveType = 2", "O'Brien"},
        {"SELECT * FROM Win32_Volume WHERE Label <> 'System'", "O'Brien"},
        {"SELECT * FROM Win32_Volume WHERE FreeSpace = NULL", "O'Brien"},
        {"SELECT * FROM Win32_NetworkAdapter WHERE NetEnabled=TRUE AND NetConnectionStatus=2", "wlp2s0"},
        {"SELECT * FROM Win32_NetworkAdapter WHERE GUID='{0A1B2C3D-0000-0000-0000-000000000000}'", ""},
    };
    for (const auto& c : cases) {
        wxArrayString names;
        for (const WmiRow& row : Query(c.wql))
            names.Add(row.count("NetConnectionID") ? Text(row, "NetConnectionID") : Text(row, "Label"));
        EXPECT_EQ(wxJoin(names, ','), c.names) << c.wql;
    }
    // A select list keeps only the named properties, so each row has exactly two.
    const std::vector<WmiRow> cut = Query("SELECT Label, DriveType FROM Win32_Volume");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].size(), 2u);
}

TEST_F(LinuxWmiTest, QueriesOutsideTheLanguageOrTheClassesAreRefused)
{
    const struct {
        const char* wql;
        long code;
    } cases[] = {
        {"DELETE FROM Win32_Volume", platform::kWmiInvalidQueryType},
        {"SELECT * FROM Win32_Printer", platform::kWmiInvalidClass},
        {"SELECT * FROM Win32_Volume WHERE Label='O'Brien'", platform::kWmiInvalidQuery},
        {"SELECT * FROM Win32_Volume WHERE Label='x' OR Label<>'x'", platform::kWmiInvalidQuery},
        {"SELECT * FROM Win32_Volume WHERE Label='x'; DROP", platform::kWmiInvalidQuery},
        {"SELECT * FROM Win32_Volume WHERE Label='open", platform::kWmiInvalidQuery},
        {"SELECT * FROM Win32_Volume WHERE Colour='red'", platform::kWmiInvalidQuery},
        {"SELECT Colour FROM Win32_Volume", platform::kWmiInvalidQuery},
        {"SELECT * FROM", platform::kWmiInvalidQuery},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Query(c.wql, c.code).empty()) << c.wql;
}

TEST_F(LinuxWmiTest, NetworkAdaptersAndTheirConfigurationsByInterfaceIndex)
{
    const std::vector<WmiRow> adapters = Query("SELECT * FROM Win32_NetworkAdapter");
    // Two adapters, ordered with enp0s31f6 before wlp2s0.
    ASSERT_EQ(adapters.size(), 2u);  // no loopback
    EXPECT_EQ(Text(adapters[0], "NetConnectionID"), "enp0s31f6");
    EXPECT_EQ(Text(adapters[0], "NetEnabled"), "true");
    EXPECT_EQ(Text(adapters[0], "NetConnectionStatus"), "7");
    EXPECT_EQ(Text(adapters[0], "Speed"), "1000000000");
    EXPECT_EQ(Text(adapters[1], "Name"), "Wireless 8265");
    EXPECT_EQ(Text(adapters[1], "MACAddress"), "AA:BB:CC:00:00:03");
    EXPECT_EQ(Text(adapters[1], "AdapterType"), "Ethernet 802.3");
    EXPECT_EQ(Text(adapters[1], "NetConnectionStatus"), "2");
    EXPECT_EQ(Text(adapters[1], "PhysicalAdapter"), "true");
    EXPECT_EQ(Text(adapters[1], "Speed"), "<null>");
    EXPECT_EQ(Text(adapters[1], "GUID"), "<null>");

    const std::vector<WmiRow> configurations =
        Query("SELECT IPAddress, DefaultIPGateway, IPEnabled FROM Win32_NetworkAdapterConfiguration WHERE Index=3");
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(Text(configurations[0], "IPAddress"), "192.168.0.23|fe80::1");
    EXPECT_EQ(Text(configurations[0], "DefaultIPGateway"), "192.168.0.1");
    EXPECT_EQ(Text(configurations[0], "IPEnabled"), "true");
    const std::vector<WmiRow> wired = Query("SELECT * FROM Win32_NetworkAdapterConfiguration WHERE Index=2");
    ASSERT_EQ(wired.size(), 1u);
    EXPECT_EQ(Text(wired[0], "IPAddress"), "<null>");
    EXPECT_EQ(Text(wired[0], "IPEnabled"), "false");
}

TEST_F(LinuxWmiTest, OnlyTheCimv2NamespaceOfAPresentTreeConnects)
{
    std::unique_ptr<platform::IWmiServices> services;
    // The namespace matches without regard to case.
    EXPECT_EQ(locator->ConnectServer("root\\cimv2", services), platform::kWmiOk);
    EXPECT_TRUE(services);
    // A failed connect also resets services to null, though it held a connection before.
    EXPECT_EQ(locator->ConnectServer("ROOT\\WMI", services), platform::kWmiInvalidNamespace);
    EXPECT_FALSE(services);
    platform::LinuxWmiLocator nowhere(platform::WmiSources::Below(tree.File("missing")));
    // A tree that does not exist cannot connect at all, which differs from an unknown namespace.
    EXPECT_EQ(nowhere.ConnectServer("ROOT\\CIMV2", services), platform::kWmiFailed);
    EXPECT_FALSE(services);
}

// The kernel's process tree tells a size of 0 for files that hold text, as
// /proc/net/route (the default gateway) does.
TEST(SysTreeTest, FilesOfTheProcessTreeAreReadWholeThoughTheyTellNoSize)
{
    const wxString status = "/proc/self/status";
    // This precondition holds only on a kernel that reports 0 for the file, as the test relies on.
    ASSERT_EQ(wxFileName::GetSize(status), 0) << "this kernel tells the size of " << status;
    // ReadTreeFile reads until the end of the file instead of trusting the reported size, so the
    // text arrives whole.
    const wxString text = platform::ReadTreeFile(status);
    EXPECT_TRUE(text.StartsWith("Name:")) << text;
    EXPECT_TRUE(text.Contains("\nPid:")) << text;
}

}  // namespace
