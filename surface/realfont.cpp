#include "realfont.h"

#include "math_table.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace mathpic::surface {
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
constexpr qreal kMaxEm = kMaxEmPixels;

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

using TFontKey = std::tuple<std::string, int, bool, bool>;

// A picture switches between a handful of fonts on every node; the last few are looked up
// first, without building a key.
struct TRecent {
    const std::string* Name = nullptr; // names are interned: the same name, the same pointer
    int Height = 0;
    bool Bold = false, Italic = false;
    const TRealFont* Real = nullptr;
};

std::atomic<std::uint64_t> gNextThreadCache{1};
std::mutex gRealising;

struct TThreadFonts {
    std::uint64_t Id = gNextThreadCache.fetch_add(1, std::memory_order_relaxed);
    std::map<std::string, QString> Resolved;
    std::map<TFontKey, std::unique_ptr<TRealFont>> Realised;
    std::array<TRecent, 8> Recent;
    std::size_t NextRecent = 0;
    QPointer<QCoreApplication> Application; // the one the realisations were made under
};

// The coverage of every glyph painted so far, whoever painted it: by face, style, size and
// glyph. Entries are never changed or removed while the process runs.
using TCoverageKey = std::tuple<QString, int, int, qreal, quint32>;
struct TSharedCoverage {
    std::mutex Lock;
    std::map<TCoverageKey, std::unique_ptr<const TRealFont::TCoverage>> Kept;
    std::size_t Bytes = 0;
};

TSharedCoverage& SharedCoverage() {
    static TSharedCoverage shared;
    return shared;
}

TCoverageKey CoverageKey(const QRawFont& face, quint32 glyph) {
    return {face.familyName(), face.weight(), int(face.style()), face.pixelSize(), glyph};
}

TThreadFonts& ThreadFonts() {
    thread_local TThreadFonts fonts;
    return fonts;
}

// Fonts come from the platform integration that a QGuiApplication sets up; without one Qt
// aborts the process, so the library refuses first.
void RequireGuiApplication() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::logic_error("mathpic: drawing formulas needs fonts, and fonts need a "
                               "QGuiApplication; create one before the first picture");
}

// The thread's realisations, which belong to the application they were made under: once it
// is gone the calls refuse, and under a new one the old realisations are dropped and the
// cache gets a new number, so no canvas keeps a realisation of the old one.
TThreadFonts& ApplicationFonts() {
    TThreadFonts& fonts = ThreadFonts();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && fonts.Application.data() == app) return fonts;
    RequireGuiApplication();
    fonts.Resolved.clear();
    fonts.Realised.clear();
    fonts.Recent = {};
    fonts.NextRecent = 0;
    fonts.Id = gNextThreadCache.fetch_add(1, std::memory_order_relaxed);
    // Qt makes the application's weak-reference block on the first QPointer to it; threads
    // that start together make their first one in turn, so each sees the block whole
    std::lock_guard<std::mutex> lock(gRealising);
    fonts.Application = app;
    return fonts;
}

// Faces asked first for a character the chosen face lacks: the ones the project installs, the
// plain faces before the mathematical one, whose letters are its alphabets' shapes. Every
// other installed family follows in the font database's order.
constexpr const char* kFallbackFirst[] = {"DejaVu Sans",          "DejaVu Serif",
                                          "DejaVu Math TeX Gyre", "Liberation Sans",
                                          "Liberation Serif",     "Latin Modern Math"};

// The installed families in the order they are asked; names only, so that any thread may
// read them. Filled once, under gRealising.
const QStringList& FallbackFamilies() {
    static QStringList families;
    static bool filled = false;
    if (filled) return families;
    filled = true;
    for (const char* family : kFallbackFirst)
        if (QFontDatabase::hasFamily(family)) families.push_back(family);
    for (const QString& family : QFontDatabase::families())
        if (!families.contains(family)) families.push_back(family);
    return families;
}

// This thread's faces of the fallback families in one style, at the reference size, realised
// as a search first reaches them. A realisation belongs to the thread that made it: Qt drops a
// thread's faces when the thread ends, so a face kept for the process would dangle in every
// other thread once the first one to search had ended.
std::vector<QRawFont>& ThreadFallbackFaces(bool bold, bool italic) {
    thread_local std::vector<QRawFont> faces[4];
    return faces[(bold ? 2 : 0) + (italic ? 1 : 0)];
}

