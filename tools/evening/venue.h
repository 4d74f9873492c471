#pragma once
// The venue of the busy evening and what its processes share: the menu, the
// tables, the cards, the kitchen stations, and how a process reaches the server.
#include "common/money.h"
#include "data/database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace evening {

inline QString s(const char16_t* text) { return QString::fromUtf16(text); }

struct Dish {
    const char16_t* code;
    const char16_t* name;
    const char16_t* category;
    int price;
};

// Two dishes on each of the five kitchen stations (the categories' kitchen printers).
inline const std::vector<Dish>& menu()
{
    static const std::vector<Dish> dishes = {
        {u"101", u"水煮鱼", u"热菜", 58},   {u"102", u"宫保鸡丁", u"热菜", 28}, {u"201", u"拍黄瓜", u"凉菜", 12},
        {u"202", u"凉拌木耳", u"凉菜", 14}, {u"301", u"小笼包", u"面点", 18},   {u"302", u"葱油饼", u"面点", 10},
        {u"401", u"青岛啤酒", u"酒水", 8},  {u"402", u"鲜榨果汁", u"酒水", 15}, {u"501", u"清蒸鲈鱼", u"海鲜", 88},
        {u"502", u"椒盐虾", u"海鲜", 68},
    };
    return dishes;
}

// category -> station (kitchen printer).
inline const std::vector<std::pair<QString, QString>>& stations()
{
    static const std::vector<std::pair<QString, QString>> list = {
        {s(u"热菜"), s(u"热菜档")}, {s(u"凉菜"), s(u"凉菜档")}, {s(u"面点"), s(u"面点档")},
        {s(u"酒水"), s(u"吧台")},   {s(u"海鲜"), s(u"海鲜档")},
    };
    return list;
}
// The printers a workstation has: the receipt printer and every station; the
// last station's printer is out of paper all evening.
QStringList installedPrinters();
QString failingPrinter();

constexpr int Workstations = 4;
constexpr int TablesPerStation = 12; // S101..S112, S201.., own tables of each workstation
constexpr int Terminals = 20;        // handheld terminals 1..20, each on its table H01..H20
constexpr int Cards = 8;             // 9001..9008
inline const fd::Money StartStock = fd::Money::fromInt(100000);
inline const fd::Money StartBalance = fd::Money::fromInt(100000);

QString ownTable(int station, int i);  // "S" station, two digits
QString handheldTable(int terminal);   // "H" two digits
QString cardNo(int i);                 // 9001..

// The operator the terminals log in as.
inline constexpr char16_t Waiter[] = u"001";
inline constexpr char16_t WaiterSecret[] = u"secret";

// The venue: schema, menu with counted stock, tables, cards, the waiter.
void fillVenue(fd::Db& db);

// The server connection named by FD_EVENING_DB (libpq keywords).
std::unique_ptr<fd::Db> connect();

} // namespace evening
