/*
 * Runs a fixed-size wizard window with four pages: orders and gain, denominator constants,
 * numerator constants, and the result picture. Step numbers the shown page from 0 to 3. Forward
 * checks the page's fields, stores them in Data and turns to the next page, while
 * SpeedButton2Click goes back and frees the fields that the previous page will create anew. There
 * is no Qt layout: a panel's alignment is a stored property, and Realign has to run after panels
 * are shown, hidden or realigned. The last input page decomposes Data into text, which DrawResult
 * hands to Image1 as a bitmap and as vector callbacks.
 */
#include "unit1.h"

#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "controls/number_text.h"
#include "picture/picture.h"
#include "surface/realfont.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace fractor {
namespace {

constexpr int kClientWidth = 519;
// The panel heights given in the constructor, 88 + 89 + 133 + 190 + 76, add up to this height.
constexpr int kClientHeight = 576;
constexpr char kAlignProperty[] = "formAlign";

const QString kInputCaption = QStringLiteral("Ошибка ввода");

QFont FormFont() {
    QFont f(surface::ResolveFace("MS Sans Serif"));
    // A size in pixels keeps the text in step with the pixel coordinates of the controls, whatever
    // the screen's point size works out to.
    f.setPixelSize(11);
    return f;
}

QFrame* MakePanel(QWidget* parent, int left, int top, int width, int height) {
    auto* p = new QFrame(parent);
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(left, top, width, height);
    return p;
}

// Labels size themselves to their text, so a font wider than the form's own is not cut off.
QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(left, top, std::max(width, l->sizeHint().width()), height);
    return l;
}

QToolButton* MakeSpeedButton(QWidget* parent, int left, int top, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setGeometry(left, top, 161, 57);
    b->setText(text);
    b->setAutoRaise(true);
    // Without focus on the button, a click leaves the keyboard in the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A whole text as an order: optional sign and decimal digits, nothing else.
std::optional<int> ReadInteger(const QString& text) {
    bool ok = false;
    int v = text.toInt(&ok, 10);
    // toInt skips surrounding white space, so " 3" would convert. Comparing with the trimmed text
    // refuses it.
    if (!ok || text.trimmed() != text) return std::nullopt;
    return v;
}

std::optional<double> ReadFloat(const QString& text) {
    return controls::ParseDecimal(text.toStdString());
}

// The result picture: green formula, blue tail, 12 points, drawn at dpi.
picture::TFramedStyle ResultStyle(int dpi) {
    return {12, surface::clGreen, surface::clBlue, dpi};
}

const std::string kResultCaption = "ПФ: ";
const std::string kResultTail = "  ";

std::unique_ptr<surface::TBitmap> FramedPicture(const std::string& formula, int dpi) {
    return picture::FramedPicture(ResultStyle(dpi), kResultCaption, formula, kResultTail);
}

} // namespace

QImage ResultPicture(const std::string& formula, qreal ratio) {
    return FramedPicture(formula, picture::DpiForRatio(ratio))->Image();
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Разложение на простые дроби"));
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(309, 64);
    setFont(FormFont());
    setAutoFillBackground(true);

    Panel1 = MakePanel(this, 0, 310, 519, 190);
    Label1 = MakeLabel(Panel1, 32, 16, 157, 13, QStringLiteral("Введите порядок знаменателя"));
    Label2 = MakeLabel(Panel1, 32, 64, 136, 13, QStringLiteral("Введите порядок чилителя"));
    Label3 = MakeLabel(Panel1, 32, 112, 159, 13, QStringLiteral("Введите коэфициент усиления:"));
    Panel2 = MakePanel(this, 0, 500, 519, 76);
    SpeedButton1 = MakeSpeedButton(Panel2, 347, 9, QStringLiteral("Далее"));
    SpeedButton2 = MakeSpeedButton(Panel2, 8, 9, QStringLiteral("Отмена"));
    Panel3 = MakePanel(this, 0, 0, 519, 88);
    Label4 = MakeLabel(Panel3, 32, 16, 226, 13,
                       QStringLiteral("Введите постоянные времени знаменателя:"));
    Panel4 = MakePanel(this, 0, 88, 519, 89);
    Label5 =
        MakeLabel(Panel4, 32, 16, 211, 13, QStringLiteral("Введите постоянные времени числителя:"));
    Panel5 = MakePanel(this, 0, 177, 519, 133);
    Image1 = new controls::TImage(Panel5);
    Image1->setGeometry(1, 48, 517, 187);
    Image1->AddCopySaveKeys();

    // Panel1 is the first page and fills what Panel2 leaves. The other pages start as Top but
    // hidden, so Realign passes over them until Forward makes them Client and shows them.
    SetAlign(Panel1, TAlign::Client);
    SetAlign(Panel2, TAlign::Bottom);
    SetAlign(Panel3, TAlign::Top);
    SetAlign(Panel4, TAlign::Top);
    SetAlign(Panel5, TAlign::Top);
    Panel3->hide();
    Panel4->hide();
    Panel5->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // FormCreate places its fields by the labels and sizes the image by Panel2, so it has to
    // follow their creation.
    FormCreate();
    Realign();
}

