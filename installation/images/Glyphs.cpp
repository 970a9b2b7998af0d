/*
 * Draws each Glyph as lines and fills inside a square of the given side. A local Pen turns unit
 * coordinates (0..1) into pixels of that square and uses one colour for strokes and fills.
 * DrawGlyph makes one Pen and switches on the glyph: the simple glyphs are drawn inline, the
 * larger ones by helper functions. The Pen's constructor sets the context's pen and a transparent
 * brush, and DrawGlyph leaves both selected, so a caller drawing afterwards has to set its own.
 * Fills use the odd-even rule, so a sub-path lying inside another cuts a hole.
 */
#include "installation/images/Glyphs.h"

#include "installation/images/Shapes.h"

#include <cmath>

namespace images {

namespace {

// Draws in unit coordinates (0..1) of the glyph's square.
class Pen {
public:
    Pen(wxGraphicsContext& gc, double x, double y, double size, const wxColour& colour)
        : gc_(gc), x_(x), y_(y), s_(size), colour_(colour)
    {
        // The line width scales with the glyph but never drops below one pixel: a 22-pixel glyph
        // gets 1.98, and a 10-pixel one would get 0.9, which becomes 1.
        UsePen(gc_, wxGraphicsPenInfo(colour).Width(std::max(1.0, size * 0.09)).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND));
        gc_.SetBrush(*wxTRANSPARENT_BRUSH);
    }

    // Unit to pixel, as in X(0.5) = 9 + 0.5 * 22 = 20 for a glyph at x 9 with side 22; S scales
    // lengths such as radii without the offset.
    double X(double u) const { return x_ + u * s_; }
    double Y(double v) const { return y_ + v * s_; }
    double S(double d) const { return d * s_; }

    wxGraphicsPath Path() { return gc_.CreatePath(); }
    void Polyline(std::initializer_list<std::pair<double, double>> points, bool closed = false, bool filled = false)
    {
        wxGraphicsPath path = Path();
        bool first = true;
        // The first point starts the sub-path and each later one adds a segment; an empty list
        // gives an empty path.
        for (const auto& [u, v] : points) {
            if (first)
                path.MoveToPoint(X(u), Y(v));
            else
                path.AddLineToPoint(X(u), Y(v));
            first = false;
        }
        if (closed)
            path.CloseSubpath();
        if (filled)
            Fill(path);
        else
            gc_.StrokePath(path);
    }
    void Line(double u1, double v1, double u2, double v2) { gc_.StrokeLine(X(u1), Y(v1), X(u2), Y(v2)); }
    void Circle(double u, double v, double r)
    {
        wxGraphicsPath path = Path();
        path.AddCircle(X(u), Y(v), S(r));
        gc_.StrokePath(path);
    }
    void Dot(double u, double v, double r)
    {
        wxGraphicsPath path = Path();
        path.AddCircle(X(u), Y(v), S(r));
        Fill(path);
    }
    void Rect(double u, double v, double w, double h, double r, bool filled = false)
    {
        wxGraphicsPath path = Path();
        // The corner radius is in unit coordinates too, so corners keep their shape at every size.
        path.AddRoundedRectangle(X(u), Y(v), S(w), S(h), S(r));
        if (filled)
            Fill(path);
        else
            gc_.StrokePath(path);
    }
    void Fill(const wxGraphicsPath& path, wxPolygonFillMode mode = wxODDEVEN_RULE)
    {
        // The brush goes back to transparent after each fill, so the next stroke or fill starts
        // from the same state.
        gc_.SetBrush(wxBrush(colour_));
        gc_.FillPath(path, mode);
        gc_.SetBrush(*wxTRANSPARENT_BRUSH);
    }
    void Stroke(const wxGraphicsPath& path) { gc_.StrokePath(path); }

private:
    wxGraphicsContext& gc_;
    double x_, y_, s_;
    wxColour colour_;
};

void Gear(Pen& p)
{
    wxGraphicsPath path = p.Path();
    const int teeth = 8;
    // There are 8 teeth * 4 = 32 points, 11.25 degrees apart. The -0.5 offset centres the first
    // tooth on angle 0: i = 0 and 1 lie on the outer radius 0.47 at -5.6 and +5.6 degrees, and i =
    // 2 and 3 lie on the inner radius 0.36.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: two points on the outer circle, two on the inner.
        const double angle = 2 * M_PI * (i - 0.5) / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 0.47 : 0.36;
        const double u = 0.5 + r * std::cos(angle), v = 0.5 + r * std::sin(angle);
        if (i == 0)
            path.MoveToPoint(p.X(u), p.Y(v));
        else
            path.AddLineToPoint(p.X(u), p.Y(v));
    }
    path.CloseSubpath();
    // The hub circle lies inside the toothed outline, so the odd-even fill leaves it as a hole.
    path.AddCircle(p.X(0.5), p.Y(0.5), p.S(0.15));
    p.Fill(path);
}

