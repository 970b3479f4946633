/*
 * Builds the resizable matrix window and turns its clicks into pictures. A button handler first
 * fills a matrix in Data, then tidies the modulus text, reduces the matrix in place if the box is
 * ticked, and draws it; an unusable modulus ends the chain before drawing. Clicks on the picture
 * skip the computing and redraw what Data already holds. ResultFormula fixes the look of the
 * picture for the window, for ResultPicture and for callers outside the class.
 */
#include "matrix_window.h"

#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "surface/realfont.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>

namespace mirrix {
namespace {

// The size at opening only; the layout lets the user change it.
constexpr int kClientWidth = 861;
constexpr int kClientHeight = 606;
constexpr int kMinImageHeight = 150;

// Sizes in pixels rather than points keep the text in step with the pixel sizes of the controls,
// whatever the screen's dpi.
QFont FaceFont(const char* face, int pixels) {
    QFont f(mathpic::surface::ResolveFace(face));
    f.setPixelSize(pixels);
    return f;
}

} // namespace

// Size, formula colour and tail colour come first, then the three texts in drawing order; the
// single blank is the tail after the formula.
mathpic::controls::TFramedFormula ResultFormula(const std::string& caption,
                                                const std::string& formula) {
    return {20, mathpic::surface::clGreen, mathpic::surface::clBlack, caption, formula, " "};
}

QImage ResultPicture(const std::string& caption, const std::string& formula, qreal ratio) {
    return mathpic::controls::FramedImage(ResultFormula(caption, formula), ratio);
}

// FormCreate has to run last: it places its field by the geometry of CheckBox1 and sets a hint on
// Image1.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Матрица инволюции"));
    resize(kClientWidth, kClientHeight);
    move(312, 139);
    setFont(FaceFont("MS Sans Serif", 11));

