/*
 * Feeds a TMeEdit with typed keys, input-method commits, pastes, drops and plain setText calls,
 * and compares the text left in the field. Input typed or committed goes through a per-character
 * rule chosen by the mode, while a paste is read as one number that either replaces the whole text
 * or leaves it alone. Tables hold the cases: the typing rows run twice, once as keys and once as a
 * commit, and PastePaths sends one rewritten and one refused text along several paste routes. The
 * paste tests share the application clipboard, so each fills it just before pasting.
 */
#include "controls/me_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

using mathpic::controls::TMeEdit;

// The mode goes in before the text because SetMode clears the field. setText bypasses the
// character rule, so a case may start from text that typing could not produce, such as "1-2-3" in
// mode 3.
std::unique_ptr<TMeEdit> MakeEdit(int mode, const QString& text) {
    auto edit = std::make_unique<TMeEdit>();
    edit->SetMode(static_cast<unsigned char>(mode));
    edit->setText(text);
    edit->show();
    return edit;
}

std::string Text(const TMeEdit& edit) {
    return edit.text().toStdString();
}

// Matches the object name or the start of the translated label; a prefix is enough because the
// label may carry the shortcut after it. Returns null when the menu has no such action, so callers
// assert before they trigger it.
QAction* PasteAction(QMenu* menu) {
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().startsWith(QLineEdit::tr("&Paste")))
            return action;
    return nullptr;
}

// "12" would be legal in mode 3 too, so the empty result shows that SetMode clears the text
// instead of filtering it.
TEST(TMeEdit, StartsInModeZeroAndSetModeClearsTheText) {
    TMeEdit edit;
    EXPECT_EQ(edit.Mode(), 0);
    edit.setText("12");
    edit.SetMode(3);
    EXPECT_EQ(edit.Mode(), 3);
    EXPECT_EQ(Text(edit), "");
}

// The same "-1.5" typed in mode 2 gives "15"; here the sign, the point and the letters all
// survive.
TEST(TMeEdit, ProgramTextIsNotFiltered) {
    auto edit = MakeEdit(2, "-1.5abc");
    EXPECT_EQ(Text(*edit), "-1.5abc");
}

// One row serves both Typing tests, so its result must not depend on whether the characters come
// one at a time or together.
struct TTypeCase {
    const char* Id;
    int Mode;
    const char* Before;
    int Cursor; // -1: at the end
    const char* Keys;
    const char* After;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const TTypeCase& c, std::ostream* os) {
    *os << c.Id;
}

class Typing : public testing::TestWithParam<TTypeCase> {};

TEST_P(Typing, KeysPassTheCharacterRule) {
    const TTypeCase& c = GetParam();
    auto edit = MakeEdit(c.Mode, c.Before);
    if (c.Cursor >= 0) edit->setCursorPosition(c.Cursor);
    QTest::keyClicks(edit.get(), c.Keys);
    EXPECT_EQ(Text(*edit), c.After);
}

// The whole string arrives in a single event, yet the rule has to act as if its characters were
// typed in order. With "12", the cursor at 1 and "-3" committed, the minus goes to the front, the
// cursor stays behind the 1, and the 3 lands there: "-132".
TEST_P(Typing, InputMethodCommitsPassTheCharacterRule) {
    const TTypeCase& c = GetParam();
    auto edit = MakeEdit(c.Mode, c.Before);
    if (c.Cursor >= 0) edit->setCursorPosition(c.Cursor);
    QInputMethodEvent event;
    event.setCommitString(c.Keys);
    QApplication::sendEvent(edit.get(), &event);
    EXPECT_EQ(Text(*edit), c.After);
}

