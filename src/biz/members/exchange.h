#pragma once
// Customers to and from spreadsheet files: the import of a filled-in template
// (.xlsx, first sheet, or .csv in UTF-8 or GBK) and the export of the whole
// customer table (.xlsx), which the import reads back.
#include "customers.h"

#include <QString>
#include <QStringList>

namespace fd::members {

// The template's columns, in the order the import reads them (row 1 holds
// these titles; data from row 2 on).
QStringList importColumns();

// Writes the template: the titles and one example row.
void writeTemplate(const QString& path);

struct Imported {
    int count = 0;          // customers added
    QStringList skipped;    // card numbers that already existed, in file order
};

// Reads rows 2, 3, ... up to the first whose 联系地址 (column 5) is empty, checks
// every row first, then adds them all in one transaction, or none. 姓名 and
// 客户姓名 both take column 1. A row whose card number is already held (in the
// table, or by an earlier row of the file) is skipped and listed.
Result<Imported> importCustomers(Session& s, const QString& path);

// Writes every customer: the template's columns first, then the table's other
// columns. A file that cannot be written is refused with the reason.
Result<void> exportCustomers(Session& s, const QString& path);

// Texts.
inline constexpr char16_t TemplateFile[] = u"客户模板.xlsx";

} // namespace fd::members
