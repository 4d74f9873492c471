#pragma once
// Spreadsheet files for imports and exports: .xlsx written with libxlsxwriter,
// .xlsx read with libzip and an XML reader (first sheet only), .csv both ways.
// No spreadsheet application is involved; every cell read comes back as text,
// so the caller parses numbers with its own rules (the money parser, say).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace fd::sheet {

// A file that cannot be read or written; the text is for the operator.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

using Rows = std::vector<QStringList>;

// Reads the rows of a .xlsx (its first sheet) or .csv file, chosen by the
// file's extension. A .csv is taken as UTF-8 (with or without a byte-order
// mark) when it is valid UTF-8, else as GBK. Cells missing inside a row come
// back empty; trailing empty rows are dropped. Numbers stored by a spreadsheet
// come back in their shortest form ("12.5", "13812345678").
Rows read(const QString& path);

// Writes one sheet: a header row, then the rows. A cell holding Money or a
// number is written as a number, anything else as text; a null cell stays blank.
// .xlsx by default; a path ending in .csv writes GBK text with quoting, a text
// cell a spreadsheet would run as a formula (=, +, -, @, tab, CR first) behind a
// ', and refuses (SheetError naming the row, no file written) text GBK cannot hold.
void write(const QString& path, const QString& sheetName, const QStringList& header,
           const std::vector<QVariantList>& rows);

// The text parser of .csv, exposed for its tests: RFC 4180 quoting, "," or
// CR/LF/CRLF separators.
Rows parseCsv(const QString& text);

} // namespace fd::sheet