// Mode 0 takes digits and one point, mode 1 adds a leading minus, mode 2 takes digits alone, mode
// 3 digits and a minus, and modes 4 and 255 take nothing. A minus typed at any place moves to the
// front and a second one is dropped. Even a refused character tidies the text: "7-" plus "x"
// becomes "-7" in mode 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    testing::Values(TTypeCase{"m0_one_point", 0, "", -1, "1.2.3", "1.23"},
                    TTypeCase{"m0_no_minus", 0, "", -1, "-5-", "5"},
                    TTypeCase{"m0_no_letters", 0, "", -1, "1a,b 2e", "12"},
                    TTypeCase{"m1_minus_goes_front", 1, "", -1, "5-", "-5"},
                    TTypeCase{"m1_second_minus", 1, "", -1, "5--", "-5"},
                    TTypeCase{"m1_lone_minus", 1, "", -1, "-", "-"},
                    TTypeCase{"m1_point", 1, "", -1, "-1.2.3", "-1.23"},
                    TTypeCase{"m1_minus_mid_text", 1, "12", 1, "-", "-12"},
                    TTypeCase{"m1_minus_then_digit_at_cursor", 1, "12", 1, "-3", "-132"},
                    TTypeCase{"m2_digits_only", 2, "", -1, "-1.5", "15"},
                    TTypeCase{"m3_minus", 3, "", -1, "12-", "-12"},
                    TTypeCase{"m3_minus_again", 3, "", -1, "12--", "-12"},
                    TTypeCase{"m3_no_point", 3, "", -1, "3.5", "35"},
                    TTypeCase{"m3_dropped_char_normalises", 3, "7-", -1, "x", "-7"},
                    TTypeCase{"m3_program_text_normalised", 3, "1-2-3", -1, "4", "-1234"},
                    TTypeCase{"m4_nothing", 4, "", -1, "1.-", ""},
                    TTypeCase{"m255_nothing", 255, "9", -1, "1", "9"}),
    [](const testing::TestParamInfo<TTypeCase>& info) { return std::string(info.param.Id); });

struct TBackspaceCase {
    int Mode;
    const char* Before;
    int Presses;
    const char* After;
};

// Backspace is subject to the mode as well: mode 4, which takes no characters, also refuses to
// delete, so "12" stays. A lone "-" is a legal intermediate state and needs its own press to go.
TEST(TMeEdit, BackspacePassesTheCharacterRule) {
    const TBackspaceCase cases[] = {
        {3, "-12", 1, "-1"},
        {3, "-12", 2, "-"},
        {3, "-12", 3, ""},
        {0, "1.5", 2, "1"},
        {4, "12", 1, "12"},
        // A program text gets its minus moved in front at the first key.
        {1, "1-2", 1, "-1"},
    };
    for (const TBackspaceCase& c : cases) {
        auto edit = MakeEdit(c.Mode, c.Before);
        for (int i = 0; i < c.Presses; ++i)
            QTest::keyClick(edit.get(), Qt::Key_Backspace);
        EXPECT_EQ(Text(*edit), c.After) << c.Mode << " " << c.Before;
    }
}

// Mode 4 is left out because it refuses the digits that frame the control characters here.
TEST(TMeEdit, ControlCharactersAreDropped) {
    for (int mode = 0; mode <= 3; ++mode) {
        auto edit = MakeEdit(mode, "");
        for (const char* text : {"1", "\x01", "\t", "\x1b", "\r", "\x7f", "2"}) {
            // Control characters are sent with key code 0 so that they arrive purely as text; with
            // their real key codes, Tab or Return could be handled as navigation or editing keys
            // before the rule saw them. The digit "2" goes out under Key_1 as well, since it is
            // the event's text that gets inserted.
            QKeyEvent press(QEvent::KeyPress, text[0] == '1' || text[0] == '2' ? Qt::Key_1 : 0,
                            Qt::NoModifier, QString::fromLatin1(text));
            QApplication::sendEvent(edit.get(), &press);
        }
        QInputMethodEvent event;
        // The literal is split before the 4 because a hex escape takes as many hex digits as
        // follow it: "\x1b4" would be one escape, not Escape and a 4.
        event.setCommitString(QString::fromLatin1("\t3\x02\x1b"
                                                  "4\r\n"));
        QApplication::sendEvent(edit.get(), &event);
        EXPECT_EQ(Text(*edit), "1234") << mode;
    }
}

