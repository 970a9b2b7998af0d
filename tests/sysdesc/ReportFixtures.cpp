/*
 * Builds the hand-written report texts that the parser tests read: one in the oldest layout with a
 * title chosen by the caller, one in the newest layout with a fixed title, each followed by the
 * same collected-facts element and wrapped in "sysinfo". Values are picked so that each parser
 * rule has a case to meet, such as a capacity in Wh, a number with a comma, worded processor
 * counts, removable or unnumbered disks, duplicate adapters, an unknown clock and interfaces
 * without usable addresses. Tests alter the texts by plain string replacement, so the text of
 * Additional() must appear unchanged inside both reports.
 */
#include "tests/sysdesc/ReportFixtures.h"

namespace sysdesctest {

// The collected facts: three graphics items, two integrated "Intel HD" entries with different
// memory and one discrete Radeon, a capture device, visual effect settings, write cache policies
// for disks with Index 0 and 1, and tamper protection and Windows Defender statuses.
wxString Additional()
{
    // The raw string delimiter X lets the quotes and parentheses inside the XML stand without
    // escapes.
    return R"X(<additional>
  <graphics>
    <item><Description>Intel HD</Description><Discrete>false</Discrete><DedicatedVideoMemory>128</DedicatedVideoMemory>
      <DedicatedSystemMemory>0</DedicatedSystemMemory><SharedSystemMemory>2048</SharedSystemMemory></item>
    <item><Description>Radeon</Description><Discrete>true</Discrete><DedicatedVideoMemory>2048</DedicatedVideoMemory>
      <DedicatedSystemMemory>0</DedicatedSystemMemory><SharedSystemMemory>0</SharedSystemMemory></item>
    <item><Description>Intel HD</Description><Discrete>false</Discrete><DedicatedVideoMemory>64</DedicatedVideoMemory>
      <DedicatedSystemMemory>0</DedicatedSystemMemory><SharedSystemMemory>0</SharedSystemMemory></item>
  </graphics>
  <HDVideoCapture><item><Name>Tuner</Name></item></HDVideoCapture>
  <VisualEffects><VisualFXSetting>Custom</VisualFXSetting><EnableDesktopComposition>Enabled</EnableDesktopComposition></VisualEffects>
  <DiskDrivePolicies>
    <Disk Name="d0" Index="0" Model="m0"><UserWriteCacheSetting>Enabled</UserWriteCacheSetting><CacheIsPowerProtected>Default</CacheIsPowerProtected></Disk>
    <Disk Name="d1" Index="1" Model="m1"><UserWriteCacheSetting>Disabled</UserWriteCacheSetting><CacheIsPowerProtected>Enabled</CacheIsPowerProtected></Disk>
  </DiskDrivePolicies>
  <TamperProtection><Status>Not Available</Status><WindowsDefenderConfigurationIgnored>No</WindowsDefenderConfigurationIgnored></TamperProtection>
  <WindowsDefender><Status>Enabled</Status></WindowsDefender>
</additional>)X";
}

