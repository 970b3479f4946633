// The canvas clip: drawing on a large device cut at [0, w) x [0, h) paints exactly what the
// same drawing paints on a device of that size, and lifting the clip paints the rest again.
#include "support/fixtures.h"
#include "surface/canvas.h"
#include "surface/codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace mathpic::surface;
using testing_support::TBoard;

namespace {

// The clip is 50 x 30, and the tests that need room beyond it use a device twice that size each
// way, 100 x 60. The shape coordinates below are picked against both sizes, each shape lying
// partly inside the clip and partly past it, so changing either number means checking every shape
// again.
constexpr int kClipW = 50, kClipH = 30;

// Shapes that cross the right and bottom edges of the clip, some far beyond the device.
struct TShape {
    const char* Id;
    std::function<void(TCanvas&)> Draw;
};

void Bezier(TCanvas& c) {
    TPoint pts[] = {{10, 5}, {90, -20}, {120, 80}, {20, 50}};
    c.BeginPath();
    // The two middle points, (90, -20) and (120, 80), lie outside even the 100 x 60 device, so the
    // path has to be cut by the clip and not by the extent of its points.
    c.PolyBezier(pts);
    c.CloseFigure();
    c.EndPath();
    c.StrokeAndFillPath();
}

const TShape kShapes[] = {
    {"k1 fill", [](TCanvas& c) { c.FillRect(20, 10, 80, 50); }},
    {"k2 rectangle", [](TCanvas& c) { c.Rectangle(10, 5, 70, 45); }},
    {"k3 rectangle far off", [](TCanvas& c) { c.Rectangle(-5000, 20, 900000, 28); }},
    {"k4 ellipse", [](TCanvas& c) { c.Ellipse(30, 12, 75, 55); }},
    {"k5 polygon",
     [](TCanvas& c) {
         TPoint pts[] = {{5, 5}, {95, 20}, {40, 58}};
         c.Polygon(pts);
     }},
    {"k6 lines",
     [](TCanvas& c) {
         c.MoveTo(3, 3);
         c.LineTo(97, 57);
         // Row 29 and column 49 are the last ones inside the 50 x 30 clip. A clip one pixel too
         // tight would lose these two lines altogether.
         c.MoveTo(0, 29);
         c.LineTo(99, 29);
         c.MoveTo(49, 0);
         c.LineTo(49, 59);
         c.MoveTo(10, 2);
         // Over the 100 columns of the device the line drops by less than 0.002 of a pixel, so it
         // must stay on its starting row although its end lies two million pixels away.
         c.LineTo(2000000, 40);
     }},
    {"k7 bezier path", Bezier},
    {"k8 text",
     [](TCanvas& c) {
         c.Font.SetHeight(-24);
         c.TextOut(30, 14, "Wy");
     }},
    {"k9 opaque text",
     [](TCanvas& c) {
         c.Font.SetHeight(-20);
         c.SetBkMode(bkOpaque);
         c.TextOut(-3, 8, "WWWWWW");
     }},
    {"k10 turned glyph",
     [](TCanvas& c) {
         c.Font.SetHeight(-30);
         // The position is right of the clip and below it. The ink check in the first test holds
         // only because the turned glyph reaches back left and up into 50 x 30.
         c.TextOutW180(62, 40, u'Ж');
     }},
    {"k11 bitmap",
     [](TCanvas& c) {
         TBitmap src;
         src.SetSize(40, 30);
         src.Canvas().Brush.Color = clRed;
         src.Canvas().FillRect(0, 0, 40, 30);
         // The 40 x 30 source lands at (25, 15), so 25 of its columns and 15 of its rows fall
         // inside the clip.
         c.Draw(25, 15, src);
     }},
};

// Both canvases of a comparison need the same starting state, or a difference would say nothing
// about the clip. Shapes may change the font or background mode freely, because each one gets new
// boards.
void Prepare(TCanvas& c) {
    c.Font.SetName("Times New Roman");
    c.Font.SetColor(clBlack);
    c.Pen.Color = clBlue;
    c.Brush.Color = clGreen;
    c.SetBkMode(bkTransparent);
}

// Scans row by row and gives "x,y" of the first pixel where large is not small extended with
// white, or an empty string when there is none. With a 50 x 30 small image, pixel (50, 0) must be
// white. Alpha is masked out, and for images of equal size this is a plain comparison.
std::string FirstDifference(const QImage& small, const QImage& large) {
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x) {
            QRgb expected = x < small.width() && y < small.height() ? small.pixel(x, y) : 0xFFFFFF;
            if ((large.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF))
                return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

} // namespace

TEST(CanvasClip, PaintsWhatADeviceOfTheClipSizePaints) {
    for (const TShape& shape : kShapes) {
        SCOPED_TRACE(shape.Id);
        TBoard small(kClipW, kClipH), large(2 * kClipW, 2 * kClipH);
        Prepare(small.Canvas());
        Prepare(large.Canvas());
        large.Canvas().SetClip(kClipW, kClipH);
        shape.Draw(small.Canvas());
        shape.Draw(large.Canvas());
        // Two blank images would compare equal, so the shape must have left ink on the small
        // device before the match means anything.
        ASSERT_FALSE(small.InkColumns(0, 0, kClipW, kClipH).empty());
        EXPECT_EQ(FirstDifference(small.Image(), large.Image()), "");
    }
}

TEST(CanvasClip, ClearClipPaintsTheWholeDeviceAgain) {
    for (const TShape& shape : kShapes) {
        SCOPED_TRACE(shape.Id);
        TBoard cleared(2 * kClipW, 2 * kClipH), plain(2 * kClipW, 2 * kClipH);
        Prepare(cleared.Canvas());
        Prepare(plain.Canvas());
        cleared.Canvas().SetClip(kClipW, kClipH);
        cleared.Canvas().ClearClip();
        shape.Draw(cleared.Canvas());
        shape.Draw(plain.Canvas());
        EXPECT_EQ(FirstDifference(plain.Image(), cleared.Image()), "");
        // every shape reaches beyond the clip, so a clip left in place would show
        EXPECT_TRUE(!cleared.InkColumns(kClipW, 0, 2 * kClipW, 2 * kClipH).empty() ||
                    !cleared.InkRows(0, kClipH, 2 * kClipW, 2 * kClipH).empty());
    }
}

TEST(CanvasClip, ClipLargerThanTheDeviceChangesNothing) {
    for (const TShape& shape : kShapes) {
        SCOPED_TRACE(shape.Id);
        TBoard clipped(kClipW, kClipH), plain(kClipW, kClipH);
        Prepare(clipped.Canvas());
        Prepare(plain.Canvas());
        // The clip lies beyond both edges of the device, so the device's own edges must do the
        // cutting.
        clipped.Canvas().SetClip(1000, 1000);
        shape.Draw(clipped.Canvas());
        shape.Draw(plain.Canvas());
        EXPECT_EQ(FirstDifference(plain.Image(), clipped.Image()), "");
    }
}

// A clip set before the device exists holds for the device attached later, as the picture
// service attaches it after the layout.
TEST(CanvasClip, HoldsForADeviceAttachedLater) {
    TBitmap bitmap;
    bitmap.Canvas().SetClip(kClipW, kClipH);
    bitmap.SetSize(2 * kClipW, 2 * kClipH);
    bitmap.Canvas().Brush.Color = clBlack;
    bitmap.Canvas().FillRect(0, 0, 2 * kClipW, 2 * kClipH);
    const QImage& img = bitmap.Image();
    // The fill covered the whole device, so these three pixels pin the clip edges exactly: (49,
    // 29) is the last pixel inside, while (50, 0) and (0, 30) are the first ones past the right
    // and bottom edges.
    EXPECT_EQ(img.pixel(kClipW - 1, kClipH - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(kClipW, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(0, kClipH) & 0xFFFFFF, 0xFFFFFFu);
}
