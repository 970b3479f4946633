/*
 * Hands the tests the widgets and the modifiable TMirrix state of a TForm1 through a reference, so
 * the form has to outlive the peer, and a change made through Data() changes the form itself.
 */
#pragma once
// The window's widgets and state as the tests look at them.
#include "mirrix/matrix_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace mirrix {

class TForm1TestPeer {
  public:
    explicit TForm1TestPeer(TForm1& form) : F(form) {}

    mathpic::controls::TImage* Image1() const { return F.Image1; }
    QPushButton* Button1() const { return F.Button1; }
    QGroupBox* GroupBox1() const { return F.GroupBox1; }
    QCheckBox* CheckBox1() const { return F.CheckBox1; }
    QPushButton* Button2() const { return F.Button2; }
    mathpic::controls::TMeEdit* ModEdit() const { return F.ModEdit; }
    TMirrix& Data() const { return F.Data; }

  private:
    TForm1& F;
};

} // namespace mirrix
