#pragma once
// What the table dialogs ("单个增加", "批量增加") share.

class QComboBox;
class QWidget;

namespace fd {
class Session;
}

namespace fd::basedata {

// The area chooser (ComboBox1) filled with the venue's areas.
QComboBox* areaChoice(Session& session, QWidget* parent);

} // namespace fd::basedata
