#include "realfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace surface {
namespace {

int RoundPixel(qreal v) {
    return int(std::floor(v + 0.5));
}

struct TFaceSubstitute {
    const char* Face;
    const char* Family;
};
constexpr TFaceSubstitute kSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Comic Sans MS", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
};
constexpr const char* kDefaultFamily = "DejaVu Sans";

// Faces at any size are realised from a reference size of this many pixels per em.
constexpr qreal kReferenceEm = 100;
constexpr qreal kMaxEm = 4096;

QFont DescribeFace(const QString& family, bool bold, bool italic) {
    QFont f(family);
    f.setPixelSize(int(kReferenceEm));
    f.setBold(bold);
    f.setItalic(italic);
    f.setStretch(QFont::Unstretched);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoSubpixelAntialias));
    return f;
}

} // namespace

QString ResolveFace(const std::string& face) {
    static std::map<std::string, QString> resolved;
    auto it = resolved.find(face);
    if (it != resolved.end()) return it->second;
    QString name = QString::fromStdString(face);
    QString family;
    if (QFontDatabase::hasFamily(name)) {
        family = name;
    } else {
        family = kDefaultFamily;
        for (const auto& s : kSubstitutes)
            if (face == s.Face) family = s.Family;
    }
    resolved.emplace(face, family);
    return family;
}

const TRealFont& TRealFont::Get(const TFont& font) {
    using Key = std::tuple<std::string, int, bool, bool>;
    static std::map<Key, std::unique_ptr<TRealFont>> cache;
    // A picture switches between a handful of fonts on every node; the last few are looked
    // up first, without building a key.
    struct TRecent {
        std::string Name;
        int Height = 0;
        bool Bold = false, Italic = false;
        const TRealFont* Real = nullptr;
    };
    static std::array<TRecent, 8> recent;
    static std::size_t nextRecent = 0;
    bool bold = font.Style() & fsBold, italic = font.Style() & fsItalic;
    for (const TRecent& r : recent)
        if (r.Real && r.Height == font.Height() && r.Bold == bold && r.Italic == italic &&
            r.Name == font.Name())
            return *r.Real;
    auto remember = [&](const TRealFont& real) -> const TRealFont& {
        recent[nextRecent] = {font.Name(), font.Height(), bold, italic, &real};
        nextRecent = (nextRecent + 1) % recent.size();
        return real;
    };
    Key key{font.Name(), font.Height(), bold, italic};
    auto it = cache.find(key);
    if (it != cache.end()) return remember(*it->second);

    QRawFont raw = QRawFont::fromFont(DescribeFace(ResolveFace(font.Name()), bold, italic));
    qreal em = 16;
    if (font.Height() < 0) {
        em = -qreal(font.Height());
    } else if (font.Height() > 0) {
        qreal cell = raw.ascent() + raw.descent();
        em = cell > 0 ? font.Height() * kReferenceEm / cell : font.Height();
    }
    em = std::clamp(em, qreal(1), kMaxEm);
    raw.setPixelSize(em);
    auto real = std::unique_ptr<TRealFont>(new TRealFont(raw));
    return remember(*cache.emplace(key, std::move(real)).first->second);
}

TRealFont::TRealFont(QRawFont raw) : FRaw(std::move(raw)) {
    FAscent = RoundPixel(FRaw.ascent());
    FDescent = RoundPixel(FRaw.descent());
}

TRealFont::TCharEntry& TRealFont::Entry(char16_t ch) const {
    TCharEntry* e;
    if (ch < 256) {
        auto& slot = FLatin[ch];
        if (slot) return *slot;
        slot = std::make_unique<TCharEntry>();
        e = slot.get();
    } else {
        auto it = FOthers.find(ch);
        if (it != FOthers.end()) return it->second;
        e = &FOthers[ch];
    }
    QChar qc(ch);
    quint32 glyph = 0;
    int count = 1;
    if (FRaw.glyphIndexesForChars(&qc, 1, &glyph, &count) && count == 1 && glyph != 0) {
        e->Glyph = glyph;
        QPointF advance;
        FRaw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
        e->Advance = RoundPixel(advance.x());
    }
    return *e;
}

const TGlyphMetrics& TRealFont::Metrics(char16_t ch) const {
    TCharEntry& e = Entry(ch);
    if (e.HasMetrics) return e.Box;
    e.HasMetrics = true;
    e.Box.CellIncX = e.Advance;
    if (e.Glyph == 0) return e.Box;
    // The ink as a rasteriser without antialiasing covers it: outline edges rounded to pixel
    // edges, and never less than one pixel for a glyph that has any outline.
    QRectF r = FRaw.pathForGlyph(e.Glyph).boundingRect();
    if (r.isNull() && r.width() == 0 && r.height() == 0) return e.Box;
    int left = RoundPixel(r.left()), right = RoundPixel(r.right());
    int top = RoundPixel(-r.top()), bottom = RoundPixel(-r.bottom());
    e.Box.OriginX = left;
    e.Box.OriginY = top;
    e.Box.BlackBoxX = std::max(1, right - left);
    e.Box.BlackBoxY = std::max(1, top - bottom);
    return e.Box;
}

} // namespace surface
