#pragma once
// The colours of every picture: a deep blue for title bands, one sea green
// accent, quiet greys for surfaces and text, and the traffic-light colours of
// the verify dialog.

#include <wx/colour.h>

namespace images::palette {

inline const wxColour kNavy(20, 44, 70);
inline const wxColour kNavyLight(34, 72, 108);
inline const wxColour kTeal(22, 160, 146);
inline const wxColour kTealDark(12, 118, 110);
inline const wxColour kTealBright(40, 188, 170);
inline const wxColour kTealTint(228, 245, 242);
inline const wxColour kAmber(242, 163, 58);
inline const wxColour kSurface(238, 242, 246);
inline const wxColour kCard(255, 255, 255);
inline const wxColour kLine(210, 219, 228);
inline const wxColour kInk(30, 43, 55);
inline const wxColour kMuted(96, 110, 124);
inline const wxColour kDisabledFill(236, 239, 242);
inline const wxColour kDisabledInk(158, 168, 178);
inline const wxColour kOnNavy(190, 214, 232);
inline const wxColour kPass(46, 158, 91);
inline const wxColour kWarning(228, 166, 30);
inline const wxColour kFail(208, 69, 58);
// The HUD's own background.
inline const wxColour kHudGrey(98, 98, 98);

}  // namespace images::palette
