/*
 * Holds a reference to one TForm1 and returns its members straight from it, so a test sees the
 * window as it stands at the moment of the call. The field lists come back by reference and change
 * as pages are built and dropped. The form must outlive the peer.
 */
#pragma once
// The wizard's widgets and state as the tests look at them.
#include "fractor/wizard_window.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <vector>

namespace fractor {

class TForm1TestPeer {
  public:
    explicit TForm1TestPeer(TForm1& form) : F(form) {}

    QFrame* Panel1() const { return F.Panel1; }
    QFrame* Panel2() const { return F.Panel2; }
    QFrame* Panel3() const { return F.Panel3; }
    QFrame* Panel4() const { return F.Panel4; }
    QFrame* Panel5() const { return F.Panel5; }
    QLabel* Label1() const { return F.Label1; }
    QLabel* Label2() const { return F.Label2; }
    QLabel* Label3() const { return F.Label3; }
    QLabel* Label4() const { return F.Label4; }
    QLabel* Label5() const { return F.Label5; }
    QToolButton* SpeedButton1() const { return F.SpeedButton1; }
    QToolButton* SpeedButton2() const { return F.SpeedButton2; }
    mathpic::controls::TImage* Image1() const { return F.Image1; }
    mathpic::controls::TMeEdit* DenOrderEdit() const { return F.DenOrderEdit; }
    mathpic::controls::TMeEdit* NumOrderEdit() const { return F.NumOrderEdit; }
    mathpic::controls::TMeEdit* GainEdit() const { return F.GainEdit; }
    const std::vector<mathpic::controls::TMeEdit*>& DenEdits() const { return F.DenEdits; }
    const std::vector<mathpic::controls::TMeEdit*>& NumEdits() const { return F.NumEdits; }
    TStep Step() const { return F.Step; }
    // Const here covers only the peer: the returned data can be written, which lets a test plant
    // values before it clicks a button.
    TDecomposition& Data() const { return F.Data; }

  private:
    TForm1& F;
};

} // namespace fractor
