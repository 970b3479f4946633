/*
 * Runs the matrix window with every control at a fixed place. Button handlers compute into Data,
 * settle the modulus, reduce the result in place and pass its text to DrawResult; picture clicks
 * go straight to DrawResult with the stored matrices. DrawResult gives the image control a bitmap
 * made for the screen's pixel ratio, together with functions that measure and paint the same
 * picture as vectors. Both forms take their style from ResultStyle and their tail from
 * kResultTail, which keeps them alike.
 */
#include "unit1.h"

#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "picture/picture.h"
#include "surface/realfont.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <memory>

namespace mirrix {
namespace {

constexpr int kClientWidth = 861;
constexpr int kClientHeight = 606;

// Pixel sizes suit the fixed geometry below: a font in points would grow with the dpi and could
// overrun its control.
QFont FaceFont(const char* face, int pixels) {
    QFont f(surface::ResolveFace(face));
    f.setPixelSize(pixels);
    return f;
}

// The shown picture: green formula, black tail, 20 points, drawn at dpi.
picture::TFramedStyle ResultStyle(int dpi) {
    // Only the dpi varies between callers: bitmaps use the one for their pixel ratio, the vector
    // functions use 96.
    return {20, surface::clGreen, surface::clBlack, dpi};
}

// Shared by the bitmap, the size and the painting, since a different tail in one of them would
// make the measured and drawn pictures differ.
const std::string kResultTail = " ";

std::unique_ptr<surface::TBitmap> FramedPicture(const std::string& caption,
                                                const std::string& formula, int dpi) {
    return picture::FramedPicture(ResultStyle(dpi), caption, formula, kResultTail);
}

} // namespace

// Goes through the same FramedPicture as the window, so for an equal ratio the two show the same
// picture.
QImage ResultPicture(const std::string& caption, const std::string& formula, qreal ratio) {
    return FramedPicture(caption, formula, picture::DpiForRatio(ratio))->Image();
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Матрица инволюции"));
    setFixedSize(kClientWidth, kClientHeight);
    // setWindowFlags replaces the whole set, so each wanted hint is listed; the maximise button is
    // left out to match the fixed size.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(312, 139);
    setFont(FaceFont("MS Sans Serif", 11));

    Image1 = new controls::TImage(this);
    // The picture ends at 457. Below it the group (472 + 105) and the buttons (480 + 97) share a
    // bottom edge at 577, 29 pixels above the window's.
    Image1->setGeometry(0, 0, 861, 457);
    Image1->AddCopySaveKeys();
    Button1 = new QPushButton(QStringLiteral("Генерировать"), this);
    Button1->setGeometry(392, 480, 233, 97);
    Button1->setFont(FaceFont("Comic Sans MS", 13));
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(16, 472, 337, 105);
    CheckBox1 = new QCheckBox(QStringLiteral("По модулю:"), GroupBox1);
    CheckBox1->setGeometry(16, 24, 97, 17);
    Button2 = new QPushButton(QStringLiteral("Проверить"), this);
    Button2->setGeometry(632, 480, 201, 97);
    Button2->setFont(FaceFont("Comic Sans MS", 13));
    setTabOrder(Button1, GroupBox1);
    setTabOrder(GroupBox1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    Image1->OnMouseUp = [this](Qt::MouseButton b) { Image1MouseUp(b); };
    // Comes after the controls exist, because FormCreate reads CheckBox1's geometry and uses
    // Image1.
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::FormCreate() {
    ModEdit = new controls::TMeEdit(GroupBox1);
    // Computed from the check box, so moving that moves the field too; here y is 17 + 24 + 10 =
    // 51.
    ModEdit->setGeometry(CheckBox1->x(), CheckBox1->height() + CheckBox1->y() + 10, 200, 21);
    ModEdit->show();
    ModEdit->SetMode(2);
    ModEdit->setText(QStringLiteral("1"));
    // Matches the box, which starts unticked; CheckBox1Click keeps the two in step afterwards.
    ModEdit->setEnabled(false);
    setTabOrder(CheckBox1, ModEdit);
    Image1->SetHint(QString::fromUtf8(kImageHint), 500);
}

void TForm1::FormDestroy() {
    // The destructor body runs before QWidget deletes the children, so the group is still there to
    // let go of the field and no second delete follows.
    delete ModEdit;
    ModEdit = nullptr;
}

void TForm1::CheckBox1Click() {
    controls::Guarded(this, [this] {
        if (CheckBox1->isChecked()) {
            ModEdit->setEnabled(true);
        } else {
            ModEdit->setEnabled(false);
            ModEdit->setText(QStringLiteral("1"));
        }
    });
}

// The enabled state stands for the ticked box. Empty text and zero, also written +0 or -0, become
// 1, which later reduces every entry to 0; other unreadable text stays for the message in
// ReduceIfTicked.
void TForm1::NormaliseModulus() {
    if (!ModEdit->isEnabled()) return;
    if (ModEdit->text().isEmpty()) ModEdit->setText(QStringLiteral("1"));
    std::optional<std::int32_t> n = ParseModulus(ModEdit->text().toStdString());
    if (n && *n == 0) ModEdit->setText(QStringLiteral("1"));
}

// Works on m in place, so the unreduced entries are gone afterwards. False means the message has
// been shown and m is untouched.
bool TForm1::ReduceIfTicked(TMatrix& m) {
    if (!CheckBox1->isChecked()) return true;
    std::optional<std::int32_t> n = ParseModulus(ModEdit->text().toStdString());
    if (!n || *n == 0) {
        controls::ShowMessage(this, QStringLiteral("Ошибка ввода"),
                              QStringLiteral("Модуль должен быть целым числом от 1 до 2147483647"),
                              controls::TMessageIcon::Error);
        return false;
    }
    // The result can be ignored: Reduce returns false for 0 alone, which the test above has turned
    // away.
    Reduce(m, *n);
    return true;
}

void TForm1::Button1Click() {
    controls::Guarded(this, [this] {
        Data.Generate();
        // Has to precede the reduction, so that an empty field counts as 1 instead of bringing up
        // the error message.
        NormaliseModulus();
        if (!ReduceIfTicked(Data.InvMatrix)) return;
        DrawResult(kMatrixCaption, MatrixText(Data.InvMatrix));
    });
}

void TForm1::Button2Click() {
    controls::Guarded(this, [this] {
        // Recomputed at each press from the current InvMatrix, so pressing again after a change of
        // modulus starts from a fresh square.
        Data.Check();
        NormaliseModulus();
        if (!ReduceIfTicked(Data.CheckMatrix)) return;
        DrawResult(kCheckCaption, MatrixText(Data.CheckMatrix));
    });
}

// Left and right choose between the two stored matrices; other buttons do nothing. Before the
// first draw both matrices are zeros.
void TForm1::Image1MouseUp(Qt::MouseButton button) {
    controls::Guarded(this, [this, button] {
        if (button == Qt::LeftButton)
            DrawResult(kMatrixCaption, MatrixText(Data.InvMatrix));
        else if (button == Qt::RightButton)
            DrawResult(kCheckCaption, MatrixText(Data.CheckMatrix));
    });
}

void TForm1::DrawResult(const std::string& caption, const std::string& formula) {
    // Read at each draw, so after a move to a screen of another ratio the next picture is made for
    // that screen.
    int dpi = picture::DpiForRatio(devicePixelRatioF());
    std::unique_ptr<surface::TBitmap> bmp = FramedPicture(caption, formula, dpi);
    controls::TVectorPicture vector{
        [caption, formula] {
            return picture::FramedPictureSize(ResultStyle(96), caption, formula, kResultTail);
        },
        [caption, formula](QPainter& painter) {
            picture::PaintFramed(ResultStyle(96), caption, formula, kResultTail, painter);
        }};
    // Dividing by 96.0 keeps the fraction: 144 dpi gives 1.5 device pixels to a window pixel,
    // where whole-number division would give 1.
    Image1->ShowCentred(*bmp, dpi / 96.0, std::move(vector));
}

} // namespace mirrix