void Question(Pen& p)
{
    p.Circle(0.5, 0.5, 0.44);
    wxGraphicsPath path = p.Path();
    // The arc runs 1.3 pi around (0.5, 0.4) with radius 0.13, and the line then continues from the
    // arc's end down to (0.5, 0.6), above the dot at 0.74.
    path.AddArc(p.X(0.5), p.Y(0.4), p.S(0.13), M_PI * 1.05, M_PI * 2.35, true);
    path.AddLineToPoint(p.X(0.5), p.Y(0.6));
    p.Stroke(path);
    p.Dot(0.5, 0.74, 0.055);
}

void Power(Pen& p)
{
    wxGraphicsPath path = p.Path();
    // The arc covers the ring except for the 0.36 pi between its two ends, which lie above the
    // centre; the stem is drawn through that opening.
    path.AddArc(p.X(0.5), p.Y(0.55), p.S(0.34), M_PI * 1.68, M_PI * 1.32, true);
    p.Stroke(path);
    p.Line(0.5, 0.1, 0.5, 0.5);
}

void Document(Pen& p)
{
    // An open polyline traces the page with its folded corner: around the outline, back up the
    // fold's diagonal to (0.62, 0.08), then down and across to draw the fold's edges.
    p.Polyline({{0.62, 0.08}, {0.2, 0.08}, {0.2, 0.92}, {0.8, 0.92}, {0.8, 0.26}, {0.62, 0.08}, {0.62, 0.26}, {0.8, 0.26}});
    p.Line(0.33, 0.45, 0.67, 0.45);
    p.Line(0.33, 0.6, 0.67, 0.6);
    p.Line(0.33, 0.75, 0.56, 0.75);
}

void Film(Pen& p)
{
    p.Rect(0.1, 0.18, 0.8, 0.64, 0.08);
    for (double v : {0.3, 0.5, 0.7}) {
        p.Dot(0.2, v, 0.035);
        p.Dot(0.8, v, 0.035);
    }
    p.Polyline({{0.42, 0.36}, {0.64, 0.5}, {0.42, 0.64}}, true, true);
}

void Plug(Pen& p)
{
    p.Line(0.38, 0.08, 0.38, 0.28);
    p.Line(0.62, 0.08, 0.62, 0.28);
    wxGraphicsPath body = p.Path();
    body.MoveToPoint(p.X(0.24), p.Y(0.3));
    body.AddLineToPoint(p.X(0.76), p.Y(0.3));
    body.AddLineToPoint(p.X(0.76), p.Y(0.46));
    // The half-circle runs from the body's right side (0.76, 0.46) to its left side (0.24, 0.46);
    // its lowest point, 0.46 + 0.26 = 0.72, is where the cord below starts.
    body.AddArc(p.X(0.5), p.Y(0.46), p.S(0.26), 0, M_PI, true);
    body.CloseSubpath();
    p.Stroke(body);
    p.Line(0.5, 0.72, 0.5, 0.92);
}

