/*
 * Checks the shared window helpers against plain Qt widgets. These cover header clicks that cycle
 * a column's sort, dialogs capped in size and centred on the main window, and grids fitted so that
 * money columns show whole. They also cover a read-only look that tracks the box, confirmation
 * boxes with the right default button, and a pick-list delegate whose popup is as wide as its
 * longest entry. Modal boxes are answered from a zero-delay timer, which fires inside the box's
 * own event loop.
 */
#include "forms/common/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Reads column c of every row as text, in the model's current row order, so through a proxy it
// gives the sorted order.
QStringList column(const QAbstractItemModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

// Column 0 holds b, c, a; column 2 holds the same names reversed; column 1 is passed to
// GridColumnSort as not sortable, and column 2's title contains a semicolon.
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

    // The signal is emitted directly, so no mouse or screen geometry is involved.
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::Ascending);
    EXPECT_EQ(column(proxy, 0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::Descending);
    EXPECT_EQ(column(proxy, 0), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(sort.state(0), S::None);
    // Back to None restores the source order b, c, a, not merely an unsorted view of the last
    // sort.
    EXPECT_EQ(column(proxy, 0), names);

    // A calculated column and a name with ";" are not sorted.
    emit view.horizontalHeader()->sectionClicked(1);
    emit view.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(sort.state(1), S::None);
    EXPECT_EQ(sort.state(2), S::None);
    // Clicks on the excluded column and the semicolon column leave both at None and the rows in
    // source order.
    EXPECT_EQ(column(proxy, 0), names);
}

TEST(DialogFit, NeverLargerThanTheSmallestScreenAndCentredOnTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 1366, 768);
    main.show();
    // Applies to dialogs parented to main that are shown after this call.
    fd::ui::fitDialogsTo(&main);
    // Width and height are capped independently: 2000 by 500 keeps its height of 500 and only
    // loses width, down to 1366.
    const struct { QSize asked; QSize shown; } cases[] = {
        {{400, 300}, {400, 300}},
        {{1600, 1000}, {1366, 768}},
        {{2000, 500}, {1366, 500}},
    };
    for (const auto& c : cases) {
        QDialog d(&main);
        d.resize(c.asked);
        d.show();
        EXPECT_EQ(d.size(), c.shown) << c.asked.width() << "x" << c.asked.height();
        EXPECT_LE(std::abs(d.frameGeometry().center().x() - main.frameGeometry().center().x()), 8); // within the frame margins
        EXPECT_LE(std::abs(d.frameGeometry().center().y() - main.frameGeometry().center().y()), 8);
        d.hide();
    }
}

// Twelve rows with a very long first column and four money columns; after fitGrid, the money
// columns must show their text whole, with no horizontal scrolling.
TEST(GridFit, MoneyColumnsFitAndEightRowsShow)
{
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* grid = new QTableView(&d);
    layout->addWidget(grid);
    QStandardItemModel model(12, 5);
    model.setHorizontalHeaderLabels({QStringLiteral("消费项目"), QStringLiteral("单价"), QStringLiteral("消费数量"),
                                     QStringLiteral("金额"), QStringLiteral("提成")});
    for (int r = 0; r < 12; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("一道名字很长很长很长很长很长很长很长很长很长的菜")));
        for (int c = 1; c < 5; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("123,456,789.1234")));
    }
    grid->setModel(&model);
    fd::ui::fitGrid(grid, 0);
    // The small height lets the layout shrink the dialog to its minimum, which fitGrid must keep
    // tall enough to show eight rows.
    d.resize(700, 10); // the height as small as the layout lets it be
    d.show();
    EXPECT_GE(grid->viewport()->height(), 8 * grid->verticalHeader()->defaultSectionSize());
    for (int c = 1; c < 5; ++c)
        EXPECT_GT(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(QStringLiteral("123,456,789.1234"))) << c;
    // A maximum of 0 means the columns fit the width, so the long first column gives way rather
    // than the money columns.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST(ReadOnlyLook, FollowsTheBoxAsItChanges)
{
    QDialog d;
    auto* box = new QLineEdit(&d);
    box->setReadOnly(true);
    fd::ui::showReadOnly(&d);
    // Read-only boxes take the window colour as their base, so a matching pair of colours shows
    // the read-only look.
    auto looksReadOnly = [&] { return box->palette().color(QPalette::Base) == box->palette().color(QPalette::Window); };
    EXPECT_TRUE(looksReadOnly());
    // Read-only is toggled after showReadOnly is called, so the look must follow each later
    // change, not just the state at the time of the call.
    box->setReadOnly(false);
    EXPECT_FALSE(looksReadOnly());
    box->setReadOnly(true);
    EXPECT_TRUE(looksReadOnly());
}

