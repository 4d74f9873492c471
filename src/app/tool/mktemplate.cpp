// Writes the customer import template shipped beside the program.
#include "biz/members/exchange.h"
#include "common/sheet.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output file, is required; otherwise the usage line is printed and
    // the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fd_mktemplate <file.xlsx>\n");
        return 2;
    }
    try {
        fd::members::writeTemplate(QString::fromLocal8Bit(argv[1]));
    } catch (const fd::sheet::SheetError& e) {
        // A sheet failure prints its text and exits with 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
