/*
 * Holds every text of the browser window in one of three languages and formats the few texts that
 * take arguments. The constructor fills all members once from the language code. Title, EntryName
 * and NotOpened then put names and counts into the format strings, so each format's placeholders
 * must match, in kind and order, the arguments these methods pass.
 */
#include "browser/WindowTexts.h"

#include "browser/FileList.h"

#include "platform/Platform.h"

#include <wx/filename.h>

WindowTexts::WindowTexts(int language)
{
    // Every branch must set every member: a member left out stays empty in that language only. Any
    // code other than the two named falls to English.
    switch (language) {
    case platform::kLanguageGerman:
        // Texts with non-ASCII characters go through FromUTF8, so their bytes read as UTF-8
        // whatever the locale. The English texts are plain ASCII literals.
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
        notOpened = wxString::FromUTF8("%s wurde nicht geöffnet: %s.");
        unverified = wxString::FromUTF8("%s (nicht verifiziert)");
        moreNotOpened = wxString::FromUTF8(" (%d weitere Dateien nicht geöffnet)");
        missing = wxString::FromUTF8("sie existiert nicht");
        tooLarge = wxString::FromUTF8("sie ist zu groß für eine Ergebnisdatei");
        unreadable = wxString::FromUTF8("sie ist keine lesbare Ergebnisdatei");
        badSignature = wxString::FromUTF8("die Signatur passt nicht zum Inhalt");
        replaceQuestion = wxString::FromUTF8("%s ist bereits vorhanden. Möchten Sie die Datei ersetzen?");
        folderLabel = wxString::FromUTF8("Ordner:");
        nameLabel = wxString::FromUTF8("Dateiname:");
        formatLabel = wxString::FromUTF8("Format:");
        openAction = wxString::FromUTF8("Öffnen");
        saveAction = wxString::FromUTF8("Speichern");
        cancel = wxString::FromUTF8("Abbrechen");
        homeFolder = wxString::FromUTF8("Persönlicher Ordner");
        desktopFolder = wxString::FromUTF8("Schreibtisch");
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
        notOpened = wxString::FromUTF8("%s 未打开：%s。");
        unverified = wxString::FromUTF8("%s（未通过验证）");
        moreNotOpened = wxString::FromUTF8("（另有 %d 个文件未打开）");
        missing = wxString::FromUTF8("文件不存在");
        tooLarge = wxString::FromUTF8("文件太大，不可能是结果文件");
        unreadable = wxString::FromUTF8("文件不是可读取的结果文件");
        badSignature = wxString::FromUTF8("签名与内容不符");
        replaceQuestion = wxString::FromUTF8("%s 已存在。要替换它吗？");
        folderLabel = wxString::FromUTF8("文件夹:");
        nameLabel = wxString::FromUTF8("文件名:");
        formatLabel = wxString::FromUTF8("格式:");
        openAction = wxString::FromUTF8("打开");
        saveAction = wxString::FromUTF8("保存");
        cancel = wxString::FromUTF8("取消");
        homeFolder = wxString::FromUTF8("主文件夹");
        desktopFolder = wxString::FromUTF8("桌面");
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
        notOpened = "%s was not opened: %s.";
        unverified = "%s (not verified)";
        moreNotOpened = " (%d more files not opened)";
        missing = "it does not exist";
        tooLarge = "it is too large for a result file";
        unreadable = "it is not a readable result file";
        badSignature = "its signature does not match its content";
        replaceQuestion = "%s already exists. Do you want to replace it?";
        folderLabel = "Folder:";
        nameLabel = "File name:";
        formatLabel = "Format:";
        openAction = "Open";
        saveAction = "Save";
        cancel = "Cancel";
        homeFolder = "Home folder";
        desktopFolder = "Desktop";
        break;
    }
}

wxString WindowTexts::Title(const wxString& maker, const wxString& product, const wxString& version) const
{
    // In all three formats the three %s take maker, product and version in that order. Example:
    // "%s %s %s Results Browser" with A, B and 1.0 gives "A B 1.0 Results Browser".
    return wxString::Format(titleFormat, maker, product, version);
}

wxString WindowTexts::EntryName(const wxString& path, ResultFileProblem problem) const
{
    const wxString name = FileList::DisplayName(path);
    // A file without a problem shows its bare display name; any other problem wraps the name in
    // the unverified format.
    return problem == ResultFileProblem::kNone ? name : wxString::Format(unverified, name);
}

wxString WindowTexts::NotOpened(const std::vector<RefusedFile>& refused) const
{
    // With no refused files there is no notice at all, not even an empty sentence.
    if (refused.empty())
        return wxString();
    // In the order of ResultFileProblem; a refused file has a problem.
    const wxString* const reasons[] = {&unreadable, &missing, &tooLarge, &unreadable, &badSignature};
    // The problem's enum value is the array index. The five entries must therefore cover every
    // value a refused file can carry, and a value of 5 or more would read past the array.
    const wxString& reason = *reasons[static_cast<int>(refused.front().problem)];
    // Only the first refused file is named, and by its file name alone, without its folder.
    wxString text = wxString::Format(notOpened, wxFileName(refused.front().path).GetFullName(), reason);
    // Example: three refused files, the first being a missing "a.res", give "a.res was not opened:
    // it does not exist. (2 more files not opened)".
    if (refused.size() > 1)
        text += wxString::Format(moreNotOpened, static_cast<int>(refused.size() - 1));
    return text;
}
