// The picture service: size and margin, colours of caption, formula and tail, resetting of
// the settings, resolution, and the failures.
#include "engine/expr_text.h"
#include "picture/picture.h"
#include "support/fixtures.h"
#include "support/pictures.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

// Live heap blocks of the whole program, so a failed picture can be shown to leave none.
namespace {

using testing_support::WhiteBox;
// Every replaced operator new and delete below ends in a change of this count. It is
// constant-initialised, so allocations made by static constructors before main are counted too,
// and atomic because other threads may allocate at the same time.
std::atomic<long long> LiveBlocks{0};
} // namespace
// malloc(0) may return null, which would look like a failure here, so an empty request takes one
// byte. The count rises after the null check, so a throw leaves it unchanged.
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++LiveBlocks;
    return p;
}
// Forwards to the single form, which does the counting, so an array is counted once.
void* operator new[](std::size_t n) {
    return operator new(n);
}
// Failure is reported as null instead of a throw, and a null result is not counted because no
// delete will bring the count down for it.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    void* p = std::malloc(n ? n : 1);
    if (p) ++LiveBlocks;
    return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
// Deleting null is legal and must not lower the count. The other forms of delete forward here, so
// each block from malloc goes back through free.
void operator delete(void* p) noexcept {
    if (!p) return;
    --LiveBlocks;
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
// free needs no size, so the sized forms drop it.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
// The language calls this form by itself when a constructor throws inside a nothrow new
// expression; without it that block would stay counted.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}

namespace {

using mathpic::picture::ExprBitmap;
using mathpic::surface::TBitmap;
using mathpic::surface::TColor;
using testing_support::TBoard;

// The result is dereferenced without a check, so the text must be one that code page 1251 can
// hold. Formulas and captions outside it go straight to ExprBitmap instead.
std::string To1251(const char* utf8) {
    return *mathpic::surface::Utf8ToCp1251(utf8);
}

// Opens the service for one test and closes it after, as the programs do around a picture.
class PictureTest : public ::testing::Test {
  protected:
    // gtest runs TearDown even when an ASSERT leaves the test early, so the session is still
    // closed. A test that calls InitDrawFunc itself opens a second session and has to close that
    // one itself.
    void SetUp() override { mathpic::picture::InitDrawFunc(); }
    void TearDown() override { mathpic::picture::DoneDrawFunc(); }
};

// The root the service builds, measured independently on a board of the same resolution.
struct TRootSize {
    // In pixels and without the margin: the picture is 10 larger each way, 5 on every side.
    int Width, Height;
};
// The comparison holds only while this chain lays out like the service's own: an empty variable,
// an empty simple node, then caption, formula and tail, in that order.
TRootSize MeasureRoot(const std::string& caption, const std::string& formula,
                      const std::string& tail, int points, int dpi = 96) {
    mathpic::translator::TExprBuilder builder;
    mathpic::engine::PExpr chain = std::make_unique<mathpic::engine::TExprVar>("");
    chain->AddNext(std::make_unique<mathpic::engine::TExprSimple>(""));
    chain->AddNext(std::make_unique<mathpic::engine::TExprVar>(To1251(caption.c_str())));
    chain->AddNext(builder.BuildExpr(To1251(formula.c_str())));
    chain->AddNext(std::make_unique<mathpic::engine::TExprVar>(To1251(tail.c_str())));
    mathpic::engine::TExprChain root(std::move(chain));
    // The root is measured and not drawn here, so the board can be smaller than the formula; it
    // supplies the canvas and its resolution.
    TBoard board(10, 10);
    board.Bitmap.SetResolution(dpi, dpi);
    mathpic::surface::TFont font;
    font.SetName("Comic Sans MS");
    font.SetPixelsPerInch(dpi);
    // Points turn into pixels through the resolution: 12 points at 96 dpi are 12 * 96 / 72 = 16
    // pixels, at 192 dpi 32. Board and font are therefore given the same dpi.
    font.SetSize(points);
    testing_support::Attach(root, board.Canvas(), font);
    return {root.Width(), root.Height()};
}

TEST_F(PictureTest, SizeFollowsRootWithAMarginOnEverySide) {
    struct TCase {
        const char* Id;
        const char* Caption;
        const char* Formula;
        const char* Tail;
        int Points;
    };
    const TCase cases[] = {
        {"p1 fractor", "ПФ: ", "2/p-1/(p+2)", "  ", 12},
        {"p2 mirrix", "Матрица инволюции: ", "x^2+y_1", " ", 20},
        {"p3 bare", "", "a", "", 12},
        {"p4 small", "", "x+1", "", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        mathpic::picture::TDrawSession session; // inside the fixture's, which it leaves as it was
        mathpic::picture::SetDrawSize(c.Points);
        std::unique_ptr<TBitmap> bmp = ExprBitmap(c.Caption, c.Formula, c.Tail);
        TRootSize root = MeasureRoot(c.Caption, c.Formula, c.Tail, c.Points);
        // A margin of 5 pixels left and right makes 10; the height gets the same above and below.
        // These are ASSERTs because the boxes below make sense only for a picture of the right
        // size.
        ASSERT_EQ(bmp->Width(), root.Width + 10);
        ASSERT_EQ(bmp->Height(), root.Height + 10);
        const QImage& img = bmp->Image();
        int w = img.width(), h = img.height();
        // The four strips cover the margin on the left, top, right and bottom. The box's right and
        // bottom bounds are exclusive, so 0 to 5 means columns 0 to 4.
        EXPECT_TRUE(WhiteBox(img, 0, 0, 5, h));
        EXPECT_TRUE(WhiteBox(img, 0, 0, w, 5));
        EXPECT_TRUE(WhiteBox(img, w - 5, 0, w, h));
        EXPECT_TRUE(WhiteBox(img, 0, h - 5, w, h));
        // One point at 96 dpi is about 1.3 pixels, too small to demand visible ink, so p4 checks
        // size and margin alone.
        if (c.Points > 1) {
            EXPECT_FALSE(WhiteBox(img, 5, 5, w - 5, h - 5));
        }
    }
}

TEST_F(PictureTest, EmptyCaptionAndTailLeaveTheFormulaAlone) {
    mathpic::picture::SetDrawSize(24);
    std::unique_ptr<TBitmap> bare = ExprBitmap("", "x", "");
    std::unique_ptr<TBitmap> framed = ExprBitmap("W", "x", "W");
    EXPECT_LT(bare->Width(), framed->Width());
    // The ink of the lone formula starts near the margin, not after an invisible caption.
    const QImage& img = bare->Image();
    // Counts the white columns from the left. In a picture with no ink the scan stops at the
    // width, and the upper bound below then fails.
    int left = 0;
    while (left < img.width() && WhiteBox(img, left, 0, left + 1, img.height()))
        ++left;
    // The margin gives the lower bound of 5; the other 5 pixels allow for the blank space a glyph
    // may have at its left side.
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 10);
}

// None stands for the background and for pixels too blended to judge, which HueSpans skips.
enum class THue { None, Neutral, Green, Blue };

// Only well covered pixels count: faint blends at glyph edges say nothing.
THue HueOf(QRgb p) {
    int r = qRed(p), g = qGreen(p), b = qBlue(p);
    // Tells inks apart by their blends with white. Half covered green (0,128,0) gives about
    // (128,192,128): green leads red by 64 and red equals blue, so it counts as Green. At a fifth
    // of the cover it is about (204,230,204), whose least channel is over 200, so it counts as
    // background.
    if (std::min({r, g, b}) > 200) return THue::None;
    if (r == g && g == b) return THue::Neutral;
    if (g > r + 40 && std::abs(r - b) <= 8) return THue::Green;
    if (b > r + 40 && std::abs(r - g) <= 8) return THue::Blue;
    return THue::None;
}

struct THueSpan {
    // An empty span has its left beyond any picture and its right before it, so the first pixel
    // sets both through min and max.
    int Left = 1 << 30, Right = -1;
    bool Exact = false; // a pixel of exactly the colour
};

// Where each hue has ink, and whether its exact colour appears.
std::map<THue, THueSpan> HueSpans(const QImage& img, const std::map<THue, TColor>& exact) {
    std::map<THue, THueSpan> spans;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            THue h = HueOf(p);
            if (h == THue::None) continue;
            // The entry is created at the first pixel of its hue, so a hue without ink is missing
            // from the map and count() gives 0 for it.
            THueSpan& s = spans[h];
            s.Left = std::min(s.Left, x), s.Right = std::max(s.Right, x);
            // A hue the caller gave no colour for is not found, and its Exact stays false; callers
            // that need just the spans pass an empty map.
            auto e = exact.find(h);
            if (e != exact.end() && mathpic::surface::FromQColor(QColor(p)) == e->second)
                s.Exact = true;
        }
    return spans;
}

TEST_F(PictureTest, CaptionBlackFormulaInDrawColourTailInTailColour) {
    // At 40 points strokes are several pixels thick, so some pixels are fully covered and show the
    // exact colour rather than a blend.
    mathpic::picture::SetDrawSize(40);
    mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    std::unique_ptr<TBitmap> bmp = ExprBitmap("W", "x+y", "W");
    auto spans = HueSpans(bmp->Image(), {{THue::Neutral, mathpic::surface::clBlack},
                                         {THue::Green, mathpic::surface::clGreen},
                                         {THue::Blue, mathpic::surface::clBlue}});
    // The counts are asserted before spans is indexed: operator[] would add an empty span for a
    // missing hue, and its Right of -1 would pass the order checks below.
    ASSERT_EQ(spans.count(THue::Neutral), 1u);
    ASSERT_EQ(spans.count(THue::Green), 1u);
    ASSERT_EQ(spans.count(THue::Blue), 1u);
    EXPECT_TRUE(spans[THue::Neutral].Exact);
    EXPECT_TRUE(spans[THue::Green].Exact);
    EXPECT_TRUE(spans[THue::Blue].Exact);
    // caption, formula, tail from left to right, each in its own colour only
    EXPECT_LT(spans[THue::Neutral].Right, spans[THue::Green].Left);
    // The spans may not overlap, so one pixel of a hue inside a neighbour's part would fail the
    // test.
    EXPECT_LT(spans[THue::Green].Right, spans[THue::Blue].Left);
}

TEST_F(PictureTest, FormulaAndTailMayShareTheCaptionColour) {
    // Later SetColor calls stop at a node already coloured; the pieces must still be right.
    mathpic::picture::SetDrawSize(40);
    // With the formula black too, Neutral covers caption and formula together, so its right end is
    // the formula's, and the tail has to begin after it.
    mathpic::picture::SetDrawColor(mathpic::surface::clBlack);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    // The temporary bitmap lives until the end of the full expression, so the image is still valid
    // while HueSpans reads it.
    auto spans = HueSpans(ExprBitmap("W", "x", "W")->Image(), {});
    ASSERT_EQ(spans.count(THue::Green), 0u);
    ASSERT_EQ(spans.count(THue::Blue), 1u);
    ASSERT_EQ(spans.count(THue::Neutral), 1u);
    EXPECT_LT(spans[THue::Neutral].Right, spans[THue::Blue].Left);
}

TEST_F(PictureTest, InitDrawFuncResetsColoursAndResolution) {
    mathpic::picture::SetDrawSize(40);
    std::unique_ptr<TBitmap> fresh = ExprBitmap("W", "x", "W");
    mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
    mathpic::picture::SetTailColor(mathpic::surface::clBlue);
    // Left in force, 192 dpi would make the second picture about twice as large, so the equal
    // sizes below show that it was reset.
    mathpic::picture::SetDrawResolution(192);
    mathpic::picture::InitDrawFunc();
    // The new session does not take over the size set in the outer one, so it is set again to make
    // the two pictures comparable.
    mathpic::picture::SetDrawSize(40);
    std::unique_ptr<TBitmap> again = ExprBitmap("W", "x", "W");
    EXPECT_EQ(again->Width(), fresh->Width());
    EXPECT_EQ(again->Height(), fresh->Height());
    auto spans = HueSpans(again->Image(), {});
    EXPECT_EQ(spans.count(THue::Green), 0u);
    EXPECT_EQ(spans.count(THue::Blue), 0u);
    EXPECT_EQ(spans.count(THue::Neutral), 1u);
    mathpic::picture::DoneDrawFunc(); // the second session; the fixture closes the first
}

TEST_F(PictureTest, WideFormulaIsDrawnToItsEnd) {
    std::string formula = "a";
    // Gives 151 letters and 150 pluses on one line.
    for (int i = 0; i < 150; ++i)
        formula += "+a";
    mathpic::picture::SetDrawSize(12);
    std::unique_ptr<TBitmap> bmp = ExprBitmap("", formula, "");
    TRootSize root = MeasureRoot("", formula, "", 12);
    // Guards the test itself: if the formula were not really wide, the checks below would prove
    // nothing about long ones.
    ASSERT_GT(root.Width, 2200);
    EXPECT_EQ(bmp->Width(), root.Width + 10);
    EXPECT_EQ(bmp->Height(), root.Height + 10);
    const QImage& img = bmp->Image();
    // The last 25 columns before the margin must hold ink. The em is 16 pixels here, so a line cut
    // off earlier would leave them white.
    EXPECT_FALSE(WhiteBox(img, img.width() - 30, 0, img.width() - 5, img.height()));
    EXPECT_TRUE(WhiteBox(img, img.width() - 5, 0, img.width(), img.height()));
}

TEST_F(PictureTest, DoubleResolutionDoublesThePicture) {
    mathpic::picture::SetDrawSize(12);
    std::unique_ptr<TBitmap> normal = ExprBitmap("", "x", "");
    std::unique_ptr<TBitmap> normalSum = ExprBitmap("ПФ: ", "2/p-1/(p+2)", "  ");
    mathpic::picture::SetDrawResolution(192);
    std::unique_ptr<TBitmap> fine = ExprBitmap("", "x", "");
    std::unique_ptr<TBitmap> fineSum = ExprBitmap("ПФ: ", "2/p-1/(p+2)", "  ");
    TRootSize root = MeasureRoot("ПФ: ", "2/p-1/(p+2)", "  ", 12, 192);
    EXPECT_EQ(fineSum->Width(), root.Width + 10);
    EXPECT_EQ(fineSum->Height(), root.Height + 10);
    // each picture records the resolution it was drawn at
    EXPECT_NEAR(normalSum->Image().dotsPerMeterX() * 0.0254, 96, 0.5);
    EXPECT_NEAR(fineSum->Image().dotsPerMeterX() * 0.0254, 192, 0.5);
    EXPECT_NEAR(fineSum->Image().dotsPerMeterY() * 0.0254, 192, 0.5);
    // One letter is the font's cell: twice the pixels, give or take the rounding of metrics.
    EXPECT_NEAR(fine->Width() - 10, 2 * (normal->Width() - 10), 2);
    // The 10 pixels of margin are taken off before comparing because they stay 10 at either
    // resolution.
    EXPECT_NEAR(fine->Height() - 10, 2 * (normal->Height() - 10), 2);
    // Whole formulas round every piece on its own, so they only come near twice.
    double wide = double(fineSum->Width() - 10) / (normalSum->Width() - 10);
    double high = double(fineSum->Height() - 10) / (normalSum->Height() - 10);
    EXPECT_GT(wide, 1.8);
    EXPECT_LT(wide, 2.4);
    EXPECT_GT(high, 1.8);
    EXPECT_LT(high, 2.4);
    // The order of size and resolution does not matter.
    mathpic::picture::InitDrawFunc();
    // The pictures above had the size set first and the resolution second; this session does it
    // the other way round.
    mathpic::picture::SetDrawResolution(192);
    mathpic::picture::SetDrawSize(12);
    std::unique_ptr<TBitmap> other = ExprBitmap("ПФ: ", "2/p-1/(p+2)", "  ");
    EXPECT_EQ(other->Width(), fineSum->Width());
    EXPECT_EQ(other->Height(), fineSum->Height());
    // Closes the session opened for the reversed order; TearDown closes the fixture's.
    mathpic::picture::DoneDrawFunc();
}

TEST_F(PictureTest, RejectedFormulaRaisesAndLeaksNothing) {
    mathpic::picture::SetDrawSize(12);
    ExprBitmap("ПФ: ", "a+b", "  "); // fills the font caches first
    const char* bad[] = {"a+(b", "a+*b", "x/", "sqrt(1", "(a,b)"};
    for (const char* formula : bad) {
        SCOPED_TRACE(formula);
        // A good picture just before the count brings the caches to the same state for every bad
        // formula, so what the previous refusal left behind cannot blur the comparison.
        ExprBitmap("ПФ: ", "a+b", "  ");
        // The trace message is allocated before this line and lives past the second count, so it
        // is in both.
        long long before = LiveBlocks.load();
        // EXPECT_THROW catches and destroys the exception inside itself, so the exception's
        // message is already freed when the blocks are counted again.
        EXPECT_THROW(ExprBitmap("ПФ: ", formula, "  "), mathpic::translator::EIncorrectExpr);
        EXPECT_EQ(LiveBlocks.load(), before);
    }
}

TEST_F(PictureTest, CharacterOutsideTheCodePageIsRejectedWithItsPosition) {
    struct TCase {
        const char* Formula;
        int Position;
    };
    // Positions start at 1 and count characters, not bytes: in the second case five bytes precede
    // the bad character, yet its position is 4. The last case is a byte that is not valid UTF-8,
    // and it is counted as one character.
    const TCase cases[] = {{"ab中", 3}, {"аб+中", 4}, {"中", 1}, {"x+\xFF", 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Formula);
        try {
            ExprBitmap("", c.Formula, "");
            // Reached when nothing was thrown. An exception of another type passes the catch
            // below, and gtest reports it as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            EXPECT_EQ(e.Position(), c.Position);
            // The same sentence is expected twice, in code page 1251 here and in UTF-8 from
            // what(). The digits are ASCII and so alike in both.
            EXPECT_EQ(e.Message1251(),
                      To1251("Недопустимый символ в позиции ") + std::to_string(c.Position));
            EXPECT_EQ(std::string(e.what()),
                      "Недопустимый символ в позиции " + std::to_string(c.Position));
        }
    }
    // U+0378, which no face has
    EXPECT_THROW(ExprBitmap("\xCD\xB8", "x", ""), mathpic::picture::ETextEncoding);
    // The tail begins with a letter the code page holds, so the bad character has to be found past
    // the start. Captions and tails raise a different type from the formula's EIncorrectExpr.
    EXPECT_THROW(ExprBitmap("", "x", "a\xCD\xB8"), mathpic::picture::ETextEncoding);
}

// About 13 times as many terms as the wide formula that is drawn above. The refusal must be the
// service's own exception, not a failed allocation.
TEST_F(PictureTest, HugeFormulaIsRefusedInsteadOfAllocated) {
    std::string formula = "a";
    for (int i = 0; i < 2000; ++i)
        formula += "+a";
    EXPECT_THROW(ExprBitmap("", formula, ""), mathpic::picture::EPictureTooLarge);
}

// A plain TEST, since the fixture would keep a session open and the calls after DoneDrawFunc would
// then succeed.
TEST(PictureLifecycle, UseOutsideInitAndDoneIsAnError) {
    mathpic::picture::InitDrawFunc();
    mathpic::picture::DoneDrawFunc();
    EXPECT_THROW(ExprBitmap("", "x", ""), std::logic_error);
    // 12 is a valid size, so it is the absence of a session that is refused here, not the value.
    EXPECT_THROW(mathpic::picture::SetDrawSize(12), std::logic_error);
    mathpic::picture::InitDrawFunc();
    EXPECT_THROW(mathpic::picture::SetDrawSize(0), std::out_of_range);
    EXPECT_THROW(mathpic::picture::SetDrawResolution(2000), std::out_of_range);
    // The two refused settings must leave the session usable.
    EXPECT_NO_THROW(ExprBitmap("", "x", ""));
    mathpic::picture::DoneDrawFunc();
}

} // namespace

// The formula's negative space makes its box narrower than zero; the picture's size must not
// follow it below the ink.
TEST(PictureSize, ABoxNarrowerThanNothingStillGivesAPicture) {
    mathpic::picture::InitDrawFunc();
    auto bmp = mathpic::picture::ExprBitmap("", "SPACE(-50) & x", "");
    auto alone = mathpic::picture::ExprBitmap("", "x", "");
    // The bitmaps belong to the test and are read after the session that drew them is closed.
    mathpic::picture::DoneDrawFunc();
    ASSERT_TRUE(bmp);
    // the space moves nothing out of the picture: x is drawn whole
    EXPECT_EQ(bmp->Width(), alone->Width());
    // More than the two margins of 5, so some height is left for the formula.
    EXPECT_GT(bmp->Height(), 10);
}