// The family of the first installed face that has the character in the style, or an empty
// name; the answer is kept for the process.
QString FallbackFamily(char32_t ch, bool bold, bool italic) {
    static std::map<std::tuple<char32_t, bool, bool>, QString> found;
    std::lock_guard<std::mutex> lock(gRealising);
    auto key = std::make_tuple(ch, bold, italic);
    auto it = found.find(key);
    if (it != found.end()) return it->second;
    const QStringList& families = FallbackFamilies();
    std::vector<QRawFont>& faces = ThreadFallbackFaces(bold, italic);
    QString family;
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (std::size_t(i) == faces.size())
            faces.push_back(QRawFont::fromFont(DescribeFace(families[i], bold, italic)));
        const QRawFont& face = faces[std::size_t(i)];
        if (face.isValid() && face.supportsCharacter(uint(ch))) {
            family = families[i];
            break;
        }
    }
    found.emplace(key, family);
    return family;
}

// The glyph of one character in a face, 0 when the face has none.
quint32 GlyphOf(const QRawFont& face, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    char16_t units[2];
    int length = 1;
    if (ch >= 0x10000) {
        units[0] = char16_t(0xD800 + ((ch - 0x10000) >> 10));
        units[1] = char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
        length = 2;
    } else {
        units[0] = char16_t(ch);
    }
    const QChar* chars = reinterpret_cast<const QChar*>(units);
    quint32 glyphs[2] = {0, 0};
    int count = 2;
    if (!face.glyphIndexesForChars(chars, length, glyphs, &count) || count != 1) return 0;
    return glyphs[0];
}

// The ink's origin is its outline's top-left rounded to a pixel edge; its extent is the
// outline's own, rounded and never less than one pixel for a glyph that has any outline.
// The extent is not the difference of two rounded edges: where the outline falls on the
// pixel grid changes with the size, and an underscore (the stroke unit) would then be two
// pixels thick at one size and one at the next larger.
void MeasureInk(const QRawFont& face, quint32 glyph, TGlyphMetrics& box) {
    QRectF r = face.pathForGlyph(glyph).boundingRect();
    if (r.isNull() && r.width() == 0 && r.height() == 0) return;
    box.OriginX = RoundPixel(r.left());
    box.OriginY = RoundPixel(-r.top());
    box.BlackBoxX = std::max(1, RoundPixel(r.width()));
    box.BlackBoxY = std::max(1, RoundPixel(r.height()));
}

} // namespace

QString ResolveFace(const std::string& face) {
    auto& resolved = ApplicationFonts().Resolved;
    auto it = resolved.find(face);
    if (it != resolved.end()) return it->second;
    RequireGuiApplication();
    QString name = QString::fromStdString(face);
    QString family;
    std::unique_lock<std::mutex> lock(gRealising);
    bool installed = QFontDatabase::hasFamily(name);
    lock.unlock();
    if (installed) {
        family = name;
    } else {
        family = kDefaultFamily;
        for (const auto& s : kSubstitutes)
            if (face == s.Face) family = s.Family;
    }
    resolved.emplace(face, family);
    return family;
}

// Tables are kept for the process: a face's table is the same at every size and on every
// thread, and reading it costs more than a realisation.
const TMathTable* TRealFont::MathTable() const {
    if (FMathRead) return FMath;
    static std::mutex lock;
    static std::map<std::tuple<QString, int, int>, std::unique_ptr<const TMathTable>> kept;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(FRaw.familyName(), FRaw.weight(), int(FRaw.style()));
    auto it = kept.find(key);
    if (it == kept.end()) {
        std::optional<TMathTable> table = TMathTable::Of(FRaw);
        it = kept.emplace(key,
                          table ? std::make_unique<const TMathTable>(std::move(*table)) : nullptr)
                 .first;
    }
    FMath = it->second.get();
    FMathRead = true;
    return FMath;
}

std::uint64_t TRealFont::ThreadCache() {
    return ApplicationFonts().Id;
}

const TRealFont& TRealFont::Get(const TFont& font) {
    TThreadFonts& fonts = ApplicationFonts();
    bool bold = font.Style() & fsBold, italic = font.Style() & fsItalic;
    for (const TRecent& r : fonts.Recent)
        if (r.Real && r.Height == font.Height() && r.Bold == bold && r.Italic == italic &&
            r.Name == &font.Name())
            return *r.Real;
    auto remember = [&](const TRealFont& real) -> const TRealFont& {
        fonts.Recent[fonts.NextRecent] = {&font.Name(), font.Height(), bold, italic, &real};
        fonts.NextRecent = (fonts.NextRecent + 1) % fonts.Recent.size();
        return real;
    };
    TFontKey key{font.Name(), font.Height(), bold, italic};
    auto it = fonts.Realised.find(key);
    if (it != fonts.Realised.end()) return remember(*it->second);

    RequireGuiApplication();
    QString family = ResolveFace(font.Name());
    QRawFont raw;
    {
        // fontconfig, below Qt, sets parts of itself up on first use; realisations are rare
        // enough to take one at a time
        std::lock_guard<std::mutex> lock(gRealising);
        raw = QRawFont::fromFont(DescribeFace(family, bold, italic));
    }
    qreal em = 16;
    if (font.Height() < 0) {
        em = -qreal(font.Height());
    } else if (font.Height() > 0) {
        qreal cell = raw.ascent() + raw.descent();
        em = cell > 0 ? font.Height() * kReferenceEm / cell : font.Height();
    }
    em = std::clamp(em, qreal(1), kMaxEm);
    raw.setPixelSize(em);
    auto real = std::unique_ptr<TRealFont>(new TRealFont(raw, bold, italic));
    return remember(*fonts.Realised.emplace(key, std::move(real)).first->second);
}

