#pragma once
// The wizard window: orders and gain, denominator time constants, numerator time constants,
// and the decomposition shown as a formula.
#include "fractor/decompose.h"

#include <QWidget>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;

namespace controls {
class TImage;
class TMeEdit;
} // namespace controls

namespace fractor {

// How a panel takes its place in the form, as the form lays its panels out.
enum class TAlign { None, Top, Bottom, Client };

class TForm1 : public QWidget {
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void DrawResult(const std::string& formula);

    // Components.
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFrame* Panel2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QFrame* Panel3;
    QLabel* Label4;
    QFrame* Panel4;
    QLabel* Label5;
    QFrame* Panel5;
    controls::TImage* Image1;

    // Run-time state.
    int Step = 0;
    controls::TMeEdit* DenOrderEdit = nullptr;
    controls::TMeEdit* NumOrderEdit = nullptr;
    controls::TMeEdit* GainEdit = nullptr;
    std::vector<controls::TMeEdit*> DenEdits; // empty: no list
    std::vector<controls::TMeEdit*> NumEdits;
    TDecomposition Data;

    TAlign AlignOf(QFrame* panel) const;

  private:
    void FormCreate();
    void FormDestroy();
    void SetAlign(QFrame* panel, TAlign align);
    void Realign();
    std::vector<controls::TMeEdit*> CreateFields(QFrame* page, QLabel* label, int count);
    static void FreeFields(std::vector<controls::TMeEdit*>& fields);
    void InputError(const QString& text);
    bool Forward();
};

// The picture the result page shows: the formula picture with its one-pixel frame, drawn at
// ratio device pixels to a window pixel.
QImage ResultPicture(const std::string& formula, qreal ratio = 1);

} // namespace fractor