// The question box up now, if any.
QMessageBox* shownBox()
{
    // Returns the first visible message box among the top-level widgets, or null when none is up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            return b;
    return nullptr;
}

// A confirmation of what the operator just asked for goes on with Enter; any
// other (a deletion) keeps things as they are. Esc never goes on.
TEST(Confirmations, EnterTakesTheActionOnlyWhereItWasJustAskedFor)
{
    using Ask = bool (*)(QWidget*, const QString&, bool);
    // okCancel picks Ok/Cancel buttons, or else Yes/No. preset is the default button expected, and
    // answer is the return value expected after the key press.
    const struct {
        Ask ask;
        bool okCancel;
        int key;
        QMessageBox::StandardButton preset;
        bool answer;
    } cases[] = {
        {fd::ui::confirmAction, true, Qt::Key_Return, QMessageBox::Ok, true},
        {fd::ui::confirmAction, false, Qt::Key_Return, QMessageBox::Yes, true},
        {fd::ui::confirmAction, true, Qt::Key_Escape, QMessageBox::Ok, false},
        {fd::ui::confirm, true, Qt::Key_Return, QMessageBox::Cancel, false},
        {fd::ui::confirm, false, Qt::Key_Return, QMessageBox::No, false},
    };
    // A window whose notices have no answerer: the real box.
    QWidget owner;
    // The notices have no answerer set, so the helpers fall back to a real QMessageBox, which the
    // timer below can find.
    fd::ui::belongsTo(&owner, std::make_shared<fd::Notices>());
    for (const auto& c : cases) {
        QMessageBox::StandardButton preset = QMessageBox::NoButton;
        const int key = c.key;
        // The timer runs inside the box's modal loop. It records the default button, then presses
        // the key that closes the box; an ASSERT here returns only from the lambda.
        QTimer::singleShot(0, [&preset, key] {
            QMessageBox* box = shownBox();
            ASSERT_NE(box, nullptr);
            preset = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key(key));
        });
        EXPECT_EQ(c.ask(&owner, QStringLiteral("确实要收款吗？"), c.okCancel), c.answer);
        EXPECT_EQ(preset, c.preset);
    }
}

// A pick list in a narrow grid cell still shows its entries whole.
TEST(ChoiceList, AsWideAsItsLongestEntry)
{
    const QStringList tastes{QStringLiteral("微辣"), QStringLiteral("少盐少油不要香菜多放葱花")};
    QStandardItemModel model(1, 2);
    QTableView view;
    view.setModel(&model);
    // The delegate keeps a pointer to tastes, which must outlive the view.
    view.setItemDelegateForColumn(1, new fd::ui::ChoiceDelegate(&tastes, &view));
    // At 40 pixels the cell is far narrower than the longer entry, so the popup has to widen
    // beyond its cell.
    view.setColumnWidth(1, 40);
    view.resize(300, 200);
    view.show();
    // Opening the editor creates the combo as a child of the view, which findChild then picks up.
    view.edit(model.index(0, 1));
    auto* combo = view.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    for (int r = 0; r < combo->count(); ++r) {
        const QModelIndex i = list->model()->index(r, 0);
        // The popup's viewport must be at least as wide as each entry's size hint, so no entry is
        // cut off.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(i).width())
            << combo->itemText(r).toStdString();
    }
    combo->hidePopup();
}

} // namespace
