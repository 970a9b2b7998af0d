// The browser's file dialog on the screen of a small notebook: in every
// language and both modes it is small and shows each of its texts whole, in
// the language.
#include "browser/ResultFileDialog.h"
#include "browser/WindowTexts.h"
#include "platform/Platform.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace {

// Well inside 1366x768, with room around it for the window beneath.
const wxSize kLargest(600, 300);

TEST(FileDialogTest, FitsASmallScreenAndShowsEveryTextWholeInEachLanguage)
{
    testsupport::TempFolder folder;
    for (const int language : {platform::kLanguageEnglish, platform::kLanguageGerman, platform::kLanguageChinese}) {
        for (const auto mode : {ResultFileDialog::Mode::kOpen, ResultFileDialog::Mode::kSave}) {
            SCOPED_TRACE(wxString::Format("language %d, %s", language,
                                          mode == ResultFileDialog::Mode::kOpen ? "open" : "save"));
            const WindowTexts texts(language);
            auto* dialog = new ResultFileDialog(nullptr, mode, texts, folder.Path(),
                                                "Notebook-01 Office Productivity.fdr");
            dialog->Show();
            testsupport::PumpFor(50);
            const wxSize size = dialog->GetSize();
            EXPECT_LE(size.x, kLargest.x);
            EXPECT_LE(size.y, kLargest.y);
            const wxRect inside(dialog->GetClientSize());
            for (const wxWindow* child : dialog->GetChildren()) {
                const bool text = dynamic_cast<const wxStaticText*>(child) || dynamic_cast<const wxButton*>(child) ||
                                  dynamic_cast<const wxChoice*>(child);
                if (!text)
                    continue;
                SCOPED_TRACE(child->GetLabel());
                EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << "cut text";
                EXPECT_GE(child->GetSize().y, child->GetBestSize().y) << "cut text";
                EXPECT_TRUE(inside.Contains(child->GetRect())) << "outside the dialog";
            }
            EXPECT_GE(dialog->GetNameField()->GetSize().x, 200) << "room for a name";
            // The folders at the top of the tree are named in the language too.
            const wxTreeCtrl* tree = dialog->GetFolders()->GetTreeCtrl();
            wxTreeItemIdValue cookie;
            const wxTreeItemId top = tree->GetFirstChild(dialog->GetFolders()->GetRootId(), cookie);
            EXPECT_EQ(tree->GetItemText(top), texts.homeFolder);
            EXPECT_EQ(tree->GetItemText(tree->GetNextSibling(top)), texts.desktopFolder);
            dialog->Destroy();
            testsupport::PumpFor(10);
        }
    }
}

TEST(FileDialogTest, TheHomeEntryLeadsToAHomeFolderNamedInAnyLanguage)
{
    // A German or Chinese user's home; the process's locale is C, as no
    // program sets one.
    testsupport::TempFolder folder;
    const wxString home = folder.File(wxString::FromUTF8("jürgen 下载"));
    const wxString results = home + "/Results";
    ASSERT_TRUE(wxFileName::Mkdir(results, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const testsupport::ScopedEnv homeVariable("HOME", home);
    const WindowTexts texts(platform::kLanguageGerman);
    auto* dialog = new ResultFileDialog(nullptr, ResultFileDialog::Mode::kOpen, texts, results, wxString());

    const struct {
        wxString path;
        wxString name;
    } tops[] = {{home, texts.homeFolder}, {home + "/Desktop", texts.desktopFolder}, {"/", "/"}};
    wxGenericDirCtrl& folders = *dialog->GetFolders();
    wxTreeItemIdValue cookie;
    wxTreeItemId item = folders.GetTreeCtrl()->GetFirstChild(folders.GetRootId(), cookie);
    for (const auto& top : tops) {
        ASSERT_TRUE(item.IsOk()) << top.path;
        EXPECT_EQ(folders.GetPath(item), top.path);
        EXPECT_EQ(folders.GetTreeCtrl()->GetItemText(item), top.name);
        item = folders.GetTreeCtrl()->GetNextChild(folders.GetRootId(), cookie);
    }
    EXPECT_FALSE(item.IsOk()) << "nothing more at the top";
    // The tree opens at the folder given, inside the home folder.
    EXPECT_EQ(dialog->GetFolder(), results);
    dialog->Destroy();
    testsupport::PumpFor(10);
}

}  // namespace