// The oldest layout keeps its properties in flat pages: battery items directly under "Battery",
// memory capacities and disk facts inside detail elements, and disks named by a detail Title such
// as "Disk 0", next to a removable disk, a disk titled "Disk A" and one titled "Disk -1".
wxString OldestReport(const wxString& title)
{
    // The title is joined into the attribute as it is, so it must not contain a double quote, '<'
    // or '&' if the text is to stay well-formed XML.
    return "<sysinfo><report Title=\"" + title + R"X(">
 <software>
  <page Title="Operating System">
   <item Property="Name" Value="Windows 7"/><item Property="Kernel Version" Value="6.1.7601"/>
   <item Property="Language" Value="English"/>
  </page>
 </software>
 <hardware>
  <page Title="System Summary">
   <item Property="Physical Memory" Value="4096 MB"/><item Property="Virtual Memory" Value="8192 MB"/>
  </page>
  <page Title="CPU Info">
   <item Property="Number of CPU(s)" Value="One Physical Processor / Two Cores / Four Logical Processors"/>
   <item Property="CPU Full Name" Value="Core i5"/><item Property="CPU Clock" Value="2400 MHz"/>
  </page>
  <page Title="BIOS"><item Property="BIOS Vendor" Value="Acme"/><item Property="BIOS Date" Value="01/02/2010"/></page>
  <page Title="Battery">
   <item Property="Power Management Properties">
    <detail Title="Power Management Properties"><item Property="Battery Life Percent" Value="80 %"/></detail>
   </item>
   <item Property="Battery A">
    <item Property="Manufacturer" Value="Cells"/><item Property="Name" Value="B1"/>
    <item Property="Designed Capacity" Value="45000 mWh"/><item Property="Fully Charged Capacity" Value="45,000 mWh"/>
   </item>
   <item Property="Battery B"><item Property="Designed Capacity" Value="45000 Wh"/></item>
  </page>
  <page Title="Power Policy">
   <item Property="Balanced" Value="Active">
    <item Property="Sleep"><item Property="Sleep after"><item Property="Plugged In" Value="Sleep after 300 Seconds"/></item></item>
    <item Property="Display"><item Property="Turn off display after"><item Property="Plugged In" Value="Never"/></item></item>
   </item>
  </page>
  <page Title="Memory">
   <item Property="Device Locator"><detail><item Property="Capacity" Value="2048 MBytes"/></detail></item>
   <item Property="Device Locator"><detail><item Property="Capacity" Value="2048 MBytes"/></detail></item>
  </page>
  <page Title="Motherboard"><item Property="Manufacturer" Value="Board Co"/><item Property="Model" Value="MB-1"/></page>
  <page Title="Storage Devices">
   <item><detail Title="Disk 0"><item Property="Removable" Value="No"/><item Property="Size" Value="250 GB"/>
     <item Property="Model" Value="Fast SSD"/><item Property="Rotational Speed" Value="Solid State Device (SSD)"/>
     <item Property="Drive Letter(s)" Value="C:"/></detail></item>
   <item><detail Title="Disk 1"><item Property="Removable" Value="Yes"/><item Property="Size" Value="8 GB"/></detail></item>
   <item><detail Title="Disk A"><item Property="Removable" Value="No"/></detail></item>
   <item><detail Title="Disk -1"><item Property="Removable" Value="No"/></detail></item>
  </page>
  <page Title="Video">
   <item Property="Display Adapter" Value="GeForce"/>
   <item Property="Monitor"><item Property="Current Resolution" Value="1600 x 900 @ 60 Hz"/></item>
  </page>
 </hardware>
 <network/>
</report>)X" + Additional() + "</sysinfo>";
}

