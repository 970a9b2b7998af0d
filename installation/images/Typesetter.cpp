/*
 * Fits text into boxes by trying font sizes from the style's size downward in half-point steps,
 * and throws as soon as even the smallest size does not fit. Line measures one trimmed line at
 * each size. Paragraph and CentredParagraph go through Fit, which calls Wrap at every size; Wrap
 * splits the text with Pieces and fills lines greedily. Use sets the font on the shared graphics
 * context, so every measurement and every Draw depends on the most recent Use call, and Fit relies
 * on leaving the font at the size it chose.
 */
#include "installation/images/Typesetter.h"

#include <stdexcept>
#include <string>

namespace images {

namespace {

// With 12 points and a smallest size of 9, the sizes tried are 12, 11.5, 11, … 9, which is seven
// sizes.
constexpr double kSizeStep = 0.5;
// The distance between baselines is this factor times the height of "Ag" at the current size.
constexpr double kLineSpacing = 1.15;

// A soft hyphen marks where a long word may break; it shows as a hyphen only
// at the end of a line.
const wxUniChar kSoftHyphen(0xAD);

// Trims trailing blanks and removes every soft hyphen, then appends a visible "-" only when the
// trimmed line ended in one. The result is the form that is measured and drawn.
wxString Shown(const wxString& line)
{
    wxString shown = wxString(line).Trim();
    const bool hyphenated = !shown.empty() && shown.Last() == kSoftHyphen;
    shown.Replace(wxString(kSoftHyphen), "");
    return hyphenated ? shown + "-" : shown;
}

bool IsWide(wxUniChar c)
{
    // Every code point from this bound upward counts as wide, so Pieces allows a break on either
    // side of it.
    return c.GetValue() >= 0x2E80;
}

// Chinese punctuation that never starts a line.
bool ClosesLine(wxUniChar c)
{
    static const wxString closing = wxString::FromUTF8("，。、；：！？）」』");
    return closing.Find(c) != wxNOT_FOUND;
}

// The text in pieces that a line may end after: words with their blank or
// soft hyphen, and single Chinese characters with the punctuation that
// follows them.
std::vector<wxString> Pieces(const wxString& text)
{
    std::vector<wxString> pieces;
    wxString piece;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        piece += c;
        const bool last = i + 1 == text.length();
        // A piece ends after a blank or a soft hyphen, after a wide character unless closing
        // punctuation follows, or before a wide character that is not closing punctuation. Closing
        // punctuation therefore stays on the line of the character before it.
        const bool breakAfter = c == ' ' || c == kSoftHyphen || (IsWide(c) && !last && !ClosesLine(text[i + 1])) ||
                                (!last && IsWide(text[i + 1]) && !ClosesLine(text[i + 1]));
        // The last piece is kept even when no break follows it.
        if (breakAfter || last) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    return pieces;
}

}  // namespace

Typesetter::Typesetter(wxGraphicsContext& gc, Language language) : gc_(gc), face_(FaceOf(language)) {}

void Typesetter::Use(double points, bool bold, const wxColour& colour)
{
    wxFontInfo info(points);
    info.FaceName(face_);
    if (bold)
        info.Bold();
    // Both the font and the colour go to the context, and all later GetTextExtent calls measure
    // with them.
    gc_.SetFont(wxFont(info), colour);
}

double Typesetter::LineHeight()
{
    double width = 0, height = 0;
    // "Ag" has both an ascender and a descender, so the height does not depend on which letters a
    // line happens to contain.
    gc_.GetTextExtent("Ag", &width, &height);
    return height;
}

double Typesetter::Smallest(const TextStyle& style) const
{
    // For example, 16 points with minPoints 0 gives a smallest size of 12.
    return style.minPoints > 0 ? style.minPoints : style.points * 0.75;
}

void Typesetter::Overflow(const wxString& text, const Box& box) const
{
    // Overflow is declared noreturn, which lets Fit end without a return statement.
    throw std::runtime_error("the text \"" + std::string(text.utf8_str()) + "\" does not fit its box of " +
                             std::to_string(static_cast<int>(box.width)) + " x " +
                             std::to_string(static_cast<int>(box.height)) + " pixels");
}

double Typesetter::Width(const wxString& text, const TextStyle& style)
{
    Use(style.points, style.bold, style.colour);
    double width = 0, height = 0;
    gc_.GetTextExtent(text, &width, &height);
    return width;
}

void Typesetter::Draw(const wxString& line, const Box& box, double y, Align align)
{
    double width = 0, height = 0;
    gc_.GetTextExtent(line, &width, &height);
    // With box x 10, width 200 and a text 80 wide, Centre gives x = 70 and Right gives x = 130.
    double x = box.x;
    if (align == Align::Centre)
        x = box.x + (box.width - width) / 2;
    else if (align == Align::Right)
        x = box.x + box.width - width;
    gc_.DrawText(line, x, y);
}

void Typesetter::Line(const wxString& given, const Box& box, const TextStyle& style, Align align)
{
    const wxString text = Shown(given);
    for (double points = style.points; points >= Smallest(style); points -= kSizeStep) {
        Use(points, style.bold, style.colour);
        double width = 0, height = 0;
        gc_.GetTextExtent(text, &width, &height);
        // One pixel of slack on the height keeps rounding in the measurement from rejecting a text
        // that fits exactly.
        if (width <= box.width && height <= box.height + 1) {
            // The line is centred vertically: y = box.y + (box.height − height) / 2.
            Draw(text, box, box.y + (box.height - height) / 2, align);
            return;
        }
    }
    Overflow(text, box);
}

std::vector<wxString> Typesetter::Wrap(const wxString& text, double width)
{
    std::vector<wxString> lines;
    wxString line;
    auto fits = [&](const wxString& candidate) {
        double w = 0, h = 0;
        // Measures the candidate as it would be shown, so a trailing blank does not count and an
        // end soft hyphen counts as "-".
        gc_.GetTextExtent(Shown(candidate), &w, &h);
        return w <= width;
    };
    for (const wxString& piece : Pieces(text)) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        // A piece too wide for a line of its own fails the whole wrap. An empty result makes Fit
        // try the next smaller size.
        if (line.empty() || !fits(piece))
            return {};
        lines.push_back(Shown(line));
        line = piece;
    }
    if (!line.empty())
        lines.push_back(Shown(line));
    return lines;
}

