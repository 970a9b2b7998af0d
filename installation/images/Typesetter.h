#pragma once
// Sets text into boxes of a picture in the language's face. A text that is
// too wide for its box is set smaller, down to its style's smallest size;
// beyond that drawing fails, so no picture ever ships with a cut text.

#include "installation/images/Language.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/graphics.h>

#include <vector>

namespace images {

struct Box {
    double x, y, width, height;
};

struct TextStyle {
    double points;
    bool bold;
    wxColour colour;
    // The smallest size the text may shrink to; 0 means three quarters of points.
    double minPoints = 0;
};

enum class Align { Left, Centre, Right };

class Typesetter {
public:
    Typesetter(wxGraphicsContext& gc, Language language);

    // One line, vertically centred in the box.
    void Line(const wxString& text, const Box& box, const TextStyle& style, Align align = Align::Left);
    // Lines broken at blanks (and between Chinese characters) from the top of
    // the box, as many as its height holds. Returns the height used.
    double Paragraph(const wxString& text, const Box& box, const TextStyle& style, Align align = Align::Left);
    // The same lines, centred as one block in the box's height.
    void CentredParagraph(const wxString& text, const Box& box, const TextStyle& style, Align align = Align::Left);

    // The width of the text at the style's size.
    double Width(const wxString& text, const TextStyle& style);

private:
    void Use(double points, bool bold, const wxColour& colour);
    double LineHeight();
    // The lines of text no wider than width; empty when a word is wider.
    std::vector<wxString> Wrap(const wxString& text, double width);
    // The lines at the largest size that fits the box, with their line
    // step and block height; the font is left set to that size.
    struct Block {
        std::vector<wxString> lines;
        double step, height;
    };
    Block Fit(const wxString& text, const Box& box, const TextStyle& style);
    double Smallest(const TextStyle& style) const;
    [[noreturn]] void Overflow(const wxString& text, const Box& box) const;
    void Draw(const wxString& line, const Box& box, double y, Align align);

    wxGraphicsContext& gc_;
    wxString face_;
};

}  // namespace images