TForm1::~TForm1() {
    // Runs before QWidget's destructor deletes the remaining children. A deleted child leaves its
    // parent's list, so no field is deleted twice.
    FormDestroy();
}

void TForm1::FormCreate() {
    Step = 0;
    DenEdits.clear();
    NumEdits.clear();
    auto field = [this](int top, unsigned char mode, const char* text) {
        auto* e = new controls::TMeEdit(Panel1);
        e->setGeometry(32, top, 200, 21);
        e->SetMode(mode);
        e->setText(QString::fromUtf8(text));
        return e;
    };
    // The field sits directly below its label: 16 + 13 gives 29 here, then 77 and 125 for the next
    // two. Label3's height serves for all three, as the labels are equally high.
    DenOrderEdit = field(Label1->y() + Label3->height(), 2, "1");
    NumOrderEdit = field(Label2->y() + Label3->height(), 2, "1");
    GainEdit = field(Label3->y() + Label3->height(), 0, "1.0");
    // Replaces the size from the constructor with the result page's area less two pixels: 517 by
    // 576 - 76 - 2 = 498.
    Image1->setGeometry(0, 0, kClientWidth - 2, kClientHeight - Panel2->height() - 2);
}

void TForm1::FormDestroy() {
    FreeFields(DenEdits);
    FreeFields(NumEdits);
    delete GainEdit;
    delete NumOrderEdit;
    delete DenOrderEdit;
    GainEdit = NumOrderEdit = DenOrderEdit = nullptr;
}

TAlign TForm1::AlignOf(QFrame* panel) const {
    // A panel that never had the property set yields an invalid variant, which converts to 0, that
    // is TAlign::None.
    return static_cast<TAlign>(panel->property(kAlignProperty).toInt());
}

// Records the alignment without moving anything; the panel takes its new place at the next
// Realign.
void TForm1::SetAlign(QFrame* panel, TAlign align) {
    panel->setProperty(kAlignProperty, static_cast<int>(align));
}

// Visible top and bottom panels take their heights from the edges, in creation order; a
// visible client panel takes what is left.
void TForm1::Realign() {
    QRect area(0, 0, kClientWidth, kClientHeight);
    QFrame* panels[] = {Panel1, Panel2, Panel3, Panel4, Panel5};
    for (QFrame* p : panels) {
        // isHidden tells whether the panel itself was hidden. isVisible would be false for every
        // panel while the window is not yet shown, and the constructor's call would then place
        // nothing.
        if (p->isHidden()) continue;
        if (AlignOf(p) == TAlign::Top) {
            p->setGeometry(area.left(), area.top(), area.width(), p->height());
            area.setTop(area.top() + p->height());
        } else if (AlignOf(p) == TAlign::Bottom) {
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: 575 + 1 - 76
            // puts Panel2 at 500, and the area then ends at row 499.
            p->setGeometry(area.left(), area.bottom() + 1 - p->height(), area.width(), p->height());
            area.setBottom(area.bottom() - p->height());
        }
    }
    // A second pass, because Panel1 comes before Panel2 in the array and the area is final only
    // after the edge panels have been cut off. Each visible client panel gets the same rectangle,
    // so pages must be swapped, not added.
    for (QFrame* p : panels)
        if (!p->isHidden() && AlignOf(p) == TAlign::Client) p->setGeometry(area);
}

std::vector<controls::TMeEdit*> TForm1::CreateFields(QFrame* page, QLabel* label, int count) {
    std::vector<controls::TMeEdit*> fields;
    for (int k = 0; k < count; ++k) {
        auto* e = new controls::TMeEdit(page);
        // Both pages take the vertical start from Label4. The rows begin at 29 and step by 32, so
        // the eighth begins at 253 and ends at 274.
        e->setGeometry(label->x(), Label4->y() + Label4->height() + 32 * k, 200, 21);
        e->show();
        e->SetMode(0);
        // This starting text does not pass Forward's check for zero, so the user has to fill in
        // each field.
        e->setText(QStringLiteral("0.0"));
        fields.push_back(e);
    }
    return fields;
}

void TForm1::FreeFields(std::vector<controls::TMeEdit*>& fields) {
    for (auto* e : fields)
        delete e;
    // Clearing drops the dangling pointers, which makes a second call on the same list harmless,
    // as when the window is destroyed after going back.
    fields.clear();
}

void TForm1::InputError(const QString& text) {
    controls::ShowMessage(this, kInputCaption, text, controls::TMessageIcon::Information);
}

void TForm1::SpeedButton1Click() {
    controls::Guarded(this, [this] {
        if (!Forward()) Realign();
    });
}