TRealFont::TRealFont(QRawFont raw, bool bold, bool italic)
    : FRaw(std::move(raw)), FBold(bold), FItalic(italic) {
    FAscent = RoundPixel(FRaw.ascent());
    FDescent = RoundPixel(FRaw.descent());
    FFaces.push_back(std::make_unique<QRawFont>(FRaw));
    FShared = &SharedChars(FRaw, FBold, FItalic);
}

std::uint8_t TRealFont::FallbackIndex(const QString& family) const {
    for (std::size_t i = 1; i < FFaces.size(); ++i)
        if (FFaces[i]->familyName() == family) return std::uint8_t(i);
    // a font that already falls back to this many faces keeps its own for further ones
    if (FFaces.size() > 255) return 0;
    QRawFont face;
    {
        std::lock_guard<std::mutex> lock(gRealising);
        face = QRawFont::fromFont(DescribeFace(family, FBold, FItalic));
    }
    face.setPixelSize(FRaw.pixelSize());
    FFaces.push_back(std::make_unique<QRawFont>(face));
    return std::uint8_t(FFaces.size() - 1);
}

// A character as the first thread to ask measured it. Entries are never changed or removed
// while the process runs, so a thread reads one it found without the lock.
struct TRealFont::TSharedChars {
    struct TChar {
        quint32 Glyph = 0;
        int Advance = 0;
        QString Family; // of the face it falls back to; empty for the font's own
        TGlyphMetrics Box;
    };
    std::mutex Lock;
    std::unordered_map<char32_t, TChar> Chars;
};

TRealFont::TSharedChars& TRealFont::SharedChars(const QRawFont& raw, bool bold, bool italic) {
    using TKey = std::tuple<QString, int, int, qreal, bool, bool>;
    static std::mutex lock;
    static std::map<TKey, std::unique_ptr<TSharedChars>> stores;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<TSharedChars>& store =
        stores[{raw.familyName(), raw.weight(), int(raw.style()), raw.pixelSize(), bold, italic}];
    if (!store) store = std::make_unique<TSharedChars>();
    return *store;
}

TRealFont::TCharEntry& TRealFont::Entry(char32_t ch) const {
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
    const TSharedChars::TChar* kept = nullptr;
    {
        std::lock_guard<std::mutex> lock(FShared->Lock);
        auto found = FShared->Chars.find(ch);
        if (found != FShared->Chars.end()) kept = &found->second;
    }
    if (kept) {
        e->Glyph = kept->Glyph, e->Advance = kept->Advance, e->Box = kept->Box;
        // the face it falls back to is realised on this thread too, for drawing
        if (!kept->Family.isEmpty() && (e->Face = FallbackIndex(kept->Family)) == 0)
            e->Glyph = 0, e->Advance = 0, e->Box = TGlyphMetrics();
        return *e;
    }
    QString family = Measure(ch, *e);
    // a font that falls back to too many faces keeps its answer for this thread
    if (!family.isEmpty() && e->Face == 0) return *e;
    std::lock_guard<std::mutex> lock(FShared->Lock);
    FShared->Chars.try_emplace(ch, TSharedChars::TChar{e->Glyph, e->Advance, family, e->Box});
    return *e;
}

QString TRealFont::Measure(char32_t ch, TCharEntry& e) const {
    QString family;
    quint32 glyph = GlyphOf(FRaw, ch);
    if (glyph == 0) {
        family = FallbackFamily(ch, FBold, FItalic);
        if (!family.isEmpty()) {
            e.Face = FallbackIndex(family);
            glyph = GlyphOf(*FFaces[e.Face], ch);
        }
    }
    if (glyph != 0) {
        e.Glyph = glyph;
        QPointF advance;
        FFaces[e.Face]->advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
        e.Advance = RoundPixel(advance.x());
    }
    e.Box.CellIncX = e.Advance;
    if (e.Glyph != 0) MeasureInk(*FFaces[e.Face], e.Glyph, e.Box);
    return family;
}

