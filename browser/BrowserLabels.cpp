/*
 * Builds, for one user language, a map from each label's English text to its text in that
 * language, out of a fixed table whose rows hold the English, German and Chinese texts side by
 * side. The constructor picks the column once by comparing the language with the platform's German
 * and Chinese ids. Any other value falls back to English. Get then looks a label up by its English
 * text. The two long paragraphs live in named constants, so one English string serves as its row's
 * key and as the class's static paragraph constant, and a caller passing that constant finds the
 * row.
 */
#include "browser/BrowserLabels.h"

#include "platform/Platform.h"

namespace {

// One label in each of the three languages. The English text is also the lookup key, so when two
// rows share an English text, only the later row stays in the map.
struct LabelRow {
    const char* english;
    const char* german;
    const char* chinese;
};

// Holds two "%s", and so do its German and Chinese texts, so a single format call with two
// arguments fits whichever language was chosen.
const char* const kCalibrationEnglish =
    "The calibration system is a system chosen as a reference point for all other Tidewell%s 2014 "
    "results. Vantreo chose the configuration above for its wide availability and its "
    "representation of a typical mainstream PC at the time of release of Tidewell%s 2014.";
// Holds one "%s" in each of its three languages. The trailing space belongs to the key, which is
// why callers look the paragraph up through kDisclaimerParagraph rather than retyping the text.
const char* const kDisclaimerEnglish =
    "The results of Tidewell 2014%s reflect the behaviour of the tested system under controlled test "
    "conditions and workloads. Actual battery life varies with system configuration, installed "
    "software, power settings, usage and the condition of the battery. Published results are "
    "produced by independent parties who conform to the run rules published at "
    "https://www.tidewell.example/runrules; their publication implies no endorsement by the "
    "maker, and the maker accepts no liability for results or for decisions based on them. ";

// English, German and Chinese, in the order the report prints them.
const LabelRow kRows[] = {
    {"Benchmark", "Benchmark", "性能指标评测"},
    {"Version", "Version", "版本"},
    {"Project name", "Name des Projekts", "项目名称"},
    {"Scenario", "Szenario", "场景"},
    {"Completion date", "Fertigstellungstermin", "完成日期"},
    {"Iterations", "Iterationen", "迭代次数"},
    {"System conditioning", "System Anlage", "系统调节"},
    {"Process Idle task", "Verfahren Idle Task", "进程空闲任务"},
    {"Debug", "debuggen", "调试"},
    {"Scores  ", "Spielstände  ", "分数 "},
    {"Office Productivity", "Büro-Software", "办公效率"},
    {"Media Creation", "Medienerstellung", "媒体制作"},
    {"Performance Qualification Rating", "Bewertung der Leistungsqualifizierung", "性能鉴定等级"},
    {"Battery Life", "Akkulaufzeit", "电池使用时间"},
    {"BATTERY LEVEL", "Akkulaufzeit", "电池电量"},
    {"PERFORMANCE QUALIFICATION", "Leistungsqualifizierung", "性能鉴定"},
    {"System Info", "Systeminformationen", "系统信息"},
    {"THIS SYSTEM", "DIESES SYSTEM", "THIS SYSTEM"},
    {"CALIBRATION SYSTEM", "Kalibrierungssystem", "CALIBRATION SYSTEM"},
    {"BIOS", "BIOS", "BIOS"},
    {"Motherboard type", "Mainboard-Typ", "主板类型"},
    {"CPU", "CPU", "CPU"},
    {"Frequency", "Taktfrequenz", "频率"},
    {"Memory Size", "Speichergröße", "内存大小"},
    {"Monitor", "Monitor", "显示器"},
    {"Resolution", "Bildschirmauflösung", "解决方案"},
    {"Brightness", "Helligkeit", "亮度"},
    {"Design Capacity", "Akkukapazität", "设计容量"},
    {"Full Capacity", "Volle Kapazität", "最大容量"},
    {"Battery Health", "Akkustatus", "电池运行状况"},
    {"Policies", "Strategien", "策略"},
    {"GPU", "GPU", "GPU"},
    {"Driver version", "Treiberversion", "驱动程序版本"},
    {"Network", "Netzwerk", "网络"},
    {"IP", "IP", "IP"},
    {"OS TYPE", "BS-Typ", "OS 类型"},
    {"OS VERSION", "Version des Betriebssystems", "OS 版本"},
    {"Virtual Memory", "virtuellen Speicher beste Wahl treffen lassen", "虚拟内存"},
    {"Visual Effects", "Visuelle Effekte", "视觉效果"},
    {"Desktop Composition", "Desktopgestaltung", "桌面合成"},
    {"Power Policy", "Energierichtlinie", "电源策略"},
    {"Tamper Protection", "Manipulationsschutz", "篡改保护"},
    {"Windows Defender", "Windows Defender", "Windows Defender"},
    {"ABOUT THE CALIBRATION SYSTEM", "ÜBER DAS KALIBRIERUNGSSYSTEM", "校准系统简介"},
    {kCalibrationEnglish,
     "Das Kalibrierungssystem ist ein System, das als Bezugspunkt für alle anderen Ergebnisse von "
     "Tidewell%s 2014 gewählt wurde. Vantreo hat die obige Konfiguration wegen ihrer breiten "
     "Verfügbarkeit gewählt und weil sie zum Erscheinen von Tidewell%s 2014 einen typischen "
     "Standard-PC darstellt.",
     "校准系统是被选作所有其他 Tidewell%s 2014 结果参考点的系统。Vantreo 选择上述配置，是因为它广泛可得，"
     "并且代表了 Tidewell%s 2014 发布时典型的主流 PC。"},
    {"Vantreo%s LEGAL DISCLAIMERS", "VANTREO%s HAFTUNGSAUSSCHLUSS", "Vantreo%s 法律免责声明"},
    {kDisclaimerEnglish,
     "Die Ergebnisse von Tidewell 2014%s geben das Verhalten des getesteten Systems unter "
     "kontrollierten Testbedingungen und Arbeitslasten wieder. Die tatsächliche Akkulaufzeit hängt "
     "von der Systemkonfiguration, der installierten Software, den Energieeinstellungen, der Nutzung "
     "und dem Zustand des Akkus ab. Veröffentlichte Ergebnisse stammen von unabhängigen Stellen, die "
     "die unter https://www.tidewell.example/runrules veröffentlichten Laufregeln einhalten; ihre "
     "Veröffentlichung bedeutet keine Billigung durch den Hersteller, und der Hersteller übernimmt "
     "keine Haftung für Ergebnisse oder für darauf gestützte Entscheidungen. ",
     "Tidewell 2014%s 的结果反映了被测系统在受控测试条件和工作负载下的表现。实际电池使用时间因系统配置、"
     "所装软件、电源设置、使用方式和电池状况而异。公布的结果由遵守 https://www.tidewell.example/runrules "
     "所公布运行规则的独立方提供；其公布并不表示制造商的认可，制造商对结果或基于结果的决定不承担任何责任。"},
    {"Battery ", "Akku ", "电池 "},
    {"Disk ", "Festplatte ", "磁盘 "},
    {"True", "wahr", "真"},
    {"False", "falsch", "假"},
    {"True - Results are not valid for publication",
     "Wahr - Ergebnisse gelten nicht für die Veröffentlichung", "真正的 - 结果是无效的出版"},
    {"Machine under test", "Getestetes Gerät", "被测机器"},
    {"Simulated notebook - Results are not valid for publication",
     "Simuliertes Notebook - Ergebnisse gelten nicht für die Veröffentlichung", "模拟笔记本电脑 - 结果不可用于发布"},
    // Why a result is not valid, below "Error: Invalid FDR.".
    {"The run ended before it was complete; its result holds only what was recorded until then.",
     "Der Lauf endete, bevor er vollständig war; sein Ergebnis enthält nur, was bis dahin aufgezeichnet wurde.",
     "运行在完成之前已结束；其结果只包含到那时为止记录的内容。"},
};

}  // namespace

