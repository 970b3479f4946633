// The MATH table of the installed math faces: constants, per-glyph values, variants and
// assemblies as the faces define them, and damaged tables refused without a crash.
#include "surface/math_table.h"

#include "surface/canvas.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>

#include <optional>

namespace {

using mathpic::surface::TAssembled;
using mathpic::surface::TMathConstant;
using mathpic::surface::TMathTable;

QRawFont Face(const char* family) {
    QFont font(family);
    font.setPixelSize(100);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

quint32 GlyphOf(const QRawFont& face, char32_t ch) {
    QString text = QString::fromUcs4(&ch, 1);
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    face.glyphIndexesForChars(text.constData(), int(text.size()), glyphs, &count);
    return glyphs[0];
}

struct TFaceValues {
    const char* Family;
    int ScriptPercent, ScriptScriptPercent, DisplayOperatorMinHeight, AxisHeight, RuleThickness,
        SuperscriptShiftUp, NumeratorDisplayShiftUp, KernAfterDegree, DegreeRaise;
    int TopAccentOfItalicA;                 // U+1D44E
    std::optional<int> ItalicCorrectionOfF; // U+1D453
    std::vector<int> ParenthesisAdvances;   // '(' and its larger forms
    int ParenthesisConnector, MinConnectorOverlap;
    int SumDisplayAdvance; // the second form of U+2211
};

// What the faces' own tables hold.
const TFaceValues kFaces[] = {
    {"Latin Modern Math",
     70,
     50,
     1300,
     250,
     40,
     363,
     677,
     -556,
     60,
     287,
     90,
     {997, 1095, 1195, 1445, 1793, 2093, 2393, 2991},
     249,
     20,
     1401},
    {"DejaVu Math TeX Gyre",
     80,
     65,
     1333,
     275,
     64,
     381,
     635,
     -526,
     55,
     472,
     std::nullopt,
     {903, 1073, 1279, 1523, 1815, 2169, 2591},
     209,
     40,
     1513},
};

void PrintTo(const TFaceValues& v, std::ostream* os) {
    *os << v.Family;
}

class MathTable : public ::testing::TestWithParam<TFaceValues> {};

TEST_P(MathTable, ReadsTheFacesValues) {
    const TFaceValues& v = GetParam();
    QRawFont face = Face(v.Family);
    ASSERT_EQ(face.familyName(), v.Family) << "the face is not installed";
    std::optional<TMathTable> table = TMathTable::Of(face);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->UnitsPerEm(), 1000);
    EXPECT_EQ(table->Constant(TMathConstant::ScriptPercentScaleDown), v.ScriptPercent);
    EXPECT_EQ(table->Constant(TMathConstant::ScriptScriptPercentScaleDown), v.ScriptScriptPercent);
    EXPECT_EQ(table->Constant(TMathConstant::DisplayOperatorMinHeight), v.DisplayOperatorMinHeight);
    EXPECT_EQ(table->Constant(TMathConstant::AxisHeight), v.AxisHeight);
    EXPECT_EQ(table->Constant(TMathConstant::FractionRuleThickness), v.RuleThickness);
    EXPECT_EQ(table->Constant(TMathConstant::SuperscriptShiftUp), v.SuperscriptShiftUp);
    EXPECT_EQ(table->Constant(TMathConstant::FractionNumeratorDisplayStyleShiftUp),
              v.NumeratorDisplayShiftUp);
    EXPECT_EQ(table->Constant(TMathConstant::RadicalKernAfterDegree), v.KernAfterDegree);
    EXPECT_EQ(table->Constant(TMathConstant::RadicalDegreeBottomRaisePercent), v.DegreeRaise);

    EXPECT_EQ(table->TopAccentAttachment(GlyphOf(face, U'\U0001D44E')), v.TopAccentOfItalicA);
    EXPECT_EQ(table->ItalicCorrection(GlyphOf(face, U'\U0001D453')), v.ItalicCorrectionOfF);
    EXPECT_FALSE(table->ItalicCorrection(GlyphOf(face, U'1')));

    quint32 paren = GlyphOf(face, U'(');
    auto variants = table->Variants(paren, true);
    ASSERT_EQ(variants.size(), v.ParenthesisAdvances.size());
    EXPECT_EQ(variants[0].Glyph, paren);
    for (std::size_t i = 0; i < variants.size(); ++i)
        EXPECT_EQ(variants[i].Advance, v.ParenthesisAdvances[i]) << i;
    EXPECT_TRUE(table->Variants(paren, false).empty());
    // the first form at least that tall, and the largest beyond them all
    EXPECT_EQ(table->VariantFor(paren, true, v.ParenthesisAdvances[1])->Glyph, variants[1].Glyph);
    EXPECT_EQ(table->VariantFor(paren, true, v.ParenthesisAdvances[1] + 1)->Glyph,
              variants[2].Glyph);
    EXPECT_EQ(table->VariantFor(paren, true, 100000)->Glyph, variants.back().Glyph);

    // the bracket's assembly: a hook, a repeated middle, a hook
    auto parts = table->Assembly(paren, true);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(parts[0].Extender);
    EXPECT_TRUE(parts[1].Extender);
    EXPECT_FALSE(parts[2].Extender);
    EXPECT_EQ(parts[0].EndConnector, v.ParenthesisConnector);
    EXPECT_EQ(parts[2].StartConnector, v.ParenthesisConnector);
    EXPECT_EQ(table->MinConnectorOverlap(), v.MinConnectorOverlap);

    auto sum = table->Variants(GlyphOf(face, U'\u2211'), true);
    ASSERT_GE(sum.size(), 2u);
    EXPECT_EQ(sum[1].Advance, v.SumDisplayAdvance);
}

INSTANTIATE_TEST_SUITE_P(Faces, MathTable, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<TFaceValues>& info) {
                             std::string name = info.param.Family;
                             std::erase(name, ' ');
                             return name;
                         });