TEST(TMeEdit, EditingKeysStillWork) {
    auto edit = MakeEdit(2, "123");
    QTest::keyClick(edit.get(), Qt::Key_Home);
    QTest::keyClick(edit.get(), Qt::Key_Delete);
    EXPECT_EQ(Text(*edit), "23");
    // Delete at the front left "23" with the cursor at 0; one step right puts the 9 between the
    // two digits.
    QTest::keyClick(edit.get(), Qt::Key_Right);
    QTest::keyClicks(edit.get(), "9");
    EXPECT_EQ(Text(*edit), "293");
    QTest::keyClick(edit.get(), Qt::Key_Home);
    QTest::keyClick(edit.get(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText().toStdString(), "293");
    QTest::keyClick(edit.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "293");
    // Left drops the selection made with Shift+End, so the cut below depends on Ctrl+A selecting
    // again.
    QTest::keyClick(edit.get(), Qt::Key_Left);
    QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(*edit), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "293");
}

TEST(TMeEdit, TypingReplacesTheSelection) {
    auto edit = MakeEdit(0, "1.5");
    edit->selectAll();
    QTest::keyClicks(edit.get(), "7");
    EXPECT_EQ(Text(*edit), "7");
}

struct TPasteCase {
    const char* Id;
    int Mode;
    const char* Pasted;
    const char* After; // the old text is "9"
};

void PrintTo(const TPasteCase& c, std::ostream* os) {
    *os << c.Id;
}

class Pasting : public testing::TestWithParam<TPasteCase> {};

// A paste replaces the whole text wherever the cursor stands: "-3.5" over "9" gives "3.5", not
// "93.5".
TEST_P(Pasting, PasteSlotAppliesThePasteRule) {
    const TPasteCase& c = GetParam();
    auto edit = MakeEdit(c.Mode, "9");
    QApplication::clipboard()->setText(c.Pasted);
    edit->paste();
    EXPECT_EQ(Text(*edit), c.After);
}

// Modes 0 and 2 drop the sign, and modes 2 and 3 truncate towards zero, so "-3.7" becomes "3" or
// "-3". The result is written in general form, so mode 1 may receive "5E-5", which could not be
// typed. In mode 2 the lowest int64 gives 9223372036854775808, one more than int64 can hold, so
// its magnitude has to be formed without signed overflow. Mode 4 empties the field for a number
// but keeps the old text for anything else.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pasting,
    testing::Values(
        TPasteCase{"m0_absolute", 0, "-3.5", "3.5"}, TPasteCase{"m0_not_a_number", 0, "abc", "9"},
        TPasteCase{"m0_empty", 0, "", "9"}, TPasteCase{"m0_comma", 0, "1,5", "9"},
        TPasteCase{"m0_trailing_blank", 0, "1.5 ", "9"},
        TPasteCase{"m0_leading_blanks_and_plus", 0, "  +2.50", "2.5"},
        TPasteCase{"m0_bare_fraction", 0, ".5", "0.5"}, TPasteCase{"m0_inf_refused", 0, "inf", "9"},
        TPasteCase{"m0_overflow_refused", 0, "1e400", "9"},
        TPasteCase{"m1_exponent_form", 1, "0.00005", "5E-5"},
        TPasteCase{"m1_negative", 1, "-12.25", "-12.25"},
        TPasteCase{"m1_underflow_is_zero", 1, "1e-400", "0"},
        TPasteCase{"m1_two_lines", 1, "5\n6", "9"},
        TPasteCase{"m2_truncated_absolute", 2, "-3.7", "3"},
        TPasteCase{"m2_exponent", 2, "1e3", "1000"},
        TPasteCase{"m2_lowest_int64", 2, "-9223372036854775808", "9223372036854775808"},
        TPasteCase{"m2_beyond_int64", 2, "1e19", "9"}, TPasteCase{"m3_truncated", 3, "-3.7", "-3"},
        TPasteCase{"m3_lowest_int64", 3, "-9223372036854775808", "-9223372036854775808"},
        TPasteCase{"m3_beyond_int64", 3, "9.3e18", "9"},
        TPasteCase{"m3_minus_zero_point", 3, "-0.5", "0"},
        TPasteCase{"m4_number_empties", 4, "5", ""},
        TPasteCase{"m4_not_a_number_keeps", 4, "x", "9"}),
    [](const testing::TestParamInfo<TPasteCase>& info) { return std::string(info.param.Id); });

