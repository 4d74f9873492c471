#pragma once
// Tables as text, to show that a refused step left the database as it was.
#include "data/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <initializer_list>

namespace fdtest {

// Every row of each table as its cells joined, sorted, under the table's name.
inline QStringList dumpTables(fd::Db& db, std::initializer_list<const char16_t*> tables)
{
    QStringList out;
    for (const char16_t* table : tables) {
        fd::Sql s(db, QStringLiteral("select * from ") + QString::fromUtf16(table));
        s.exec();
        QStringList rows;
        while (s.next()) {
            QStringList cells;
            for (int i = 0; i < s.query().record().count(); ++i)
                cells << s.value(i).toString();
            rows << cells.join(u'|');
        }
        rows.sort();
        out << QString::fromUtf16(table) << rows;
    }
    return out;
}

} // namespace fdtest