// These point at the same strings that key their rows, so Get(kCalibrationParagraph) finds the
// translation instead of giving the English back unchanged.
const char* const BrowserLabels::kCalibrationParagraph = kCalibrationEnglish;
const char* const BrowserLabels::kDisclaimerParagraph = kDisclaimerEnglish;

// Every row is entered with its English text as the key, whatever the language. So Count is the
// number of distinct English texts, and it is the same for each language.
BrowserLabels::BrowserLabels(int language) : language_(language)
{
    for (const LabelRow& row : kRows) {
        // English is the default; it is replaced only when the language equals one of the two
        // platform ids.
        const char* text = row.english;
        if (language == platform::kLanguageGerman)
            text = row.german;
        else if (language == platform::kLanguageChinese)
            text = row.chinese;
        // Key and value are both decoded as UTF-8, which the German and Chinese literals need.
        // Plain assignment lets a later row with the same English text replace an earlier one.
        labels_[wxString::FromUTF8(row.english)] = wxString::FromUTF8(text);
    }
}

wxString BrowserLabels::Get(const wxString& english) const
{
    // The lookup is exact, spaces and case included. Get("Scores") finds no row, because the
    // table's key is "Scores  " with two trailing spaces, so "Scores" comes back unchanged.
    const auto found = labels_.find(english);
    return found == labels_.end() ? english : found->second;
}
