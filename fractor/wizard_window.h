#pragma once
// The wizard window: orders and gain, denominator time constants, numerator time constants,
// and the decomposition shown as a formula.
#include "controls/framed_picture.h"
#include "fractor/decompose.h"

#include <QWidget>
#include <array>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;

namespace mathpic::controls {
class TImage;
class TMeEdit;
} // namespace mathpic::controls
namespace fractor {

// The wizard's pages in the order "Далее" walks them.
enum class TStep { Orders, DenConstants, NumConstants, Result };

class TForm1 : public QWidget {
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class TForm1TestPeer;

    void FormCreate();
    void FormDestroy();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void DrawResult(const std::string& formula);

    void Forward();
    void Back();
    bool ReadOrders();
    // Reads the fields of a time-constant page into values[1..]; false after a message.
    bool ReadConstants(const std::vector<mathpic::controls::TMeEdit*>& fields,
                       std::array<double, MaxOrder + 1>& values);
    std::vector<mathpic::controls::TMeEdit*> CreateFields(QFrame* page, QLabel* label, int count);
    static void FreeFields(std::vector<mathpic::controls::TMeEdit*>& fields);
    void InputError(const QString& text);
    void TurnPage(QFrame* from, QFrame* to, QWidget* focus);

    // Pages: Panel1 orders and gain, Panel3 denominator time constants, Panel4 numerator time
    // constants, Panel5 the result; Panel2 holds the two buttons below whichever is shown.
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFrame* Panel2;
    QToolButton* SpeedButton1; // "Далее", on the result page "Выход"
    QToolButton* SpeedButton2; // "Отмена", after the first page "Назад"
    QFrame* Panel3;
    QLabel* Label4;
    QFrame* Panel4;
    QLabel* Label5;
    QFrame* Panel5;
    mathpic::controls::TImage* Image1;

    TStep Step = TStep::Orders;
    mathpic::controls::TMeEdit* DenOrderEdit = nullptr;
    mathpic::controls::TMeEdit* NumOrderEdit = nullptr;
    mathpic::controls::TMeEdit* GainEdit = nullptr;
    std::vector<mathpic::controls::TMeEdit*> DenEdits; // empty: no list
    std::vector<mathpic::controls::TMeEdit*> NumEdits;
    TDecomposition Data;
};

// The result page's picture of a decomposition text.
mathpic::controls::TFramedFormula ResultFormula(const std::string& formula);

// That picture drawn at ratio device pixels to a window pixel.
QImage ResultPicture(const std::string& formula, qreal ratio = 1);

} // namespace fractor