// Every way of pasting, with one text the rule rewrites and one it refuses.
class PastePaths : public testing::Test {
  protected:
    void SetUp() override { Edit = MakeEdit(2, "9"); }
    // The field is reset first, so a refused paste shows as "9" and not as the result of the run
    // before.
    void Expect(const char* pasted, const char* after, const std::function<void()>& paste) {
        Edit->setText("9");
        QApplication::clipboard()->setText(pasted);
        paste();
        EXPECT_EQ(Text(*Edit), after) << pasted;
    }
    // In mode 2 "-3.7" tells the routes apart: the paste rule gives "3", whereas filtering
    // character by character would append to get "937".
    void ExpectBoth(const std::function<void()>& paste) {
        Expect("-3.7", "3", paste);
        Expect("abc", "9", paste);
    }
    std::unique_ptr<TMeEdit> Edit;
};

TEST_F(PastePaths, CtrlV) {
    ExpectBoth([&] { QTest::keyClick(Edit.get(), Qt::Key_V, Qt::ControlModifier); });
}

TEST_F(PastePaths, ShiftInsert) {
    // The platform decides which keys mean paste, so the bindings are asked before Shift+Insert is
    // expected to work.
    if (!QKeySequence::keyBindings(QKeySequence::Paste)
             .contains(QKeySequence(Qt::ShiftModifier | Qt::Key_Insert)))
        GTEST_SKIP() << "Shift+Insert is not a paste key on this platform";
    ExpectBoth([&] { QTest::keyClick(Edit.get(), Qt::Key_Insert, Qt::ShiftModifier); });
}

TEST_F(PastePaths, SlotCalledByName) {
    // The call goes through a QLineEdit pointer and by name. QLineEdit::paste is not virtual, but
    // invokeMethod looks the slot up in the object's own meta-object, so the derived slot must be
    // found there.
    QLineEdit* base = Edit.get();
    ExpectBoth([&] { QMetaObject::invokeMethod(base, "paste"); });
}

TEST_F(PastePaths, ContextMenuPasteAction) {
    ExpectBoth([&] {
        // The caller owns the menu returned here, and it goes away at the end of each run.
        std::unique_ptr<QMenu> menu(Edit->CreateContextMenu());
        QAction* action = PasteAction(menu.get());
        // A failed ASSERT leaves just this lambda; Expect then still compares the text.
        ASSERT_NE(action, nullptr);
        action->trigger();
    });
}

TEST_F(PastePaths, ContextMenuEvent) {
    ExpectBoth([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                Edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Edit.get(), &event);
        QMenu* menu = Edit->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        QAction* action = PasteAction(menu);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // The menu is looked up as a child of the field, so it must be gone before the second run,
        // or findChild could return the old one.
        delete menu;
    });
}

TEST_F(PastePaths, MiddleClickSelection) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) GTEST_SKIP() << "the platform has no selection clipboard";
    for (auto [pasted, after] : {std::pair{"-3.7", "3"}, std::pair{"abc", "9"}}) {
        Edit->setText("9");
        // Middle click pastes from the selection clipboard, which is separate from the one that
        // Expect fills.
        clipboard->setText(pasted, QClipboard::Selection);
        QTest::mouseClick(Edit.get(), Qt::MiddleButton);
        EXPECT_EQ(Text(*Edit), after) << pasted;
    }
}

TEST_F(PastePaths, DroppedText) {
    for (auto [dropped, after, accepted] :
         {std::tuple{"-3.7", "3", true}, std::tuple{"abc", "9", false}}) {
        Edit->setText("9");
        QMimeData data;
        data.setText(dropped);
        // The drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Edit.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Edit.get(), &drop);
        EXPECT_EQ(Text(*Edit), after) << dropped;
        // A refused drop stays unaccepted so a moving source keeps its text.
        EXPECT_EQ(drop.isAccepted(), accepted) << dropped;
    }
}

// "5" is a valid paste in mode 0, so read-only is what keeps the "9", both for the slot and for
// the key.
TEST(TMeEdit, ReadOnlyFieldTakesNoPaste) {
    auto edit = MakeEdit(0, "9");
    edit->setReadOnly(true);
    QApplication::clipboard()->setText("5");
    edit->paste();
    QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(*edit), "9");
}

} // namespace
