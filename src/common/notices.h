#pragma once
// Where a run's message boxes go: the caption they carry, who answers them in
// place of the real box (a test's recorder) and where a database failure's own
// text is kept. The session owns one; its windows find it from themselves.
#include <QString>
#include <functional>

namespace fd {

enum class MessageKind { Information, Error, Confirm };

struct Notices {
    // Sees every message and answers confirmations (true = Yes/OK) in place of
    // the boxes; unset, the boxes are shown.
    std::function<bool(MessageKind kind, const QString& caption, const QString& text)> answer;
    // The caption of every box: the system's title once an operator's venue is
    // known. Empty: the application's name.
    QString caption;
    // The engine's text of a database failure (the application dates it by the
    // session's clock and keeps it in bug.txt). Unset, the text is only shown
    // when it is in the system's words.
    std::function<void(const QString& text)> errorLog;
};

} // namespace fd
