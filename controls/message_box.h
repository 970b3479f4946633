#pragma once
// Every message box of the programs goes through one function, which tests replace.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace mathpic::controls {

enum class TMessageIcon { Information, Warning, Error };

using TMessageBoxFunc =
    std::function<void(QWidget* owner, const QString& caption, const QString& text, TMessageIcon)>;

// The function in use; a modal QMessageBox with an OK button unless replaced.
TMessageBoxFunc& MessageBoxFunc();

void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TMessageIcon icon);

// Runs an event handler's body; whatever it throws is shown to the user instead of escaping
// the event loop.
template <typename F> void Guarded(QWidget* owner, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ShowMessage(owner, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()),
                    TMessageIcon::Error);
    } catch (...) {
        ShowMessage(owner, QStringLiteral("Ошибка"), QStringLiteral("Неизвестная ошибка"),
                    TMessageIcon::Error);
    }
}

// The save dialog: owner, caption, proposed name, filter; an empty name when cancelled.
using TSaveFileFunc = std::function<QString(QWidget* owner, const QString& caption,
                                            const QString& name, const QString& filter)>;

// The function in use; QFileDialog::getSaveFileName unless replaced.
TSaveFileFunc& SaveFileFunc();

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& name,
                        const QString& filter);

} // namespace mathpic::controls