// One step forward; false when the step stays where it was.
bool TForm1::Forward() {
    // Step moves on before the checks, so a path that refuses the input must set it back. The
    // switch works on the old value, the page being left.
    int called = Step;
    ++Step;
    switch (called) {
    case 0: {
        std::optional<int> n = ReadInteger(DenOrderEdit->text());
        // The order is at least 1, so the front() calls on the created lists have a field to
        // return, and at most 8, which bounds the index k + 1 used for the constants. A refused
        // order resets Data but leaves the typed text for correction.
        if (!n || *n > 8 || *n <= 0) {
            InputError(QStringLiteral("Не верно задан порядок знаменателя"));
            Data.DenOrder = 1;
            Step = 0;
            return false;
        }
        Data.DenOrder = *n;
        std::optional<int> m = ReadInteger(NumOrderEdit->text());
        if (!m || *m > 8 || *m <= 0) {
            InputError(QStringLiteral("Не верно задан порядок числителя"));
            Data.NumOrder = 1;
            Step = 0;
            return false;
        }
        Data.NumOrder = *m;
        std::optional<double> k = ReadFloat(GainEdit->text());
        // Only zero and unreadable text are refused, so a negative gain passes here, unlike on the
        // command line.
        if (!k || *k == 0) {
            InputError(QStringLiteral("Не верно задан коэфициент усиления"));
            Data.Gain = 1.0;
            Step = 0;
            return false;
        }
        Data.Gain = *k;
        // Created after all three checks have passed, so a refused page leaves no fields behind.
        DenEdits = CreateFields(Panel3, Label4, Data.DenOrder);
        Panel1->hide();
        SetAlign(Panel3, TAlign::Client);
        Panel3->show();
        SpeedButton2->setText(QStringLiteral("Назад"));
        Realign();
        DenEdits.front()->setFocus();
        return true;
    }
    case 1:
    case 2: {
        bool den = called == 1;
        std::vector<controls::TMeEdit*>& fields = den ? DenEdits : NumEdits;
        // A reference, so the loop writes straight into Data.
        auto& values = den ? Data.DenConst : Data.NumConst;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            std::optional<double> v = ReadFloat(fields[k]->text());
            // Stored before the check, from index 1. If the third field holds 0, values[3] becomes
            // 0, the message names number 3, and the later fields are not read.
            values[k + 1] = v.value_or(0);
            if (!v || *v == 0) {
                InputError(QStringLiteral("Не верно введен коэфициент №") + QString::number(k + 1));
                Step = called;
                return false;
            }
        }
        if (den) {
            NumEdits = CreateFields(Panel4, Label5, Data.NumOrder);
            Panel3->hide();
            SetAlign(Panel4, TAlign::Client);
            Panel4->show();
            Realign();
            NumEdits.front()->setFocus();
            return true;
        }
        std::string text;
        try {
            Data.Decompose();
            text = Data.ResultText();
        } catch (const EDecompose& e) {
            controls::ShowMessage(this, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()),
                                  controls::TMessageIcon::Error);
            Step = called;
            return false;
        }
        SetAlign(Panel5, TAlign::Client);
        // Image1 got its final size in FormCreate, so the picture can be placed while Panel5 is
        // still hidden.
        DrawResult(text);
        Panel5->show();
        Panel4->hide();
        Realign();
        SpeedButton1->setText(QStringLiteral("Выход"));
        return true;
    }
    case 3:
        close();
        return true;
    default:
        return false;
    }
}

void TForm1::SpeedButton2Click() {
    controls::Guarded(this, [this] {
        // Step is lowered first, so the cases name the page being returned to; -1 means the button
        // was pressed on the first page.
        --Step;
        switch (Step) {
        case -1:
            close();
            break;
        case 0:
            // The denominator order may change on the first page, so its fields are dropped and
            // Forward creates a new set of the right length. Values typed into them are lost.
            FreeFields(DenEdits);
            Panel3->hide();
            SetAlign(Panel1, TAlign::Client);
            Panel1->show();
            Realign();
            DenOrderEdit->setFocus();
            SpeedButton2->setText(QStringLiteral("Отмена"));
            break;
        case 1:
            FreeFields(NumEdits);
            Panel4->hide();
            SetAlign(Panel3, TAlign::Client);
            Panel3->show();
            Realign();
            if (!DenEdits.empty()) DenEdits.front()->setFocus();
            break;
        case 2:
            // The numerator fields were not freed on the way to the result, so they come back with
            // their text and can be edited for another decomposition.
            Panel4->show();
            Panel5->hide();
            Realign();
            SpeedButton1->setText(QStringLiteral("Далее"));
            break;
        default:
            break;
        }
    });
}

void TForm1::DrawResult(const std::string& formula) {
    int dpi = picture::DpiForRatio(devicePixelRatioF());
    std::unique_ptr<surface::TBitmap> bmp = FramedPicture(formula, dpi);
    // The callbacks capture the formula by value, so they stay valid after this method has
    // returned. They use 96 dpi whatever the screen, while the bitmap follows the window's pixel
    // ratio.
    controls::TVectorPicture vector{[formula] {
                                        return picture::FramedPictureSize(
                                            ResultStyle(96), kResultCaption, formula, kResultTail);
                                    },
                                    [formula](QPainter& painter) {
                                        picture::PaintFramed(ResultStyle(96), kResultCaption,
                                                             formula, kResultTail, painter);
                                    }};
    // The divisor is floating point to keep fractional scales: 144 dpi gives 1.5, where integer
    // division would give 1.
    Image1->ShowCentred(*bmp, dpi / 96.0, std::move(vector));
}

} // namespace fractor