void Battery(Pen& p)
{
    // The body spans 0.08 to 0.84 and the terminal 0.86 to 0.94; the two filled cells cover 0.17
    // to 0.31 and 0.36 to 0.50, which leaves the right part of the body empty.
    p.Rect(0.08, 0.28, 0.76, 0.44, 0.08);
    p.Rect(0.86, 0.4, 0.08, 0.2, 0.02, true);
    p.Rect(0.17, 0.37, 0.14, 0.26, 0.02, true);
    p.Rect(0.36, 0.37, 0.14, 0.26, 0.02, true);
}

void Seal(Pen& p)
{
    // A closed six-point shield outline, with the check mark inside it drawn as a separate open
    // polyline.
    p.Polyline({{0.5, 0.06}, {0.86, 0.2}, {0.86, 0.5}, {0.5, 0.94}, {0.14, 0.5}, {0.14, 0.2}}, true);
    p.Polyline({{0.32, 0.48}, {0.46, 0.62}, {0.7, 0.36}});
}

void Server(Pen& p)
{
    p.Rect(0.12, 0.12, 0.76, 0.32, 0.06);
    p.Rect(0.12, 0.56, 0.76, 0.32, 0.06);
    // The dots and bars sit at each box's vertical middle: 0.12 + 0.16 = 0.28 and 0.56 + 0.16 =
    // 0.72.
    p.Dot(0.28, 0.28, 0.05);
    p.Dot(0.28, 0.72, 0.05);
    p.Line(0.5, 0.28, 0.74, 0.28);
    p.Line(0.5, 0.72, 0.74, 0.72);
}

}  // namespace

void DrawGlyph(wxGraphicsContext& gc, Glyph glyph, double x, double y, double size, const wxColour& colour)
{
    Pen p(gc, x, y, size, colour);
    switch (glyph) {
    case Glyph::Gear:
        Gear(p);
        break;
    case Glyph::Chart:
        // All three bars end at 0.82 (0.56 + 0.26, 0.36 + 0.46, 0.14 + 0.68), which leaves a gap
        // above the baseline at 0.9.
        p.Line(0.1, 0.9, 0.9, 0.9);
        p.Rect(0.16, 0.56, 0.16, 0.26, 0.03, true);
        p.Rect(0.42, 0.36, 0.16, 0.46, 0.03, true);
        p.Rect(0.68, 0.14, 0.16, 0.68, 0.03, true);
        break;
    case Glyph::Info:
        p.Circle(0.5, 0.5, 0.44);
        p.Dot(0.5, 0.29, 0.06);
        p.Line(0.5, 0.45, 0.5, 0.74);
        break;
    case Glyph::Question:
        Question(p);
        break;
    case Glyph::Power:
        Power(p);
        break;
    case Glyph::Play:
        p.Polyline({{0.25, 0.14}, {0.85, 0.5}, {0.25, 0.86}}, true, true);
        break;
    case Glyph::Check:
        p.Polyline({{0.18, 0.52}, {0.42, 0.76}, {0.84, 0.26}});
        break;
    case Glyph::Exclamation:
        p.Line(0.5, 0.18, 0.5, 0.6);
        p.Dot(0.5, 0.8, 0.07);
        break;
    case Glyph::Cross:
        p.Line(0.24, 0.24, 0.76, 0.76);
        p.Line(0.76, 0.24, 0.24, 0.76);
        break;
    case Glyph::Document:
        Document(p);
        break;
    case Glyph::Film:
        Film(p);
        break;
    case Glyph::Plug:
        Plug(p);
        break;
    case Glyph::Battery:
        Battery(p);
        break;
    case Glyph::Seal:
        Seal(p);
        break;
    case Glyph::Server:
        Server(p);
        break;
    }
}

}  // namespace images
