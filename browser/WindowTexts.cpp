#include "browser/WindowTexts.h"

#include "platform/Platform.h"

WindowTexts::WindowTexts(int language)
{
    switch (language) {
    case platform::kLanguageGerman:
        titleFormat = wxString::FromUTF8("%s %s %s Browser zur Anzeige der Ergebnisse");
        listLabel = wxString::FromUTF8("Ergebnisdatei:");
        open = wxString::FromUTF8("Öffnen FDR");
        save = wxString::FromUTF8("Sparen FDR");
        submit = wxString::FromUTF8("FDR einreichen");
        close = wxString::FromUTF8("schließen");
        publicationNotice = wxString::FromUTF8(
            "Um Testergebnisse zu veröffentlichen, müssen Sie einen Full Disclosure Report (FDR) zu "
            "Vantreo einreichen.");
        imageFolder = "de";
        break;
    case platform::kLanguageChinese:
        titleFormat = wxString::FromUTF8("%s %s %s 测试结果浏览器");
        listLabel = wxString::FromUTF8("测试结果文件:");
        open = wxString::FromUTF8("打开 FDR");
        save = wxString::FromUTF8("保存 FDR");
        submit = wxString::FromUTF8("提交 FDR");
        close = wxString::FromUTF8("关闭");
        publicationNotice = wxString::FromUTF8("要发布测试结果，您必须向 Vantreo 提交完整披露报告 (FDR)。");
        imageFolder = "zr-hans";
        break;
    default:
        titleFormat = "%s %s %s Results Browser";
        listLabel = "Results file:";
        open = "Open FDR";
        save = "Save FDR";
        submit = "Submit FDR";
        close = "Close";
        publicationNotice =
            "In order to publish test results, you must submit a Full Disclosure Report (FDR) to Vantreo.";
        imageFolder = "en";
        break;
    }
}

wxString WindowTexts::Title(const wxString& maker, const wxString& product, const wxString& version) const
{
    return wxString::Format(titleFormat, maker, product, version);
}
