#pragma once
// Every message box of the programs goes through one function, which tests replace.
#include <QString>
#include <functional>

class QWidget;

namespace controls {

enum class TMessageIcon { Information, Warning, Error };

using TMessageBoxFunc =
    std::function<void(QWidget* owner, const QString& caption, const QString& text, TMessageIcon)>;

// The function in use; a modal QMessageBox with an OK button unless replaced.
TMessageBoxFunc& MessageBoxFunc();

void ShowMessage(QWidget* owner, const QString& caption, const QString& text, TMessageIcon icon);

} // namespace controls
