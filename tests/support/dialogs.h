#pragma once
// Replaces the programs' message box and save dialog for the life of the object: messages are
// recorded, and the save dialog records what it was asked and answers Answer.
#include "controls/message_box.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct TMessage {
    QWidget* Owner;
    QString Caption;
    QString Text;
    mathpic::controls::TMessageIcon Icon;
};

class TDialogs {
  public:
    TDialogs()
        : FBox(mathpic::controls::MessageBoxFunc()), FSave(mathpic::controls::SaveFileFunc()) {
        mathpic::controls::MessageBoxFunc() = [this](QWidget* owner, const QString& caption,
                                                     const QString& text,
                                                     mathpic::controls::TMessageIcon icon) {
            Messages.push_back({owner, caption, text, icon});
        };
        mathpic::controls::SaveFileFunc() = [this](QWidget* owner, const QString&, const QString&,
                                                   const QString& filter) {
            Owners.push_back(owner);
            Filters.push_back(filter);
            return Answer;
        };
    }
    ~TDialogs() {
        mathpic::controls::MessageBoxFunc() = FBox;
        mathpic::controls::SaveFileFunc() = FSave;
    }
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;

    QString Answer;
    std::vector<TMessage> Messages;
    std::vector<QWidget*> Owners; // one per time the save dialog was asked
    QStringList Filters;

  private:
    mathpic::controls::TMessageBoxFunc FBox;
    mathpic::controls::TSaveFileFunc FSave;
};

} // namespace testing_support
