// Formulas inside text: a text edit whose paragraph holds formulas set on its baseline, in
// the size of the text, by the formula text object of the widgets library. With a file name
// it writes the document as a PNG (at the screen's device pixel ratio) and exits.
//
//     rich_text                 # a window
//     rich_text text.png        # the picture
#include <mathpic/widgets/formula_text_object.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextEdit edit;
    QFont font = edit.font();
    font.setPointSizeF(10.5);
    edit.document()->setDefaultFont(font);
    mathpic::widgets::TFormulaTextObject::Install(edit.document());

    // inserted at a cursor, in the cursor's format
    QTextCursor cursor(edit.document());
    cursor.insertText("The roots of a quadratic are ");
    mathpic::widgets::TFormulaTextObject::Insert(cursor, "x=(-b+-SQRT(b^2-4*a*c))/(2*a)");
    cursor.insertText(", and the series ");
    mathpic::widgets::TFormulaTextObject::Insert(cursor, "summa(1/k^2,k=1,inf)");
    cursor.insertText(" converges.");
    // or written in HTML as images of the "mathpic:" scheme, which become formulas as they
    // arrive
    cursor.insertBlock();
    cursor.insertHtml("Written as an image, <img src=\"mathpic:sqrt(x%5E2+1)\"> stands on the "
                      "line too.");

    if (argc > 1) {
        edit.resize(520, 200);
        QTextDocument* document = edit.document();
        document->setTextWidth(500);
        qreal ratio = edit.devicePixelRatioF();
        QImage image((document->size() * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        document->drawContents(&painter);
        painter.end();
        if (!image.save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "rich_text: cannot write %s\n", argv[1]);
            return 2;
        }
        return 0;
    }
    edit.resize(520, 240);
    edit.show();
    return app.exec();
}
