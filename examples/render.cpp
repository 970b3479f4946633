// render: one formula text to a PNG picture, with the installed mathpic library.
//   render FORMULA FILE.png [POINTS]
// Exit status: 0 written, 1 formula rejected, 2 usage or output error.
#include <mathpic/mathpic.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: render FORMULA FILE.png [POINTS]\n");
        return 2;
    }
    // Pictures are drawn into images, so no display is needed; the fonts need a GUI application.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const std::string formula = argv[1]; // UTF-8
    try {
        mathpic::TRenderStyle style;
        style.Points = argc == 4 ? std::atoi(argv[3]) : 24;
        style.FormulaColor = Qt::blue;
        mathpic::TRenderer renderer(style);
        QImage image = renderer.Render(formula);
        if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "render: cannot write %s\n", argv[2]);
            return 2;
        }
        mathpic::TPictureLayout layout = renderer.Layout(formula);
        std::printf("%s: %dx%d, baseline at row %d\n", argv[2], image.width(), image.height(),
                    layout.Baseline);
        return 0;
    } catch (const mathpic::EIncorrectExpr& e) {
        // what() is UTF-8 and ends with the position; Position() gives it apart (-1: none).
        std::fprintf(stderr, "render: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        // mathpic::ETextEncoding, mathpic::EPictureTooLarge, std::out_of_range
        // for the size.
        std::fprintf(stderr, "render: %s\n", e.what());
        return 2;
    }
}
