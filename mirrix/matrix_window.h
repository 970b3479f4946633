#pragma once
// The involutory matrix window: the picture area, the modulus group and the two buttons.
#include "controls/framed_picture.h"
#include "mirrix/matrix.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace mathpic::controls {
class TImage;
class TMeEdit;
} // namespace mathpic::controls
namespace mirrix {

inline constexpr const char* kMatrixCaption = "Матрица инволюции: ";
inline constexpr const char* kCheckCaption = "Проверочная матрица:";
inline constexpr const char* kImageHint =
    "Правая кнопка мыши - Проверочная матрица\nЛевая кнопка - Матрица инволюции";

class TForm1 : public QWidget {
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

  private:
    friend class TForm1TestPeer;

    void FormCreate();
    void FormDestroy();
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Image1MouseUp(Qt::MouseButton button);
    void DrawResult(const std::string& caption, const std::string& formula);

    void NormaliseModulus();
    // Reduces m when the box is ticked; false (with a message) when the modulus is unusable.
    bool ReduceIfTicked(TMatrix& m);

    mathpic::controls::TImage* Image1; // the matrix or its check; the mouse buttons switch them
    QPushButton* Button1;              // "Генерировать"
    QGroupBox* GroupBox1;              // the modulus: CheckBox1 and ModEdit
    QCheckBox* CheckBox1;              // "По модулю:"
    QPushButton* Button2;              // "Проверить"
    mathpic::controls::TMeEdit* ModEdit = nullptr;

    TMirrix Data;
};

// The window's picture of a matrix text under its caption.
mathpic::controls::TFramedFormula ResultFormula(const std::string& caption,
                                                const std::string& formula);

// That picture drawn at ratio device pixels to a window pixel.
QImage ResultPicture(const std::string& caption, const std::string& formula, qreal ratio = 1);

} // namespace mirrix
