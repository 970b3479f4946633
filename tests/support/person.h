#pragma once
// Driving a window as a person does: clicks on what is shown, keys to whatever widget has the
// focus, and the event loop let run after each, as it runs between a person's actions.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

// The widget the keys go to.
inline QWidget* Focus() {
    return QApplication::focusWidget();
}

// What the event loop does after a click or a key: layouts, scroll bars, repaints.
inline void Settle() {
    QCoreApplication::processEvents();
}

inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget, button);
    Settle();
}

// A key pressed and released on the focused widget.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = Focus();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
    Settle();
}

// Typed on the focused widget.
inline void Type(const QString& text) {
    QWidget* focus = Focus();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClicks(focus, text);
    Settle();
}

// Clicks into field and types text over what it held.
inline void TypeInto(QWidget* field, const QString& text) {
    Click(field);
    ASSERT_EQ(Focus(), field);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Backspace);
    Type(text);
}

// Clicks into field and pastes text over what it held.
inline void PasteInto(QWidget* field, const QString& text) {
    Click(field);
    ASSERT_EQ(Focus(), field);
    QApplication::clipboard()->setText(text);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
}

} // namespace testing_support
