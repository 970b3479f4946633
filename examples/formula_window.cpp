// formula_window: a line edit and a formula widget that draws the formula as one types; the
// status line says why a formula is refused.
//   formula_window                 the window
//   formula_window --check TEXT    types TEXT into the window, shows whether it was drawn and
//                                  ends (exit status 0 drawn, 1 refused), for a run without a
//                                  person at the screen
#include <mathpic/mathpic.h>
#include <mathpic/widgets/formula_view.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class TWindow : public QWidget {
  public:
    TWindow() {
        setWindowTitle("Formula");
        auto* layout = new QVBoxLayout(this);
        Edit = new QLineEdit("x=(-b+-sqrt(b^2-4*a*c))/(2*a)");
        mathpic::TRenderStyle style;
        style.Points = 20;
        View = new mathpic::widgets::TFormulaView(style);
        Status = new QLabel;
        layout->addWidget(Edit);
        layout->addWidget(View, 1);
        layout->addWidget(Status);
        QObject::connect(Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            // no exception may leave the handler: the view keeps its own, and anything else
            // is shown
            try {
                View->SetFormula(text);
                Status->setText(View->Error().isEmpty() ? "" : "Refused: " + View->Error());
            } catch (const std::exception& e) {
                QMessageBox::critical(this, "Formula", QString::fromUtf8(e.what()));
            }
        });
        View->SetFormula(Edit->text());
        resize(480, 240);
    }

    QLineEdit* Edit;
    mathpic::widgets::TFormulaView* View;
    QLabel* Status;
};

} // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (check) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    TWindow window;
    window.show();
    if (!check) return app.exec();
    window.Edit->clear();
    window.Edit->insert(QString::fromLocal8Bit(argv[2]));
    app.processEvents();
    QImage picture = window.View->Picture();
    if (picture.isNull()) {
        std::printf("refused: %s\n", window.View->Error().toUtf8().constData());
        return 1;
    }
    std::printf("drawn: %dx%d\n", picture.width(), picture.height());
    return 0;
}
