/*
 * Builds the picture texts for English, German and Chinese and maps each Language to its folder
 * name, its font face and its texts. TextsOf builds each table once, on its first call, through
 * the three local builders. Any Language value other than German or Chinese falls back to English
 * in all three lookups, so a value added to the enum later gets the English results until a case
 * is written for it.
 */
#include "installation/images/Language.h"

namespace images {

namespace {

wxString U(const char* utf8)
{
    // Converting from UTF-8 explicitly keeps umlauts, ß and the Chinese text intact whatever
    // narrow-string encoding the wx build would assume for a plain const char*.
    return wxString::FromUTF8(utf8);
}

Texts English()
{
    // Every builder sets every field of Texts. A field left out stays an empty wxString, and the
    // picture that uses it draws no text there.
    Texts t;
    t.tagline = U("Battery life benchmark for notebooks");
    t.settings = U("Settings");
    t.settingsNote = U("Prepare this notebook");
    t.results = U("Results");
    t.resultsNote = U("Open and export result files");
    t.about = U("About");
    t.aboutNote = U("Version and credits");
    t.help = U("Help");
    t.helpNote = U("Read the user guide");
    t.exit = U("Exit");
    t.exitNote = U("Close the program");
    t.restartNote = U("The notebook restarts during a run.");
    t.start = U("Start");
    t.productivity = U("Office Productivity");
    t.media = U("Media Creation");
    t.runSteps = U("How a run goes");
    t.preparation = U("Preparation");
    t.preparationNote = U("Plugged in, the scenario runs once; the notebook restarts.");
    t.batteryPhase = U("Battery phase");
    t.batteryPhaseNote = U("Unplugged, the scenario repeats until the battery is low.");
    t.result = U("Result");
    t.resultNote = U("At the next start the signed result file opens.");
    t.helpHint = U("F1 opens the user guide");
    t.hudTagline = U("Battery life benchmark");
    t.resultsTitle = U("Results");
    t.lite = U("Lite");
    t.workloads = U("Real workloads");
    t.workloadsNote = U("Office and media scenarios run the way people use a notebook.");
    t.signedResults = U("Signed results");
    t.signedResultsNote = U("Every result file is signed; the result browser verifies it.");
    t.workingGroup = U("Developed by the Vantreo benchmark working group");
    return t;
}

Texts German()
{
    // The German strings are often longer than the English ones, so they depend on the
    // typesetter's boxes to fit.
    Texts t;
    t.tagline = U("Akkulaufzeit-Benchmark für Notebooks");
    t.settings = U("Einstellungen");
    t.settingsNote = U("Notebook vorbereiten");
    t.results = U("Ergebnisse");
    t.resultsNote = U("Ergebnisdateien öffnen");
    t.about = U("Info");
    t.aboutNote = U("Version und Mitwirkende");
    t.help = U("Hilfe");
    t.helpNote = U("Benutzerhandbuch lesen");
    t.exit = U("Beenden");
    t.exitNote = U("Programm schließen");
    t.restartNote = U("Das Notebook startet während des Laufs neu.");
    t.start = U("Starten");
    t.productivity = U("Büro-Software");
    t.media = U("Medien\u00aderstellung");
    t.runSteps = U("Ablauf eines Testlaufs");
    t.preparation = U("Vorbereitung");
    t.preparationNote = U("Am Netz läuft das Szenario einmal; das Notebook startet neu.");
    t.batteryPhase = U("Akkuphase");
    t.batteryPhaseNote = U("Ohne Netz wiederholt es sich, bis der Akku fast leer ist.");
    t.result = U("Ergebnis");
    t.resultNote = U("Beim nächsten Start öffnet sich die signierte Ergebnisdatei.");
    t.helpHint = U("F1 öffnet das Benutzerhandbuch");
    t.hudTagline = U("Akkulaufzeit-Test");
    t.resultsTitle = U("Ergebnisse");
    t.lite = U("Lite");
    t.workloads = U("Echte Arbeitslasten");
    t.workloadsNote = U("Büro- und Medienszenarien nutzen das Notebook wie seine Anwender.");
    t.signedResults = U("Signierte Ergebnisse");
    t.signedResultsNote = U("Jede Ergebnisdatei ist signiert; der Ergebnis-Browser prüft sie.");
    t.workingGroup = U("Entwickelt von der Vantreo-Benchmark-Arbeitsgruppe");
    return t;
}

Texts Chinese()
{
    Texts t;
    t.tagline = U("笔记本电脑电池续航基准测试");
    t.settings = U("设置");
    t.settingsNote = U("准备此笔记本电脑");
    t.results = U("结果");
    t.resultsNote = U("打开和导出结果文件");
    t.about = U("关于");
    t.aboutNote = U("版本与致谢");
    t.help = U("帮助");
    t.helpNote = U("阅读用户指南");
    t.exit = U("退出");
    t.exitNote = U("关闭程序");
    t.restartNote = U("测试期间笔记本电脑会重新启动。");
    t.start = U("开始");
    t.productivity = U("办公效率");
    t.media = U("媒体制作");
    t.runSteps = U("测试流程");
    t.preparation = U("准备");
    t.preparationNote = U("接通电源运行一次场景，然后重新启动。");
    t.batteryPhase = U("电池阶段");
    t.batteryPhaseNote = U("断开电源后重复运行场景，直到电量不足。");
    t.result = U("结果");
    t.resultNote = U("下次启动时打开已签名的结果文件。");
    t.helpHint = U("按 F1 打开用户指南");
    t.hudTagline = U("电池续航测试");
    t.resultsTitle = U("测试结果");
    t.lite = U("精简版");
    t.workloads = U("真实工作负载");
    t.workloadsNote = U("办公和媒体场景按照用户的实际使用方式运行。");
    t.signedResults = U("已签名的结果");
    t.signedResultsNote = U("每个结果文件都经过签名，结果浏览器会进行验证。");
    t.workingGroup = U("由 Vantreo 基准测试工作组开发");
    return t;
}

}  // namespace

// The returned literals have static storage, so callers may keep the pointer.
const char* FolderOf(Language language)
{
    switch (language) {
    case Language::German:
        return "de";
    case Language::Chinese:
        return "zr-hans";
    default:
        return "en";
    }
}

wxString FaceOf(Language language)
{
    // Only Chinese gets its own face. The conditional converts either literal to the returned
    // wxString.
    return language == Language::Chinese ? "WenQuanYi Micro Hei" : "Liberation Sans";
}

const Texts& TextsOf(Language language)
{
    // These function-local statics are initialised on the first call, and C++11 makes that
    // initialisation thread-safe. All three are built on that first call, whichever language is
    // asked for. The references returned stay valid until the program exits.
    static const Texts english = English();
    static const Texts german = German();
    static const Texts chinese = Chinese();
    switch (language) {
    case Language::German:
        return german;
    case Language::Chinese:
        return chinese;
    default:
        return english;
    }
}

}  // namespace images
