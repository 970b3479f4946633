/*
 * Builds a bitmap for a test, answers questions about its pixels, and prepares nodes for layout.
 * Ink is the base of the searches: InkColumns, InkRows and InkBox walk over coordinates and ask it
 * about each pixel. Coordinates outside the image count as blank, so a search box may reach past
 * the edges.
 */
#include "fixtures.h"

namespace testing_support {

TBoard::TBoard(int w, int h) {
    Bitmap.SetSize(w, h);
}

bool TBoard::Ink(int x, int y) const {
    const QImage& img = Image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    // The mask drops alpha, so the colour alone decides; even 0xFFFFFE counts as ink.
    return (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

bool TBoard::IsColor(int x, int y, mathpic::surface::TColor c) const {
    const QImage& img = Image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    QRgb p = img.pixel(x, y);
    return qRed(p) == mathpic::surface::RedOf(c) && qGreen(p) == mathpic::surface::GreenOf(c) &&
           qBlue(p) == mathpic::surface::BlueOf(c);
}

std::vector<int> TBoard::InkColumns(int x1, int y1, int x2, int y2) const {
    std::vector<int> cols;
    for (int x = x1; x < x2; ++x)
        for (int y = y1; y < y2; ++y)
            if (Ink(x, y)) {
                cols.push_back(x);
                // One inked pixel settles the column, so it is listed once and the list ascends.
                break;
            }
    return cols;
}

std::vector<int> TBoard::InkRows(int x1, int y1, int x2, int y2) const {
    std::vector<int> rows;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (Ink(x, y)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

QRect TBoard::InkBox() const {
    const QImage& img = Image();
    int l = -1, t = -1, r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Ink(x, y)) {
                if (l < 0 || x < l) l = x;
                if (r < 0 || x > r) r = x;
                // Rows are scanned downwards, so the first inked one is the top and the latest the
                // bottom; columns need a true minimum and maximum.
                if (t < 0) t = y;
                b = y;
            }
    return QRect(QPoint(l, t), QPoint(r, b));
}

mathpic::surface::TFont MakeFont(const std::string& face, int height) {
    mathpic::surface::TFont f;
    f.SetName(face);
    f.SetHeight(height);
    return f;
}

void Attach(mathpic::engine::TExprClass& root, mathpic::surface::TCanvas& canvas,
            const mathpic::surface::TFont& font) {
    root.SetCanvas(&canvas);
    root.SetFont(font);
}

} // namespace testing_support
