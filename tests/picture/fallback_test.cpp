// Characters the chosen face lacks: drawn from an installed face that has them, in pictures and
// in vector drawings alike, and refused by name when no installed face has them.
#include "picture/renderer.h"
#include "translator/tex_tables.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>

namespace {

using mathpic::picture::EMissingCharacter;
using mathpic::picture::TRenderer;
using mathpic::picture::TRenderStyle;
using mathpic::translator::TInputLanguage;

// Latin Modern Roman has Latin letters, digits and a few signs, but no Greek and no relations
// beyond = < >.
TRenderStyle TexIn(const char* face) {
    TRenderStyle style;
    style.Face = face;
    style.Points = 20;
    style.Language = TInputLanguage::Tex;
    style.Look = mathpic::picture::TLook::Classic; // in the face asked for
    return style;
}

// Columns holding a pixel darker than half grey.
int InkColumns(const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                ++columns;
                break;
            }
    return columns;
}

// The text of every text element of the drawing, in the order written, and the families
// they are set in.
struct TSvgText {
    QString Text;
    QStringList Families;
};

TSvgText SvgOf(const TRenderer& renderer, const std::string& formula) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    mathpic::picture::TPictureLayout layout = renderer.Layout(formula);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(layout.Width, layout.Height));
        QPainter painter(&svg);
        renderer.Paint(painter, QPointF(0, 0), formula);
    }
    TSvgText result;
    QXmlStreamReader xml(buffer.data());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text") {
            result.Families.push_back(xml.attributes().value("font-family").toString());
            result.Text += xml.readElementText();
        }
    return result;
}

struct TFallbackCase {
    const char* Formula;
    const char16_t* Drawn; // the characters, in any order (a script may be drawn first)
};

QString Sorted(QString text) {
    std::sort(text.begin(), text.end());
    return text;
}

// Each character of these is in the picture whatever the face lacks.
const TFallbackCase kFallbackCases[] = {
    {"\\alpha\\leq\\pi", u"α≤π"},
    {"\\pi^2/6", u"π2/6"},
    {"x\\in\\mathbb{R}", u"x∈ℝ"},
};

TEST(Fallback, CharactersTheFaceLacksAreDrawnFromAnotherFace) {
    TRenderer renderer(TexIn("Latin Modern Roman"));
    for (const TFallbackCase& c : kFallbackCases) {
        SCOPED_TRACE(c.Formula);
        TSvgText svg = SvgOf(renderer, c.Formula);
        EXPECT_EQ(Sorted(svg.Text), Sorted(QString::fromUtf16(c.Drawn)));
        // the face's own characters stay in it; the others come from elsewhere
        EXPECT_TRUE(svg.Families.contains("Latin Modern Roman") ||
                    svg.Families.size() == svg.Text.size());
        QImage image = renderer.Render(c.Formula);
        // every character leaves ink: without the fallback the Greek letters drew nothing
        int columns = InkColumns(image);
        EXPECT_GE(columns, 8 * int(svg.Text.size())) << columns << " columns of ink";
    }
}

TEST(Fallback, TheFallbackLetterHasTheAdvanceOfItsFace) {
    // α alone in a face without Greek is as wide as α in the face it falls back to
    TRenderStyle dejaVu = TexIn("DejaVu Sans");
    TRenderer withoutGreek(TexIn("Latin Modern Roman")), withGreek(dejaVu);
    QImage a = withoutGreek.Render("\\alpha"), b = withGreek.Render("\\alpha");
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(InkColumns(a), InkColumns(b));
}

TEST(Fallback, ACharacterNoFaceHasIsRefusedByName) {
    TRenderStyle style;
    style.Points = 12;
    TRenderer renderer(style);
    // U+0378 is unassigned: no face has a glyph for it
    try {
        (void)renderer.Render("SYMBOL(888)");
        FAIL() << "a picture was drawn without the character";
    } catch (const EMissingCharacter& e) {
        EXPECT_EQ(e.Character(), U'\u0378');
        EXPECT_NE(std::string(e.what()).find("U+0378"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)renderer.Layout("a+SYMBOL(888)"), EMissingCharacter);
    // a character the face has is drawn as before
    EXPECT_NO_THROW((void)renderer.Render("SYMBOL(945)"));
}

// Every sign TeX names is in some face the set-up installs: a row whose character no face has
// would refuse valid TeX (\subseteqq and its kin did, before STIX was installed).
TEST(Fallback, EverySignOfTheTexTableIsInAnInstalledFace) {
    using mathpic::translator::TTexKind;
    TRenderStyle tex, classic;
    tex.Language = classic.Language = TInputLanguage::Tex;
    tex.Look = mathpic::picture::TLook::Tex;
    classic.Look = mathpic::picture::TLook::Classic;
    TRenderer inTex(tex), inClassic(classic);
    std::string missing;
    for (const auto& row : mathpic::translator::TexCommands()) {
        switch (row.Kind) {
        case TTexKind::Symbol:
        case TTexKind::SignAtom:
        case TTexKind::Relation:
        case TTexKind::BinarySign:
        case TTexKind::SymbolOp:
            break;
        default:
            continue;
        }
        std::string formula = "x\\" + std::string(row.Name) + " y";
        for (const TRenderer* r : {&inTex, &inClassic}) {
            try {
                (void)r->Layout(formula);
            } catch (const EMissingCharacter& e) {
                missing += formula + ": " + e.what() + "\n";
            }
        }
    }
    EXPECT_EQ(missing, "");
}

} // namespace