// The newest layout nests properties inside summary and per-device items: battery and power policy
// share one page, processors appear on both "CPU Info" and "CPU", video adapters carry their
// memory figures, and a "Sound Devices" page and extended network interfaces are present.
wxString NewestReport()
{
    // The title matches the one the holder maps to index 22; the on-battery values put character
    // references between the number and the percent sign, and "Battery 0" and "Battery 50" are
    // entries the parser must not count.
    return R"X(<sysinfo><report Title="SIW SDK 2019 32-bit v9.2.0618">
 <software>
  <page Title="Operating System">
   <item Property="OS Name" Value="Windows 10">
    <item Property="Name" Value="Windows 10 Pro"/><item Property="Kernel Version" Value="10.0.19041"/>
    <item Property="Language" Value="German"/>
   </item>
  </page>
 </software>
 <hardware>
  <page Title="System Summary">
   <item Property="Memory"><item Property="Physical Memory" Value="16384 MB"/><item Property="Virtual Memory" Value="20000 MB"/></item>
  </page>
  <page Title="CPU Info">
   <item Property="Summary"><item Property="Number of Logical Processors" Value="8"/>
    <item Property="Number of Physical Processors" Value="1"/></item>
   <item Property="Processor 1"><item Property="Number of Cores" Value="4"/></item>
  </page>
  <page Title="CPU">
   <item Property="Processor 1"><item Property="CPU Name" Value="Core i7"/><item Property="CPU Clock" Value="[unknown]"/>
    <item Property="Number of Cores" Value="4"><item Property="Core #1"><item Property="Speed" Value="1800 MHz"/></item></item>
   </item>
   <item Property="Processor 2"><item Property="CPU Name" Value="Core i7 B"/><item Property="CPU Clock" Value="2400 MHz"/></item>
  </page>
  <page Title="BIOS"><item Property="BIOS Vendor" Value="Acme"/><item Property="BIOS Version" Value="1.2"/>
   <item Property="Firmware Version" Value="3"/><item Property="BIOS Date" Value="2019"/></page>
  <page Title="Battery and Power Policy">
   <item Property="Power Management Properties"><item Property="Battery Life Percent" Value="77 %"/></item>
   <item Property="Battery 0 Properties"><item Property="Name" Value="not listed"/></item>
   <item Property="Battery 1 Properties">
    <item Property="Manufacturer" Value="Cells"/><item Property="Name" Value="B1"/><item Property="Unique ID" Value="42"/>
    <item Property="Designed Capacity" Value="57000 mWh"/><item Property="Fully Charged Capacity" Value="51000 mWh"/>
   </item>
   <item Property="Battery 50 Properties"><item Property="Name" Value="not listed"/></item>
   <item Property="Ultimate" Value="Active">
    <item Property="Sleep"><item Property="Sleep after"><item Property="Plugged In" Value="Never"/></item></item>
    <item Property="Display">
     <item Property="Turn off display after"><item Property="Plugged In" Value="Turn off display after 600 Seconds"/></item>
     <item Property="Display brightness"><item Property="On Battery" Value="Brightness 40&#xC2;&#xA0;%"/></item>
     <item Property="Dimmed display brightness"><item Property="On Battery" Value="Dimmed to 30&#xA0;%"/></item>
     <item Property="Dim display after"><item Property="On Battery" Value="Dim after 5 Minutes"/></item>
    </item>
   </item>
  </page>
  <page Title="Memory">
   <item Property="Device Locator"><item Property="Capacity" Value="8192 MB"/></item>
   <item Property="Device Locator"><item Property="Capacity" Value="8192 MBytes"/></item>
   <item Property="Device Locator"><item Property="Capacity" Value="unknown"/></item>
  </page>
  <page Title="Motherboard"><item Property="Summary"><item Property="Manufacturer" Value="Board Co"/>
   <item Property="Model" Value="MB-2"/></item></page>
  <page Title="Storage Devices">
   <item Property="Disk 0"><item Property="Removable" Value="No"/><item Property="Size" Value="512 GB"/>
    <item Property="Model" Value="NVMe"/><item Property="Rotational Speed" Value="Solid State Device (SSD)"/>
    <item Property="Drive Letter(s)" Value="C: D:"/></item>
   <item Property="Disk 1"><item Property="Removable" Value="No"/><item Property="Size" Value="1 TB"/>
    <item Property="Model" Value="Spinner"/><item Property="Rotational Speed" Value="7200 RPM"/></item>
  </page>
  <page Title="Video">
   <item Property="Video Adapter" Value="GeForce"><item Property="Driver Version" Value="27.1"/>
    <item Property="Memory"><item Property="Dedicated Video Memory" Value="4096 MB (4294967296 bytes)"/>
     <item Property="Dedicated System Memory" Value="0 MB (0 bytes)"/>
     <item Property="Shared System Memory" Value="8000 MB (8388608000 bytes)"/></item></item>
   <item Property="Video Adapter" Value=""><item Property="Name [SIW]" Value="Intel UHD"/></item>
   <item Property="Video Adapter" Value="GeForce"><item Property="Driver Version" Value="99"/></item>
   <item Property="Monitor"><item Property="Current Resolution" Value="1920 x 1080 @ 60 Hz"/>
    <item Property="Model" Value="Panel X"/><item Property="Display Size" Value="15.6&quot;"/>
    <item Property="Brightness" Value="80"/></item>
  </page>
  <page Title="Sound Devices"><item Property="Master Volume Level" Value="75%"/></page>
 </hardware>
 <network>
  <page Title="Extended Network Information">
   <item Property="Network Interface 0"><item Property="Friendly name" Value="Wi-Fi"/>
    <item Property="IPv4 Address" Value="192.168.1.5 (Preferred)"/></item>
   <item Property="Network Interface 1"><item Property="Friendly name" Value="Ethernet"/>
    <item Property="IPv4 Address" Value="0.0.0.0"/></item>
   <item Property="Network Interface 2"><item Property="Friendly name" Value="No address"/></item>
   <item Property="Adapter"><item Property="Friendly name" Value="x"/><item Property="IPv4 Address" Value="1.2.3.4"/></item>
  </page>
 </network>
</report>)X" + Additional() + "</sysinfo>";
}

}  // namespace sysdesctest
