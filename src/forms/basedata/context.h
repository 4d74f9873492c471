#pragma once
// What the base-data windows need from the run.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace fd {

class Db;

struct BaseDataContext {
    Db& db;
    QString venueType;               // 公司类型
    QString ingredientSoldOutMethod; // 配料估清方法
    std::function<QDateTime()> now;
    QStringList printers; // the installed printers
};

} // namespace fd
