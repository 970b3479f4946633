#pragma once
// The involutory matrix window: the picture area, the modulus group and the two buttons.
#include "mirrix/matrix.h"

#include <QWidget>
#include <string>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace controls {
class TImage;
class TMeEdit;
} // namespace controls

namespace mirrix {

inline constexpr const char* kMatrixCaption = "Матрица инволюции: ";
inline constexpr const char* kCheckCaption = "Проверочная матрица:";
inline constexpr const char* kImageHint =
    "Правая кнопка мыши - Проверочная матрица\nЛевая кнопка - Матрица инволюции";

class TForm1 : public QWidget {
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Image1MouseUp(Qt::MouseButton button);
    void DrawResult(const std::string& caption, const std::string& formula);

    controls::TImage* Image1;
    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBox1;
    QPushButton* Button2;
    controls::TMeEdit* ModEdit = nullptr;

    TMirrix Data;

  private:
    void FormCreate();
    void FormDestroy();
    void NormaliseModulus();
    // Reduces m when the box is ticked; false (with a message) when the modulus is unusable.
    bool ReduceIfTicked(TMatrix& m);
};

// The picture the window shows: the formula picture with its one-pixel frame, drawn at ratio
// device pixels to a window pixel.
QImage ResultPicture(const std::string& caption, const std::string& formula, qreal ratio = 1);

} // namespace mirrix