// An assembly reaches the size asked for, never by much more, its pieces overlapping by at least
// the minimum and at most their connectors, growing with the size.
TEST(MathTableAssembly, GrowsToTheSizeWithinTheConnectors) {
    QRawFont face = Face("Latin Modern Math");
    std::optional<TMathTable> table = TMathTable::Of(face);
    ASSERT_TRUE(table);
    quint32 paren = GlyphOf(face, U'(');
    auto parts = table->Assembly(paren, true);
    ASSERT_EQ(parts.size(), 3u);
    std::size_t lastPieces = 0;
    for (int size : {3000, 3500, 5000, 10000, 40000}) {
        SCOPED_TRACE(size);
        TAssembled a = table->Assemble(paren, true, size);
        ASSERT_GE(a.Parts.size(), 3u);
        EXPECT_GE(a.Size, size - 1e-6);
        // one more repeat of the middle would have been too many
        EXPECT_LT(a.Size, size + parts[1].FullAdvance);
        EXPECT_GE(a.Parts.size(), lastPieces);
        lastPieces = a.Parts.size();
        EXPECT_EQ(a.Parts.front().Glyph, parts[0].Glyph);
        EXPECT_EQ(a.Parts.back().Glyph, parts[2].Glyph);
        EXPECT_DOUBLE_EQ(a.Parts.front().Offset, 0);
        for (std::size_t i = 1; i < a.Parts.size(); ++i) {
            double previousEnd =
                a.Parts[i - 1].Offset + (i == 1 ? parts[0].FullAdvance : parts[1].FullAdvance);
            double overlap = previousEnd - a.Parts[i].Offset;
            EXPECT_GE(overlap, table->MinConnectorOverlap() - 1e-9) << i;
            EXPECT_LE(overlap, parts[1].StartConnector + 1e-9) << i;
        }
    }
    // a size no formula has is met by a bounded number of pieces
    TAssembled huge = table->Assemble(paren, true, 2'000'000'000);
    EXPECT_LE(huge.Parts.size(), 10000u);
    EXPECT_TRUE(table->Assemble(GlyphOf(face, U'x'), true, 5000).Parts.empty());
}

// Every damaged form of a real table is refused or read within its bytes; none crashes.
TEST(MathTableDamage, CutOrCorruptedTablesAreReadSafely) {
    QRawFont face = Face("Latin Modern Math");
    QByteArray bytes = face.fontTable("MATH");
    ASSERT_GT(bytes.size(), 1000);
    EXPECT_TRUE(TMathTable::Parse(bytes, 1000));
    EXPECT_FALSE(TMathTable::Parse(QByteArray(), 1000));
    EXPECT_FALSE(TMathTable::Parse(bytes, 0));
    // a table cut within its constants is refused; cut later, what it holds is read or refused
    for (qsizetype length = 0; length < 224; ++length)
        EXPECT_FALSE(TMathTable::Parse(bytes.left(length), 1000)) << length;
    for (qsizetype length = 224; length < bytes.size(); length += 211)
        (void)TMathTable::Parse(bytes.left(length), 1000);
    // bytes turned to 0xFF one at a time through the headers and the first records
    for (qsizetype at = 0; at < 600; ++at) {
        QByteArray damaged = bytes;
        damaged[at] = char(0xFF);
        (void)TMathTable::Parse(damaged, 1000);
    }
    // every offset of the header pointing at the same few bytes
    QByteArray looped(64, '\0');
    looped[1] = 1;
    for (int i : {5, 7, 9})
        looped[i] = 10;
    looped[10] = char(0xFF), looped[11] = char(0xFF);
    (void)TMathTable::Parse(looped, 1000);
}

} // namespace

namespace {

// The canvas gives the table of its font's face and its design units in pixels at the font's
// size, the same table at every size.
TEST(MathTable, CanvasGivesItsFontsTableInPixels) {
    mathpic::surface::TCanvas canvas;
    canvas.Font.SetName("Latin Modern Math");
    canvas.Font.SetHeight(-30);
    const TMathTable* table = canvas.MathTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->UnitsPerEm(), 1000);
    EXPECT_DOUBLE_EQ(canvas.MathScale(), 0.03);
    EXPECT_DOUBLE_EQ(canvas.MathPixels(table->Constant(TMathConstant::AxisHeight)), 250 * 0.03);
    canvas.Font.SetHeight(-12);
    EXPECT_EQ(canvas.MathTable(), table);
    EXPECT_DOUBLE_EQ(canvas.Em(), 12);

    canvas.Font.SetName("Liberation Serif");
    EXPECT_EQ(canvas.MathTable(), nullptr);
    EXPECT_EQ(canvas.MathScale(), 0);
}

} // namespace
