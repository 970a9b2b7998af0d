// The write-cache policies of a disk, from a made-up /sys/block folder.
#include "platform/DiskCachePolicy.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using platform::DiskPolicySetting;

namespace {

TEST(DiskCachePolicyTest, ReadsTheKernelsAndTheDisksOwnCacheSettings)
{
    const struct {
        const char* kernelCache;  // queue/write_cache; nullptr: no such file
        const char* deviceCache;  // device/scsi_disk/0:0:0:0/cache_type; nullptr: no such file
        DiskPolicySetting writeCache;
        DiskPolicySetting powerProtected;
    } cases[] = {
        {"write back", "write back", DiskPolicySetting::Enabled, DiskPolicySetting::Disabled},
        {"write through", "write through", DiskPolicySetting::Disabled, DiskPolicySetting::Disabled},
        // The disk caches but the kernel was told to send it no flushes.
        {"write through", "write back, no read (daft)", DiskPolicySetting::Disabled, DiskPolicySetting::Enabled},
        {"write back", nullptr, DiskPolicySetting::Enabled, DiskPolicySetting::Default},  // NVMe
        {nullptr, "write back", DiskPolicySetting::Default, DiskPolicySetting::Default},
        {"garbage", nullptr, DiskPolicySetting::Default, DiskPolicySetting::Default},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder sys;
        sys.Write("block/sda/size", "8\n");
        if (c.kernelCache)
            sys.Write("block/sda/queue/write_cache", wxString(c.kernelCache) + "\n");
        if (c.deviceCache)
            sys.Write("block/sda/device/scsi_disk/0:0:0:0/cache_type", wxString(c.deviceCache) + "\n");
        platform::DiskCachePolicy policy;
        ASSERT_TRUE(platform::ReadDiskCachePolicy(sys.Path(), "sda", policy));
        EXPECT_EQ(policy.writeCache, c.writeCache) << (c.kernelCache ? c.kernelCache : "-");
        EXPECT_EQ(policy.powerProtected, c.powerProtected) << (c.deviceCache ? c.deviceCache : "-");
    }
}

TEST(DiskCachePolicyTest, ADiskThatIsNotThereCannotBeAsked)
{
    testsupport::TempFolder sys;
    sys.Write("block/sda/queue/write_cache", "write back\n");
    sys.Write("outside/queue/write_cache", "write back\n");
    platform::DiskCachePolicy policy;
    for (const char* name : {"sdb", "", "..", "../outside"})
        EXPECT_FALSE(platform::ReadDiskCachePolicy(sys.Path(), name, policy)) << name;
}

}  // namespace
