#pragma once
// Thermal receipt and kitchen printers that take ESC/POS commands directly: any
// document rendered as the printer's own bytes (text in its Chinese mode,
// GB18030), and read back again for the fake printer and the tests. Pure: a
// document goes in, bytes come out.
#include "document.h"

#include <QByteArray>
#include <QStringList>

namespace fd::print {

// Half-width columns of a line: 32 on 58 mm paper, 48 on 76/80 mm (wider
// layouts print on the 80 mm roll too). A Chinese character takes two.
int escposColumns(const Document& doc);

struct EscposOptions {
    int copies = 1;      // each copy a ticket of its own, cut off
    bool cut = true;     // feed and partial cut after each copy
    bool drawer = false; // kick the cash drawer once, before the first copy
};

// The document as the printer's bytes: initialise, Chinese mode, the rows as
// text lines (cells side by side by their weights, long text wrapped in its
// cell), bold where the row is bold, double size where the row's font is larger
// than the document's, a rule as dashes, a gap as fed lines.
QByteArray renderEscpos(const Document& doc, const EscposOptions& options = {});

// Initialise and one pulse on the drawer pin: opens the cash drawer wired to
// the printer.
QByteArray escposDrawerKick();

// What a stream of ESC/POS bytes prints, as far as this renderer writes it: the
// text lines (trailing blanks removed), and how many cuts and drawer pulses.
struct EscposReading {
    QStringList lines;
    int cuts = 0;
    int drawerKicks = 0;
    int boldLines = 0;
    int doubleLines = 0;
};
EscposReading readEscpos(const QByteArray& bytes);

} // namespace fd::print
