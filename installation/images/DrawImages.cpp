// tw-draw-images <Images folder>
// Draws every picture of the image catalogue into the installation's Images
// folder: each language's pictures into its own folder, and the icons. Each
// file is written beside its place and renamed over it, so an interrupted
// build never leaves a torn picture. Exits non-zero, naming the picture, when
// a picture has no drawer or a text does not fit.

#include "installation/images/ImageCatalogue.h"
#include "installation/images/Pictures.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <stdexcept>

using namespace images;

namespace {

void Save(const wxImage& image, const wxString& path)
{
    const wxFileName file(path);
    if (!wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        throw std::runtime_error("cannot make the folder " + std::string(file.GetPath().utf8_str()));
    const wxString temporary = path + ".new";
    if (!image.SaveFile(temporary, wxBITMAP_TYPE_PNG) || !wxRenameFile(temporary, path, true)) {
        wxRemoveFile(temporary);
        throw std::runtime_error("cannot write " + std::string(path.utf8_str()));
    }
}

void DrawOne(const Drawers& drawers, const std::string& name, int width, int height, Language language,
             const wxString& path)
{
    const auto drawer = drawers.find(name);
    if (drawer == drawers.end())
        throw std::runtime_error("nothing draws " + name);
    try {
        Canvas canvas(width, height);
        drawer->second(canvas, language);
        Save(canvas.TakeImage(), path);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(path.utf8_str()) + ": " + error.what());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || argc != 2) {
        std::fprintf(stderr, "usage: tw-draw-images <Images folder>\n");
        return 2;
    }
    wxImage::AddHandler(new wxPNGHandler);
    const wxString root = wxString::FromUTF8(argv[1]);

    Drawers pictures, icons;
    AddMainWindowPictures(pictures);
    AddHudPictures(pictures);
    AddDialogPictures(pictures);
    AddIconPictures(icons);
    try {
        for (const Language language : kLanguages) {
            const wxString folder = root + "/" + FolderOf(language) + "/";
            for (const PictureFile& picture : LanguagePictures())
                DrawOne(pictures, picture.path, picture.width, picture.height, language,
                        folder + wxString::FromUTF8(picture.path));
        }
        for (const char* resource : kIconResources) {
            const std::string name = IconFile(resource);
            DrawOne(icons, name, kIconSize, kIconSize, Language::English, root + "/" + wxString(name));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tw-draw-images: %s\n", error.what());
        return 1;
    }
    return 0;
}
