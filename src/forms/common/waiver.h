#pragma once
// The "挂单" (on credit) and "免单" (free) boxes of the bill windows: they
// exclude each other, and ticking one needs its right of group 2.
#include <QString>
#include <functional>

class QCheckBox;
class QWidget;

namespace fd {

class Session;
class Tguadan_mima;

enum class Waiver {
    Unticked, // the box was unticked
    Refused,  // the right was not granted or `allowed` said no: unticked again
    Ticked,   // ticked and kept; the other box unticked
};

// After a click on `box`: what became of it. `allowed` (when given) is asked
// once the right is granted and says what is wrong itself. When the box stays
// ticked, `administratorPassword` is the password that granted the right (the
// step checks it again), or empty when the operator holds it.
Waiver tickWaiver(QWidget* parent, const Session& session, Tguadan_mima* prompt, QCheckBox* box, QCheckBox* other,
                  int right, QString& administratorPassword, const std::function<bool()>& allowed = {});

} // namespace fd
