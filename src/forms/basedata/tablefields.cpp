/*
 * Builds the shared area chooser, named ComboBox1 and filled with areaNames for the session.
 */
#include "tablefields.h"
#include "biz/basedata/places.h"

#include <QComboBox>

namespace fd::basedata {

QComboBox* areaChoice(Session& session, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("ComboBox1"));
    c->addItems(areaNames(session));
    return c;
}

} // namespace fd::basedata
