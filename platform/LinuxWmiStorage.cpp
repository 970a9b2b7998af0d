// Disks and volumes of the Linux management service.
#include "platform/LinuxWmiClasses.h"
#include "platform/SysTree.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <filesystem>

#include <sys/statvfs.h>

namespace platform {

namespace {

constexpr unsigned long long kSectorBytes = 512;  // the unit of every "size" file of /sys/block
constexpr int kDriveRemovable = 2;
constexpr int kDriveFixed = 3;
constexpr int kDriveOptical = 5;
const char* const kScsiTypeOptical = "5";

// Turns a sector count into bytes by multiplying by 512, whatever the disk's logical block size. A
// size file of "1953525168" gives "1000204886016"; an unreadable or non-numeric file gives an
// empty string rather than zero.
wxString BytesOfSectors(const wxString& sizeFile)
{
    unsigned long long sectors = 0;
    if (!ReadTreeAttribute(sizeFile).ToULongLong(&sectors))
        return wxString();
    return wxString::Format("%llu", sectors * kSectorBytes);
}

// The disk's serial number as udev found it, else as its driver tells it.
wxString DiskSerial(const WmiSources& sources, const wxString& disk)
{
    // udev is asked by "b" followed by the disk's major:minor number from its dev file, such as
    // "b8:0".
    const auto udev = UdevProperties(sources, "b" + ReadTreeAttribute(sources.sys + "/block/" + disk + "/dev"));
    const auto serial = udev.find("ID_SERIAL_SHORT");
    // An empty udev serial counts as none, so the driver's serial file is read instead.
    if (serial != udev.end() && !serial->second.empty())
        return serial->second;
    return ReadTreeAttribute(sources.sys + "/block/" + disk + "/device/serial");
}

bool IsOptical(const wxString& diskFolder)
{
    return ReadTreeAttribute(diskFolder + "/device/type") == kScsiTypeOptical;
}

std::vector<WmiRow> DiskDrives(const WmiSources& sources)
{
    std::vector<WmiRow> rows;
    const wxString blocks = sources.sys + "/block";
    for (const wxString& name : TreeEntries(blocks)) {
        const wxString folder = blocks + "/" + name;
        const wxString device = folder + "/device";
        // Block entries without a device folder get no row, and neither do optical drives.
        if (!wxDir::Exists(device) || IsOptical(folder))
            continue;
        wxString model = ReadTreeAttribute(device + "/model");
        if (model.empty())
            model = ReadTreeAttribute(device + "/name");  // memory cards
        wxString firmware = ReadTreeAttribute(device + "/firmware_rev");
        if (firmware.empty())
            firmware = ReadTreeAttribute(device + "/rev");
        long sectorBytes = 0;
        // A failed parse leaves sectorBytes at 0, which later gives BytesPerSector an empty value.
        ReadTreeAttribute(folder + "/queue/logical_block_size").ToLong(&sectorBytes);
        // Partitions are counted as subfolders that hold a partition file: sda1 and sda2 under sda
        // give 2.
        int partitions = 0;
        for (const wxString& entry : TreeEntries(folder))
            if (wxFileName::FileExists(folder + "/" + entry + "/partition"))
                ++partitions;

        WmiRow row;
        row["Name"] = WmiValue::String("/dev/" + name);
        row["DeviceID"] = WmiValue::String("/dev/" + name);
        // Index is the position among the disks kept, read before the push, so skipped entries
        // leave no gaps in the numbering.
        row["Index"] = WmiValue::Int32(static_cast<int32_t>(rows.size()));
        row["Model"] = TextOrNull(model);
        row["Caption"] = TextOrNull(model);
        row["PNPDeviceID"] = WmiValue::String(PnpDeviceIdOfBlock(name));
        row["SerialNumber"] = TextOrNull(DiskSerial(sources, name));
        row["FirmwareRevision"] = TextOrNull(firmware);
        // Only a removable file reading exactly "1" gives removable media; an unreadable one
        // counts as fixed.
        row["MediaType"] = WmiValue::String(ReadTreeAttribute(folder + "/removable") == "1" ? "Removable Media"
                                                                                           : "Fixed hard disk media");
        // Unsigned 64-bit numbers travel as text.
        row["Size"] = TextOrNull(BytesOfSectors(folder + "/size"));
        // A zero, negative or unreadable block size gives an empty WmiValue.
        row["BytesPerSector"] = sectorBytes > 0 ? WmiValue::Int32(static_cast<int32_t>(sectorBytes)) : WmiValue();
        row["Partitions"] = WmiValue::Int32(partitions);
        rows.push_back(row);
    }
    return rows;
}

// The mount point of mountinfo, whose blanks and backslashes are written as
// octal escapes ("\040").
wxString UnescapeMountPoint(const wxString& field)
{
    wxString out;
    for (size_t i = 0; i < field.length(); ++i) {
        unsigned long code = 0;
        // An escape needs a backslash, three more characters that parse as octal and a value below
        // 256. "\040" becomes a blank, and i then skips the three digits; any other backslash is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.length() && field.Mid(i + 1, 3).ToULong(&code, 8) && code < 256) {
            out << wxUniChar(static_cast<unsigned>(code));
            i += 3;
        } else {
            out << field[i];
        }
    }
    return out;
}

struct Mount {
    wxString point;
    wxString fileSystem;
};

// The first mount of each device number ("8:1") of a mountinfo table.
std::map<wxString, Mount> MountsByDevice(const WmiSources& sources)
{
    std::map<wxString, Mount> mounts;
    wxStringTokenizer lines(ReadTreeFile(sources.proc + "/self/mountinfo"), "\n");
    while (lines.HasMoreTokens()) {
        const wxArrayString fields = wxStringTokenize(lines.GetNextToken(), " ", wxTOKEN_STRTOK);
        // In mountinfo, optional fields start at index 6 and run up to a "-" field, which the
        // file-system type follows. Fields 2, 3 and 4 are the device number, the root within the
        // file system and the mount point.
        size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        // A line with no "-" field, or with nothing after it, is skipped too. The size check comes
        // first, so fields[3] is read only on lines long enough to have it.
        if (separator + 1 >= fields.size() || fields[3] != "/")
            continue;  // a bind mount of a sub-folder is not the volume
        mounts.emplace(fields[2], Mount{UnescapeMountPoint(fields[4]), fields[separator + 1]});
    }
    return mounts;
}

int DriveType(const wxString& blockFolder)
{
    // The entries of /sys/class/block lead to the device's own folder, in
    // which a partition's folder lies inside its disk's.
    std::error_code error;
    // If the path cannot be resolved, the unresolved folder path is used as it is.
    const std::filesystem::path device = std::filesystem::canonical(blockFolder.utf8_string(), error);
    wxString disk = error ? blockFolder : wxString::FromUTF8(device.string());
    // For a partition such as .../sda/sda1, the parent folder sda is the disk whose optical type
    // and removable flag decide the result.
    if (wxFileName::FileExists(disk + "/partition"))
        disk = wxString::FromUTF8(std::filesystem::path(disk.utf8_string()).parent_path().string());
    if (IsOptical(disk))
        return kDriveOptical;
    return ReadTreeAttribute(disk + "/removable") == "1" ? kDriveRemovable : kDriveFixed;
}

std::vector<WmiRow> Volumes(const WmiSources& sources)
{
    std::vector<WmiRow> rows;
    const std::map<wxString, Mount> mounts = MountsByDevice(sources);
    const wxString blocks = sources.sys + "/class/block";
    for (const wxString& name : TreeEntries(blocks)) {
        const wxString folder = blocks + "/" + name;
        const wxString number = ReadTreeAttribute(folder + "/dev");
        auto udev = UdevProperties(sources, "b" + number);
        const auto mount = mounts.find(number);
        // A device gets a row if udev reports a file system on it or mountinfo has it mounted at
        // its root.
        if (udev["ID_FS_USAGE"] != "filesystem" && mount == mounts.end())
            continue;
        const wxString encodedLabel = udev["ID_FS_LABEL_ENC"];
        // The encoded label is preferred and decoded; the plain label is used only when no encoded
        // one exists.
        const wxString label = encodedLabel.empty() ? udev["ID_FS_LABEL"] : DecodeUdevName(encodedLabel);
        wxString fileSystem = udev["ID_FS_TYPE"];
        WmiRow row;
        row["DeviceID"] = WmiValue::String("/dev/" + name);
        // A mounted volume is named by its mount point, an unmounted one by its device path.
        row["Name"] = WmiValue::String(mount != mounts.end() ? mount->second.point : "/dev/" + name);
        row["Label"] = TextOrNull(label);
        row["Capacity"] = TextOrNull(BytesOfSectors(folder + "/size"));
        row["DriveType"] = WmiValue::Int32(DriveType(folder));
        if (mount != mounts.end()) {
            // udev's type comes first; the mountinfo type fills in only when udev has none.
            if (fileSystem.empty())
                fileSystem = mount->second.fileSystem;
            struct statvfs space;
            // FreeSpace is free blocks times fragment size, and it includes the blocks kept for
            // root, because f_bfree is used rather than f_bavail. For example, 1000 blocks of 4096
            // bytes give "4096000". If statvfs fails, FreeSpace is left unset.
            if (::statvfs(mount->second.point.utf8_string().c_str(), &space) == 0)
                row["FreeSpace"] = WmiValue::String(wxString::Format(
                    "%llu", static_cast<unsigned long long>(space.f_bfree) * space.f_frsize));
        }
        row["FileSystem"] = TextOrNull(fileSystem);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

const std::vector<LinuxWmiClass>& LinuxWmiStorageClasses()
{
    // The function-local static builds the table once, on the first call. Each entry pairs a class
    // name and its property names with the function that makes its rows.
    static const std::vector<LinuxWmiClass> classes = {
        {"Win32_DiskDrive",
         PropertyNames({"Name", "DeviceID", "Index", "Model", "Caption", "PNPDeviceID", "SerialNumber",
                        "FirmwareRevision", "MediaType", "Size", "BytesPerSector", "Partitions"}),
         &DiskDrives},
        {"Win32_Volume", PropertyNames({"DeviceID", "Name", "Label", "FileSystem", "Capacity", "FreeSpace", "DriveType"}),
         &Volumes},
    };
    return classes;
}

}  // namespace platform
