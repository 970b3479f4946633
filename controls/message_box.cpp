/*
 * Shows message boxes and asks for save names through two replaceable functions. ShowMessage and
 * AskSaveFileName look up the current function at each call, so a replacement takes effect from
 * the next call on, and the real dialogs are merely the initial values.
 */
#include "message_box.h"

#include <QFileDialog>
#include <QMessageBox>

namespace mathpic::controls {
namespace {

void ModalBox(QWidget* owner, const QString& caption, const QString& text, TMessageIcon icon) {
    QMessageBox::Icon qicon = icon == TMessageIcon::Error     ? QMessageBox::Critical
                              : icon == TMessageIcon::Warning ? QMessageBox::Warning
                                                              : QMessageBox::Information;
    QMessageBox box(qicon, caption, text, QMessageBox::Ok, owner);
    // Blocks in its own event loop until the box is closed, so code after ShowMessage runs only
    // once the user has answered.
    box.exec();
}

QString SaveDialog(QWidget* owner, const QString& caption, const QString& name,
                   const QString& filter) {
    return QFileDialog::getSaveFileName(owner, caption, name, filter);
}

} // namespace

// The reference leads to the one static function object, so assigning through it changes the box
// for all later callers.
TMessageBoxFunc& MessageBoxFunc() {
    static TMessageBoxFunc func = ModalBox;
    return func;
}

void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TMessageIcon icon) {
    MessageBoxFunc()(owner, caption, text, icon);
}

} // namespace mathpic::controls
namespace mathpic::controls {

TSaveFileFunc& SaveFileFunc() {
    static TSaveFileFunc func = SaveDialog;
    return func;
}

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& name,
                        const QString& filter) {
    return SaveFileFunc()(owner, caption, name, filter);
}

} // namespace mathpic::controls
