#pragma once
// The evening's processes besides the driver (see actors.cpp).
#include <QStringList>

namespace evening {

int station(const QStringList& args);
int host(const QStringList& args);
int drive(const QStringList& args);

} // namespace evening
