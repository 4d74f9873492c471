/*
 * Settles a click on one of two mutually exclusive waiver boxes: a tick stands only once the
 * group-2 right is granted and `allowed` agrees, and it then clears the other box.
 */
#include "waiver.h"
#include "tguadan_mima.h"
#include "biz/session.h"

#include <QCheckBox>

namespace fd {

Waiver tickWaiver(QWidget* parent, const Session& session, Tguadan_mima* prompt, QCheckBox* box, QCheckBox* other,
                  int right, QString& administratorPassword, const std::function<bool()>& allowed)
{
    if (!box->isChecked())
        return Waiver::Unticked;
    if (!grantRight(parent, session, prompt, 2, right) || (allowed && !allowed())) {
        box->setChecked(false);
        return Waiver::Refused;
    }
    other->setChecked(false);
    // A null prompt also gives an empty password.
    administratorPassword = session.hasRight(2, right) || !prompt ? QString() : prompt->password();
    return Waiver::Ticked;
}

} // namespace fd