const TGlyphMetrics& TRealFont::Metrics(char32_t ch) const {
    return Entry(ch).Box;
}

const TGlyphMetrics& TRealFont::GlyphIndexMetrics(quint32 glyph) const {
    auto it = FGlyphBoxes.find(glyph);
    if (it != FGlyphBoxes.end()) return it->second;
    TGlyphMetrics& box = FGlyphBoxes[glyph];
    if (glyph == 0) return box;
    QPointF advance;
    FRaw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::UseDesignMetrics);
    box.CellIncX = RoundPixel(advance.x());
    MeasureInk(FRaw, glyph, box);
    return box;
}

// Qt keeps the glyphs of faces up to this size as images and draws larger ones as outlines;
// only the first are kept here.
constexpr qreal kMaxCoveredEm = 64;

const TRealFont::TCoverage* TRealFont::Coverage(char32_t ch) const {
    TCharEntry& e = Entry(ch);
    if (e.HasCoverage) return e.Ink;
    e.HasCoverage = true;
    if (e.Glyph == 0) return nullptr;
    return e.Ink = PaintedCoverage(*FFaces[e.Face], e.Glyph);
}

const TRealFont::TCoverage* TRealFont::GlyphIndexCoverage(quint32 glyph) const {
    auto it = FGlyphInk.find(glyph);
    if (it != FGlyphInk.end()) return it->second;
    const TCoverage* ink = glyph == 0 ? nullptr : PaintedCoverage(FRaw, glyph);
    FGlyphInk.emplace(glyph, ink);
    return ink;
}

const TRealFont::TCoverage* TRealFont::PaintedCoverage(const QRawFont& face, quint32 glyph) const {
    if (FRaw.pixelSize() > kMaxCoveredEm) return nullptr;
    TSharedCoverage& shared = SharedCoverage();
    const TCoverageKey key = CoverageKey(face, glyph);
    {
        std::lock_guard<std::mutex> lock(shared.Lock);
        auto kept = shared.Kept.find(key);
        if (kept != shared.Kept.end()) return kept->second.get();
        if (shared.Bytes >= kCoverageBudget) return nullptr;
    }
    // painted once in black on white, in the way the raster device paints text, and read back
    QRectF box = face.boundingRect(glyph);
    constexpr int kMargin = 4;
    int left = int(std::floor(box.left())) - kMargin, top = int(std::floor(box.top())) - kMargin;
    int width = int(std::ceil(box.right())) + kMargin - left;
    int height = int(std::ceil(box.bottom())) + kMargin - top;
    auto ink = std::make_unique<TCoverage>();
    if (width > 0 && height > 0 && width <= 4 * kMaxCoveredEm + 2 * kMargin &&
        height <= 4 * kMaxCoveredEm + 2 * kMargin) {
        QImage scratch(width, height, QImage::Format_RGB32);
        scratch.fill(Qt::white);
        {
            QPainter p(&scratch);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setPen(QColor(Qt::black));
            QGlyphRun run;
            run.setRawFont(face);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(0, FAscent)});
            p.drawGlyphRun(QPointF(-left, -top - FAscent), run);
        }
        int x1 = width, y1 = height, x2 = -1, y2 = -1;
        for (int y = 0; y < height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < width; ++x)
                if ((row[x] & 0xFF) != 0xFF)
                    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = y;
        }
        if (x2 >= 0) {
            ink->Left = left + x1, ink->Top = top + y1;
            ink->Width = x2 - x1 + 1, ink->Height = y2 - y1 + 1;
            ink->Alpha.resize(std::size_t(ink->Width) * std::size_t(ink->Height));
            for (int y = 0; y < ink->Height; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y1 + y));
                for (int x = 0; x < ink->Width; ++x)
                    ink->Alpha[std::size_t(y) * std::size_t(ink->Width) + std::size_t(x)] =
                        static_cast<unsigned char>(255 - (row[x1 + x] & 0xFF));
            }
        }
    } else {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(shared.Lock);
    auto kept = shared.Kept.find(key); // another thread may have painted it meanwhile
    if (kept != shared.Kept.end()) return kept->second.get();
    const std::size_t bytes = sizeof(TCoverage) + ink->Alpha.size();
    if (shared.Bytes + bytes > kCoverageBudget) return nullptr;
    shared.Bytes += bytes;
    const TCoverage* result = ink.get();
    shared.Kept.emplace(key, std::move(ink));
    return result;
}

} // namespace mathpic::surface