Typesetter::Block Typesetter::Fit(const wxString& text, const Box& box, const TextStyle& style)
{
    for (double points = style.points; points >= Smallest(style); points -= kSizeStep) {
        Use(points, style.bold, style.colour);
        Block block{Wrap(text, box.width), LineHeight() * kLineSpacing, 0};
        // Empty text has no pieces and so never yields lines; every size is skipped and Overflow
        // throws.
        if (block.lines.empty())
            continue;
        // With 3 lines and a LineHeight of 20, the step is 23 and the height is 23 × 2 + 20 = 66.
        block.height = block.step * (block.lines.size() - 1) + LineHeight();
        if (block.height <= box.height + 1)
            return block;
    }
    Overflow(text, box);
}

double Typesetter::Paragraph(const wxString& text, const Box& box, const TextStyle& style, Align align)
{
    const Block block = Fit(text, box, style);
    // Draw measures with the font that Fit left set, so alignment uses the fitted size.
    for (size_t i = 0; i < block.lines.size(); ++i)
        Draw(block.lines[i], box, box.y + block.step * i, align);
    return block.height;
}

void Typesetter::CentredParagraph(const wxString& text, const Box& box, const TextStyle& style, Align align)
{
    const Block block = Fit(text, box, style);
    // The whole block is centred: with a box height of 100 and a block of 66, drawing starts 17
    // below the box's top.
    const double top = box.y + (box.height - block.height) / 2;
    for (size_t i = 0; i < block.lines.size(); ++i)
        Draw(block.lines[i], box, top + block.step * i, align);
}

}  // namespace images
