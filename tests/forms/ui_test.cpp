#include "forms/common/ui.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QStringList column(const QAbstractItemModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

TEST(GridColumnSort, TitleClicksCycleNoneAscendingDescendingNone)
{
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("金额"), QStringLiteral("a;b")});
    const QStringList names = {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")};
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(names[r]));
        model.setItem(r, 1, new QStandardItem(QString::number(r)));
        model.setItem(r, 2, new QStandardItem(names[2 - r]));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setModel(&proxy);
    fd::ui::GridColumnSort sort(&view, &proxy, {1});
    using S = fd::ui::GridColumnSort::State;

    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::Ascending);
    EXPECT_EQ(column(proxy, 0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::Descending);
    EXPECT_EQ(column(proxy, 0), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::None);
    EXPECT_EQ(column(proxy, 0), names);

    // A calculated column and a name with ";" are not sorted.
    emit view.horizontalHeader()->sectionClicked(1);
    emit view.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(sort.state(1), S::None);
    EXPECT_EQ(sort.state(2), S::None);
    EXPECT_EQ(column(proxy, 0), names);
}

} // namespace