    Image1 = new mathpic::controls::TImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->AddCopySaveKeys();
    QScrollArea* imageView = mathpic::controls::ScrollingView(Image1, this);
    imageView->setMinimumHeight(kMinImageHeight);
    Button1 = new QPushButton(QStringLiteral("Генерировать"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(233, 97);
    Button1->setFont(FaceFont("Comic Sans MS", 13));
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedSize(337, 105);
    CheckBox1 = new QCheckBox(QStringLiteral("По модулю:"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 24, 97, 17);
    Button2 = new QPushButton(QStringLiteral("Проверить"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFixedSize(201, 97);
    Button2->setFont(FaceFont("Comic Sans MS", 13));
    setTabOrder(Button1, GroupBox1);
    setTabOrder(GroupBox1, Button2);

    // The picture takes the window above a row of the modulus group and the two buttons, all
    // standing on one line 29 pixels above the bottom; the row's widths, and the gap of 7
    // between its group and buttons, make the window's least width.
    auto* form = new QVBoxLayout(this);
    // At the opening height the picture gets 606 - 29 - 105 - 15 = 457 pixels, the group being the
    // tallest item of the row.
    form->setContentsMargins(0, 0, 0, 29);
    form->setSpacing(0);
    form->addWidget(imageView, 1);
    form->addSpacing(15);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 28, 0);
    row->setSpacing(0);
    row->addWidget(GroupBox1, 0, Qt::AlignBottom);
    row->addSpacing(7);
    // Takes up the spare width. The fixed parts need 16 + 337 + 7 + 233 + 7 + 201 + 28 = 829
    // pixels, so at 861 the stretch is 32 wide.
    row->addStretch(1);
    row->addWidget(Button1, 0, Qt::AlignBottom);
    row->addSpacing(7);
    row->addWidget(Button2, 0, Qt::AlignBottom);
    form->addLayout(row);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // clicked fires for the user's clicks but not for setChecked, so ticking the box from code
    // does not run the handler.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    Image1->OnMouseUp = [this](Qt::MouseButton b) { Image1MouseUp(b); };
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::FormCreate() {
    ModEdit = new mathpic::controls::TMeEdit(GroupBox1);
    // Sits 10 pixels under the check box, at y = 17 + 24 + 10 = 51 inside the group.
    ModEdit->setGeometry(CheckBox1->x(), CheckBox1->height() + CheckBox1->y() + 10, 200, 21);
    ModEdit->show();
    ModEdit->SetMode(2);
    ModEdit->setText(QStringLiteral("1"));
    ModEdit->setEnabled(false);
    setTabOrder(CheckBox1, ModEdit);
    Image1->SetHint(QString::fromUtf8(kImageHint), 500);
}

void TForm1::FormDestroy() {
    // Runs while GroupBox1 still exists. Deleting a child takes it off its parent's list, so the
    // group does not delete it again.
    delete ModEdit;
    ModEdit = nullptr;
}

void TForm1::CheckBox1Click() {
    mathpic::controls::Guarded(this, [this] {
        if (CheckBox1->isChecked()) {
            ModEdit->setEnabled(true);
        } else {
            // Unticking drops the typed modulus, so the next tick starts from 1 again.
            ModEdit->setEnabled(false);
            ModEdit->setText(QStringLiteral("1"));
        }
    });
}

// Replaces an empty field or a zero by 1 before the modulus is used. Text that is no 32-bit
// number, such as 99999999999, is left as typed for ReduceIfTicked to report.
void TForm1::NormaliseModulus() {
    if (!ModEdit->isEnabled()) return;
    if (ModEdit->text().isEmpty()) ModEdit->setText(QStringLiteral("1"));
    std::optional<std::int32_t> n = ParseModulus(ModEdit->text().toStdString());
    if (n && *n == 0) ModEdit->setText(QStringLiteral("1"));
}

// An unticked box counts as success and leaves m alone. After false the caller must return without
// drawing, since m has not been reduced.
bool TForm1::ReduceIfTicked(TMatrix& m) {
    if (!CheckBox1->isChecked()) return true;
    std::optional<std::int32_t> n = ParseModulus(ModEdit->text().toStdString());
    if (!n || *n == 0) {
        mathpic::controls::ShowMessage(
            this, QStringLiteral("Ошибка ввода"),
            QStringLiteral("Модуль должен быть целым числом от 1 до 2147483647"),
            mathpic::controls::TMessageIcon::Error);
        return false;
    }
    Reduce(m, *n);
    return true;
}

void TForm1::Button1Click() {
    mathpic::controls::Guarded(this, [this] {
        // The new matrix replaces the old one before the modulus is looked at. If the modulus is
        // refused, the old picture stays while InvMatrix already holds the new, unreduced draw.
        Data.Generate();
        NormaliseModulus();
        if (!ReduceIfTicked(Data.InvMatrix)) return;
        DrawResult(kMatrixCaption, MatrixText(Data.InvMatrix));
    });
}

void TForm1::Button2Click() {
    mathpic::controls::Guarded(this, [this] {
        // Squares InvMatrix as stored, which may be reduced already. Reducing the square by the
        // same modulus still gives entries congruent to the identity's.
        Data.Check();
        NormaliseModulus();
        if (!ReduceIfTicked(Data.CheckMatrix)) return;
        DrawResult(kCheckCaption, MatrixText(Data.CheckMatrix));
    });
}

// Shows the matrices as last stored, without recomputing. CheckMatrix is all zeros until Button2
// has been used, and it stays as it was when a new matrix is drawn.
void TForm1::Image1MouseUp(Qt::MouseButton button) {
    mathpic::controls::Guarded(this, [this, button] {
        if (button == Qt::LeftButton)
            DrawResult(kMatrixCaption, MatrixText(Data.InvMatrix));
        else if (button == Qt::RightButton)
            DrawResult(kCheckCaption, MatrixText(Data.CheckMatrix));
    });
}

void TForm1::DrawResult(const std::string& caption, const std::string& formula) {
    mathpic::controls::ShowFramed(*Image1, ResultFormula(caption, formula));
}

} // namespace mirrix
