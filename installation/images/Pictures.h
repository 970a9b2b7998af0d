#pragma once
// Who draws which picture: every path of the image catalogue has one drawer,
// which fills a canvas of the catalogue's size in one language.

#include "installation/images/Canvas.h"
#include "installation/images/Language.h"

#include <functional>
#include <map>
#include <string>

namespace images {

using Drawer = std::function<void(Canvas&, Language)>;
using Drawers = std::map<std::string, Drawer>;

void AddMainWindowPictures(Drawers& drawers);
void AddHudPictures(Drawers& drawers);
void AddDialogPictures(Drawers& drawers);
// The icons, keyed by their file below "Images" (the language is ignored).
void AddIconPictures(Drawers& drawers);

}  // namespace images
