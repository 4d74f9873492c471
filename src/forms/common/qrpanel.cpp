/*
 * Adds a QR image label that takes the layout's spare room through stretch 1, with a read-only
 * address edit below it. Both are returned so the caller can fill them.
 */
#include "qrpanel.h"
#include "ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace fd::ui {

QrPanel qrPanel(QWidget* parent, QBoxLayout* layout, const char* imageName, const char* addressName, int side)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(imageName));
    image->setMinimumSize(side, side);
    image->setAlignment(Qt::AlignCenter);
    image->setWordWrap(true);
    layout->addWidget(image, 1);
    QLineEdit* address = edit(parent, addressName);
    address->setReadOnly(true);
    layout->addWidget(address);
    return {image, address};
}

} // namespace fd::ui
