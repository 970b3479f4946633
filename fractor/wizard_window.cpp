#include "wizard_window.h"

#include "controls/image_view.h"
#include "controls/me_edit.h"
#include "controls/message_box.h"
#include "controls/number_text.h"
#include "surface/realfont.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace fractor {
namespace {

constexpr int kClientWidth = 519;
constexpr int kClientHeight = 576;
constexpr int kMaxFields = 8;
// Both buttons whole with a gap between them, and a page of eight fields (the last ending at
// 274) above the 76 pixels of the button bar.
constexpr int kMinWidth = 360;
constexpr int kMinHeight = 76 + 290;

const QString kInputCaption = QStringLiteral("Ошибка ввода");

QFont FormFont() {
    QFont f(mathpic::surface::ResolveFace("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}

QFrame* MakePanel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// Labels size themselves to their text, so a font wider than the form's own is not cut off.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(left, top, std::max(width, l->sizeHint().width()), height);
    return l;
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(161, 57);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A whole text as an order: optional sign and decimal digits, nothing else.
std::optional<int> ReadInteger(const QString& text) {
    bool ok = false;
    int v = text.toInt(&ok, 10);
    if (!ok || text.trimmed() != text) return std::nullopt;
    return v;
}

std::optional<double> ReadFloat(const QString& text) {
    return mathpic::controls::ParseDecimal(text.toStdString());
}

} // namespace

mathpic::controls::TFramedFormula ResultFormula(const std::string& formula) {
    return {12, mathpic::surface::clGreen, mathpic::surface::clBlue, "ПФ: ", formula, "  "};
}

QImage ResultPicture(const std::string& formula, qreal ratio) {
    return mathpic::controls::FramedImage(ResultFormula(formula), ratio);
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Разложение на простые дроби"));
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinWidth, kMinHeight);
    move(309, 64);
    setFont(FormFont());
    setAutoFillBackground(true);

    Panel1 = MakePanel(this, "Panel1");
    Label1 =
        MakeLabel(Panel1, "Label1", 32, 16, 157, 13, QStringLiteral("Введите порядок знаменателя"));
    Label2 =
        MakeLabel(Panel1, "Label2", 32, 64, 136, 13, QStringLiteral("Введите порядок чилителя"));
    Label3 = MakeLabel(Panel1, "Label3", 32, 112, 159, 13,
                       QStringLiteral("Введите коэфициент усиления:"));
    Panel2 = MakePanel(this, "Panel2");
    SpeedButton1 = MakeSpeedButton(Panel2, "SpeedButton1", QStringLiteral("Далее"));
    SpeedButton2 = MakeSpeedButton(Panel2, "SpeedButton2", QStringLiteral("Отмена"));
    Panel3 = MakePanel(this, "Panel3");
    Label4 = MakeLabel(Panel3, "Label4", 32, 16, 226, 13,
                       QStringLiteral("Введите постоянные времени знаменателя:"));
    Panel4 = MakePanel(this, "Panel4");
    Label5 = MakeLabel(Panel4, "Label5", 32, 16, 211, 13,
                       QStringLiteral("Введите постоянные времени числителя:"));
    Panel5 = MakePanel(this, "Panel5");
    Image1 = new mathpic::controls::TImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The result page has nothing else to take keys: the picture does, for its keys and for
    // scrolling.
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image1->AddCopySaveKeys();
    QScrollArea* imageView = mathpic::controls::ScrollingView(Image1, Panel5);

    // The shown page fills the window above the button bar; hidden pages take no room.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    for (QFrame* page : {Panel1, Panel3, Panel4, Panel5})
        form->addWidget(page, 1);
    Panel2->setFixedHeight(76);
    form->addWidget(Panel2);
    // "Отмена" keeps its place at the left, "Далее" at the right: 8, 9, 11 and 10 pixels from
    // the panel's edges, the frame's pixel included.
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(7, 8, 10, 9);
    buttons->setSpacing(0);
    buttons->addWidget(SpeedButton2);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    // The image covers the panel but for its last two columns and rows, so the panel draws no
    // frame of its own.
    Panel5->setFrameShape(QFrame::NoFrame);
    auto* result = new QVBoxLayout(Panel5);
    result->setContentsMargins(0, 0, 2, 2);
    result->addWidget(imageView);
    Panel3->hide();
    Panel4->hide();
    Panel5->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::FormCreate() {
    Step = TStep::Orders;
    DenEdits.clear();
    NumEdits.clear();
    auto field = [this](const char* name, int top, unsigned char mode, const char* text) {
        auto* e = new mathpic::controls::TMeEdit(Panel1);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(32, top, 200, 21);
        e->SetMode(mode);
        e->setText(QString::fromUtf8(text));
        return e;
    };
    DenOrderEdit = field("DenOrderEdit", Label1->y() + Label3->height(), 2, "1");
    NumOrderEdit = field("NumOrderEdit", Label2->y() + Label3->height(), 2, "1");
    GainEdit = field("GainEdit", Label3->y() + Label3->height(), 0, "1.0");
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

std::vector<mathpic::controls::TMeEdit*> TForm1::CreateFields(QFrame* page, QLabel* label,
                                                              int count) {
    std::vector<mathpic::controls::TMeEdit*> fields;
    for (int k = 0; k < count; ++k) {
        auto* e = new mathpic::controls::TMeEdit(page);
        e->setGeometry(label->x(), Label4->y() + Label4->height() + 32 * k, 200, 21);
        e->show();
        e->SetMode(0);
        e->setText(QStringLiteral("0.0"));
        fields.push_back(e);
    }
    return fields;
}

void TForm1::FreeFields(std::vector<mathpic::controls::TMeEdit*>& fields) {
    for (auto* e : fields)
        delete e;
    fields.clear();
}

void TForm1::InputError(const QString& text) {
    mathpic::controls::ShowMessage(this, kInputCaption, text,
                                   mathpic::controls::TMessageIcon::Information);
}

void TForm1::SpeedButton1Click() {
    mathpic::controls::Guarded(this, [this] { Forward(); });
}

void TForm1::SpeedButton2Click() {
    mathpic::controls::Guarded(this, [this] { Back(); });
}

// The orders and the gain, checked in that order; a failed value is reset to its default
// and the later ones are not read.
bool TForm1::ReadOrders() {
    std::optional<int> n = ReadInteger(DenOrderEdit->text());
    if (!n || *n > kMaxFields || *n <= 0) {
        InputError(QStringLiteral("Не верно задан порядок знаменателя"));
        Data.DenOrder = 1;
        return false;
    }
    Data.DenOrder = *n;
    std::optional<int> m = ReadInteger(NumOrderEdit->text());
    if (!m || *m > kMaxFields || *m <= 0) {
        InputError(QStringLiteral("Не верно задан порядок числителя"));
        Data.NumOrder = 1;
        return false;
    }
    Data.NumOrder = *m;
    std::optional<double> k = ReadFloat(GainEdit->text());
    if (!k || *k == 0) {
        InputError(QStringLiteral("Не верно задан коэфициент усиления"));
        Data.Gain = 1.0;
        return false;
    }
    Data.Gain = *k;
    return true;
}

// Each value is stored before it is checked, a bad one as 0.
bool TForm1::ReadConstants(const std::vector<mathpic::controls::TMeEdit*>& fields,
                           std::array<double, MaxOrder + 1>& values) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::optional<double> v = ReadFloat(fields[k]->text());
        values[k + 1] = v.value_or(0);
        if (!v || *v == 0) {
            InputError(QStringLiteral("Не верно введен коэфициент №") + QString::number(k + 1));
            return false;
        }
    }
    return true;
}

// "Далее": the checks of the shown page, then the next page; the step changes only when the
// page is left.
void TForm1::Forward() {
    switch (Step) {
    case TStep::Orders:
        if (!ReadOrders()) return;
        DenEdits = CreateFields(Panel3, Label4, Data.DenOrder);
        TurnPage(Panel1, Panel3, DenEdits.front());
        SpeedButton2->setText(QStringLiteral("Назад"));
        Step = TStep::DenConstants;
        return;
    case TStep::DenConstants:
        if (!ReadConstants(DenEdits, Data.DenConst)) return;
        NumEdits = CreateFields(Panel4, Label5, Data.NumOrder);
        TurnPage(Panel3, Panel4, NumEdits.front());
        Step = TStep::NumConstants;
        return;
    case TStep::NumConstants: {
        if (!ReadConstants(NumEdits, Data.NumConst)) return;
        std::string text;
        try {
            Data.Decompose();
            text = Data.ResultText();
        } catch (const EDecompose& e) {
            mathpic::controls::ShowMessage(this, QStringLiteral("Ошибка"),
                                           QString::fromUtf8(e.what()),
                                           mathpic::controls::TMessageIcon::Error);
            return;
        }
        // The image takes its final size before the picture is centred on it.
        TurnPage(Panel4, Panel5, Image1);
        DrawResult(text);
        SpeedButton1->setText(QStringLiteral("Выход"));
        Step = TStep::Result;
        return;
    }
    case TStep::Result:
        close();
        return;
    }
}

// "Отмена" on the first page, "Назад" after it: the page before, with the fields of the page
// left behind freed.
void TForm1::Back() {
    switch (Step) {
    case TStep::Orders:
        close();
        return;
    case TStep::DenConstants:
        FreeFields(DenEdits);
        TurnPage(Panel3, Panel1, DenOrderEdit);
        SpeedButton2->setText(QStringLiteral("Отмена"));
        Step = TStep::Orders;
        return;
    case TStep::NumConstants:
        FreeFields(NumEdits);
        TurnPage(Panel4, Panel3, DenEdits.front());
        Step = TStep::DenConstants;
        return;
    case TStep::Result:
        TurnPage(Panel5, Panel4, NumEdits.front());
        SpeedButton1->setText(QStringLiteral("Далее"));
        Step = TStep::NumConstants;
        return;
    }
}

// The pages take their places at once, so what follows sees the shown page at its size, and
// the keys go to the shown page: a hidden field that kept the focus would take what is typed.
void TForm1::TurnPage(QFrame* from, QFrame* to, QWidget* focus) {
    to->show();
    from->hide();
    layout()->activate();
    focus->setFocus();
}

// Enter on an input page is "Далее", with its checks; Escape is "Отмена" or "Назад". A held
// key does not repeat them, so it cannot run through the pages and close the window.
void TForm1::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((!enter && event->key() != Qt::Key_Escape) || mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;
    if (event->key() == Qt::Key_Escape)
        SpeedButton2Click();
    else if (Step != TStep::Result)
        SpeedButton1Click();
}

void TForm1::DrawResult(const std::string& formula) {
    mathpic::controls::ShowFramed(*Image1, ResultFormula(formula));
}

} // namespace fractor
