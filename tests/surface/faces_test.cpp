// The faces formulas are drawn in resolve to installed families that hold a glyph of their own
// for every character the formula language can produce: no fallback face, no missing-glyph box.
#include "support/fixtures.h"
#include "surface/canvas.h"
#include "surface/codec.h"
#include "surface/realfont.h"

#include <QChar>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mathpic::surface;
using testing_support::MakeFont;

namespace {

struct TFaceCase {
    const char* Face;
    const char* Substitute; // used when the face itself is not installed
};
constexpr TFaceCase kFaces[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Comic Sans MS", "DejaVu Sans"},
};

QString Expected(const TFaceCase& c) {
    QString face = QString::fromLatin1(c.Face);
    return QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(c.Substitute);
}

// Every character a formula text can put on the canvas.
std::vector<char16_t> FormulaCharacters() {
    std::vector<char16_t> chars;
    for (char16_t c = 0x21; c <= 0x7E; ++c)
        chars.push_back(c);              // letters, digits, punctuation
    for (int b = 0x80; b <= 0xFF; ++b) { // letters of code page 1251
        char16_t u = Cp1251ToUnicode(static_cast<unsigned char>(b));
        if (QChar(u).isLetter()) chars.push_back(u);
    }
    for (char16_t c = 913; c <= 937; ++c)
        if (c != 930) chars.push_back(c); // Greek capitals; 930 is unassigned
    for (char16_t c = 945; c <= 969; ++c)
        chars.push_back(c);
    for (char16_t c :
         {8734, 8706, 8804, 8805, 8800, 8776, 8801, 8594, 295, 8230, 183, 215, 247, 8722, 955, 916})
        chars.push_back(c);
    for (char c : std::string("~^_<>+*!()[]{}|"))
        chars.push_back(char16_t(c));
    return chars;
}

std::string Codes(const std::vector<char16_t>& chars) {
    std::string s;
    for (char16_t c : chars)
        s += " U+" + QString::number(c, 16).toUpper().toStdString();
    return s;
}

} // namespace

TEST(Faces, CodePageLettersAreAllSelected) {
    // 64 letters of the Russian alphabet block, Ё and ё, 28 letters of the other Cyrillic
    // alphabets the code page carries, and the micro sign
    int letters = 0;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (QChar(Cp1251ToUnicode(static_cast<unsigned char>(b))).isLetter()) ++letters;
    EXPECT_EQ(letters, 95);
}

TEST(Faces, ResolveToTheInstalledFaceOrItsSubstitute) {
    for (const TFaceCase& c : kFaces)
        EXPECT_EQ(ResolveFace(c.Face), Expected(c)) << c.Face;
    QString sansSerif = QFontDatabase::hasFamily("MS Sans Serif") ? "MS Sans Serif" : "DejaVu Sans";
    EXPECT_EQ(ResolveFace("MS Sans Serif"), sansSerif);
    EXPECT_EQ(ResolveFace("No Such Face At All"), "DejaVu Sans");
    EXPECT_EQ(ResolveFace("Liberation Serif"), "Liberation Serif");
    for (const char* face : {"Times New Roman", "Comic Sans MS", "MS Sans Serif", "Nothing"})
        EXPECT_TRUE(QFontDatabase::hasFamily(ResolveFace(face))) << face;
}

TEST(Faces, EveryFormulaCharacterHasAGlyphInTheRealisedFace) {
    const std::vector<char16_t> chars = FormulaCharacters();
    for (const TFaceCase& c : kFaces)
        for (bool italic : {false, true}) {
            SCOPED_TRACE(std::string(c.Face) + (italic ? " italic" : " regular"));
            TFont font = MakeFont(c.Face, -20);
            if (italic) font.SetStyle(fsItalic);
            const TRealFont& real = TRealFont::Get(font);
            EXPECT_EQ(real.Family(), Expected(c));
            if (italic)
                EXPECT_NE(real.Raw().style(), QFont::StyleNormal) << "an italic face is used";
            else
                EXPECT_EQ(real.Raw().style(), QFont::StyleNormal);

            TCanvas canvas;
            canvas.Font.Assign(font);
            std::vector<char16_t> missing, unmeasured;
            for (char16_t ch : chars) {
                TGlyphMetrics m;
                if (!real.HasGlyph(ch))
                    missing.push_back(ch);
                else if (!canvas.GetGlyphMetrics(ch, m) || m.BlackBoxY <= 0 ||
                         canvas.TextExtentW(ch).cx <= 0)
                    unmeasured.push_back(ch);
            }
            EXPECT_TRUE(missing.empty()) << "no glyph for" << Codes(missing);
            EXPECT_TRUE(unmeasured.empty()) << "no metrics for" << Codes(unmeasured);
            // a character the face lacks comes from an installed face that has it (in the
            // same style where that face has one); an unassigned one has none
            ASSERT_TRUE(real.HasGlyph(U'\U0001D400'));
            EXPECT_NE(real.Face(U'\U0001D400').familyName(), real.Raw().familyName());
            EXPECT_GT(real.Advance(U'\U0001D400'), 0);
            EXPECT_FALSE(real.HasGlyph(U'\u0378'));
        }
}
