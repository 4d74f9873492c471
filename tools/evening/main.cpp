// evening [--minutes N] [--pace P]: a busy evening on one venue server, with faults,
// then the books checked (see driver.cpp). The same program plays the workstations
// ("station") and the counter's handheld host ("host") in processes of their own.
#include "actors.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.value(1) == u"station")
        return evening::station(args);
    if (args.value(1) == u"host")
        return evening::host(args);
    return evening::drive(args);
}
