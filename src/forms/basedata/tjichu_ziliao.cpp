/*
 * Builds the basic-data settings dialog as a tab widget of eight pages. Each page comes from its
 * own build function, its grids are filled by a matching reload function from the basedata layer,
 * and its buttons write changes back through the Session. The category and card-type pages share
 * RecordEditor, a small state machine over 添加/编辑/删除 that calls hooks to show, clear, save, remove
 * and lock fields. Settings pages store one-value switches through setSwitch, which reports
 * failures and emits switchesChanged; other changes go out as tablesChanged, venueDetailsChanged
 * and designRequested. Every build function must run before adaptToVenueType, and every close
 * attempt passes through readyToClose, which may hold the window open once.
 */
#include "tjichu_ziliao.h"
#include "biz/basedata/items.h"
#include "biz/basedata/places.h"
#include "biz/basedata/switches.h"
#include "biz/basedata/venue.h"
#include "biz/printing/printing.h"
#include "common/settings.h"
#include "common/sheet.h"
#include "print/printer.h"
#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/common/grid.h"
#include "tbaofang_add.h"
#include "tfcaipin_guqing.h"
#include "tfquanpin_guqing.h"
#include "tfticheng_shezhi.h"
#include "tshoupai_piliang.h"
#include "tfjishi_add.h"
#include "tfshangpin_add.h"
#include "tshoupai_add.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <array>

namespace fd {

namespace bd = basedata;
namespace g = ui::gridutil;

using ui::s;

namespace {

// Packs the widgets left to right. The trailing stretch takes the spare width, so the widgets stay
// together on the left instead of spreading across the row.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets)
        l->addWidget(w);
    l->addStretch();
    return l;
}

// Creates a combo with a fixed object name and its starting items. Callers may make it editable or
// add more items afterwards.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// A page of the record-editor pattern: the grid, the form of its fields and
// the "添加", "编辑", "删除" buttons; selecting a row shows it in the fields.
RecordEditor* recordPage(QWidget* page, QTableWidget* grid, std::initializer_list<std::pair<QString, QWidget*>> fields,
                         const std::array<const char*, 3>& buttonNames, const RecordEditor::Hooks& hooks, QObject* owner)
{
    // Captions start in the browsing state. RecordEditor::set swaps them to 保存/取消 while a record
    // is being added or edited.
    auto* add = ui::button(page, buttonNames[0], s(u"添加"));
    auto* edit = ui::button(page, buttonNames[1], s(u"编辑"));
    auto* remove = ui::button(page, buttonNames[2], s(u"删除"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    auto* form = new QFormLayout;
    for (const auto& [caption, field] : fields)
        form->addRow(caption, field);
    layout->addLayout(form);
    layout->addLayout(row({add, edit, remove}));
    auto* editor = new RecordEditor(add, edit, remove, hooks, owner);
    // Every selection change in the grid refreshes the fields through showCurrent. The hooks in
    // this file disable the grid while editing, so the record being edited cannot change under the
    // user.
    QObject::connect(grid, &QTableWidget::itemSelectionChanged, owner, hooks.showCurrent);
    return editor;
}

} // namespace

// ---- the record-editor pattern ----

RecordEditor::RecordEditor(QPushButton* add, QPushButton* edit, QPushButton* remove, Hooks hooks, QObject* parent)
    : QObject(parent), add_(add), edit_(edit), remove_(remove), hooks_(std::move(hooks))
{
    // In browsing, 添加 starts a new record: the state changes first, which enables the fields, and
    // then clearFields empties them. In any other state the same button means 保存. save is told
    // whether the record is new, and the editor returns to browsing only when save reports
    // success, so a refused save keeps the user's input for correction.
    connect(add_, &QPushButton::clicked, this, [this] {
        if (state_ == State::Browsing) {
            set(State::Adding);
            hooks_.clearFields();
        } else if (hooks_.save(state_ == State::Adding)) {
            set(State::Browsing);
        }
    });
    // 编辑 toggles. From browsing it unlocks the fields for the shown record. While adding or
    // editing it acts as 取消: the fields are locked and the selected row is shown again, which
    // drops the typed values.
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (state_ == State::Browsing) {
            set(State::Editing);
        } else {
            set(State::Browsing);
            hooks_.showCurrent();
        }
    });
    // Deleting needs the browsing state and the user's confirmation; set also disables this button
    // outside browsing. The confirmation is shown over the add button's window, and the result of
    // remove is not used.
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (state_ == State::Browsing && ui::confirm(add_->window(), s(u"是否删除选中文档?")))
            hooks_.remove();
    });
    set(State::Browsing);
}

// Returns to browsing without saving and without showing the current row again.
void RecordEditor::browse() { set(State::Browsing); }

// This is the only place the state changes, so the button captions, the remove button and the
// field locking always match state_.
void RecordEditor::set(State st)
{
    state_ = st;
    add_->setText(st == State::Browsing ? s(u"添加") : s(u"保存"));
    edit_->setText(st == State::Browsing ? s(u"编辑") : s(u"取消"));
    remove_->setEnabled(st == State::Browsing);
    hooks_.setFieldsEnabled(st != State::Browsing);
}

// ---- the window ----

Tjichu_ziliao::Tjichu_ziliao(Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tjichu_ziliao"));
    setWindowTitle(s(u"基础资料设置"));
    resize(980, 640);
    // Tab indexes follow this add order, from 0 for categories to 7 for other settings.
    // currentChanged and adaptToVenueType address tabs by these numbers, so inserting a tab here
    // shifts them.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildCategories(), s(u"商品类别设置"));
    PageControl1->addTab(buildItems(), s(u"商品名称设置"));
    PageControl1->addTab(buildPlaces(), s(u"手牌及区域设置"));
    PageControl1->addTab(buildCardTypes(), s(u"会员卡类型"));
    PageControl1->addTab(buildReports(), s(u"报表设置"));
    PageControl1->addTab(buildRates(), s(u"计时设置"));
    PageControl1->addTab(buildKitchen(), s(u"外卖、后厨设置"));
    PageControl1->addTab(buildOther(), s(u"其他设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Each page is reloaded when it is entered, so it shows current data. Tabs 0, 4, 6 and 7
    // (categories, reports, kitchen, other) are not refreshed here.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        ui::guarded(this, [&] {
            switch (page) {
            case 1: reloadItems(); break;
            case 2: reloadPlaces(); break;
            case 3: reloadCardTypes(); break;
            case 5: reloadRates(); break;
            default: break;
            }
        });
    });
    // Must run after every build function, because it reaches takeoutGroup_, DBGrid3 and
    // hotelName_, which belong to three different pages.
    adaptToVenueType();
    ui::guarded(this, [&] {
        // Categories load before items because reloadCategories refills ComboBox1, and reloadItems
        // reads that combo's index as its category filter.
        reloadCategories();
        reloadItems();
    });
}

Tjichu_ziliao::~Tjichu_ziliao() = default;

void Tjichu_ziliao::adaptToVenueType()
{
    // The venue type word decides what is shown. Tab 6 appears only for 餐饮. 茶楼, 足疗城 and 洗浴 rename
    // the item pages and hide the takeout group. Any other word keeps the default captions.
    const QString type = session_.venueTypeWord();
    PageControl1->setTabVisible(6, type == u"餐饮");
    if (type == u"茶楼") {
        PageControl1->setTabText(0, s(u"茶品类别设置"));
        PageControl1->setTabText(1, s(u"茶品名称设置"));
        takeoutGroup_->setVisible(false);
    } else if (type == u"足疗城" || type == u"洗浴") {
        PageControl1->setTabText(0, s(u"服务类别设置"));
        PageControl1->setTabText(1, s(u"服务名称设置"));
        PageControl1->setTabText(2, s(u"手牌及类型设置"));
        takeoutGroup_->setVisible(false);
    }
    // The area grid's 收取浴资 column is shown only for 洗浴.
    DBGrid3->setColumnHidden(2, type != u"洗浴");
    // When the receipt header is locked in the session settings, the hotel name field is disabled
    // and its tooltip explains how to unlock it. Otherwise the tooltip is cleared.
    const bool locked = session_.sz.receiptHeaderLock == ReceiptHeaderLock::Locked;
    hotelName_->setEnabled(!locked);
    hotelName_->setToolTip(locked ? s(u"酒店名称已锁定：sz.ini 中 [小票内容] 类型=开锁 后可以修改") : QString());
}

// ---- categories ----

QWidget* Tjichu_ziliao::buildCategories()
{
    auto* page = new QWidget;
    DBGrid1 = g::makeGrid(page, "DBGrid1", {s(u"类别"), s(u"是否参与打折"), s(u"后厨打印机"), s(u"是否需要服务生")});
    catName_ = ui::edit(page, "catName");
    catDiscount_ = combo(page, "catDiscount", {s(u"是"), s(u"否")});
    // Editable: a network ESC/POS printer is typed in as "escpos://address".
    catPrinter_ = combo(page, "catPrinter", QStringList{QString()} + print::printerChoices(session_.printers()));
    catPrinter_->setEditable(true);
    // The empty first entry of the printer and waiter lists is what clearFields selects with index
    // 0 for a new category.
    catWaiter_ = combo(page, "catWaiter", {QString(), s(u"不需要"), s(u"需要")});

    RecordEditor::Hooks hooks;
    // Copies the four columns of the selected row into the fields. On a non-editable combo,
    // setCurrentText only selects a matching entry, so a value missing from the list leaves the
    // previous selection in place.
    hooks.showCurrent = [this] {
        catName_->setText(g::currentText(DBGrid1, 0));
        catDiscount_->setCurrentText(g::currentText(DBGrid1, 1));
        catPrinter_->setCurrentText(g::currentText(DBGrid1, 2));
        catWaiter_->setCurrentText(g::currentText(DBGrid1, 3));
    };
    // Defaults for a new category: discount 是, no printer and an empty waiter choice. Focus moves
    // to the name field.
    hooks.clearFields = [this] {
        catName_->clear();
        catDiscount_->setCurrentText(s(u"是"));
        catPrinter_->setCurrentIndex(0);
        catWaiter_->setCurrentIndex(0);
        catName_->setFocus();
    };
    hooks.save = [this](bool adding) {
        // When adding, original is empty. When editing, it holds the selected row's name, so
        // saveCategory receives both the old and the new name and a rename can be handled.
        const QString original = adding ? QString() : g::currentText(DBGrid1, 0);
        const bd::Category c{catName_->text().trimmed(), catDiscount_->currentText(), catPrinter_->currentText(),
                             catWaiter_->currentText()};
        return applied([&] { return bd::saveCategory(session_, original, c); },
                       [&] {
                           reloadCategories();
                           // The reload rebuilds the grid, so the saved category is selected again
                           // by its trimmed, possibly new, name.
                           g::selectText(DBGrid1, c.name);
                       });
    };
    hooks.remove = [this] {
        return applied([&] { return bd::deleteCategory(session_, g::currentText(DBGrid1, 0)); },
                       [&] { reloadCategories(); });
    };
    // Locks or unlocks the fields and does the opposite to the grid. The name field stays locked
    // for the reserved ingredient category even while editing, based on the name shown when this
    // runs.
    hooks.setFieldsEnabled = [this](bool on) {
        // The ingredient category keeps its name.
        catName_->setEnabled(on && catName_->text() != bd::IngredientCategory);
        catDiscount_->setEnabled(on);
        catPrinter_->setEnabled(on);
        catWaiter_->setEnabled(on);
        DBGrid1->setEnabled(!on);
    };
    catEditor_ = recordPage(page, DBGrid1,
                            {{s(u"类别"), catName_},
                             {s(u"是否参与打折"), catDiscount_},
                             {s(u"后厨打印机"), catPrinter_},
                             {s(u"是否需要服务生"), catWaiter_}},
                            {"Button1", "Button2", "Button3"}, hooks, this);
    return page;
}

// Reports only a failed result; success is silent.
void Tjichu_ziliao::showRefusal(const Result<void>& done)
{
    if (!done)
        ui::showMessage(this, done.text());
}

// Runs step inside ui::guarded. A failed Result is shown and leaves done false. then runs only
// after success, and the return value is true only once that point is reached, which is how
// RecordEditor decides whether to leave the editing state.
bool Tjichu_ziliao::applied(const std::function<Result<void>()>& step, const std::function<void()>& then)
{
    bool done = false;
    ui::guarded(this, [&] {
        if (const Result<void> r = step(); !r) {
            ui::showMessage(this, r.text());
            return;
        }
        done = true;
        then();
    });
    return done;
}

void Tjichu_ziliao::reloadCategories()
{
    // Besides filling the grid, rebuilds the item page's category filter with 全部 at index 0, which
    // reloadItems treats as no filter. Clearing the combo also resets the user's chosen category
    // to 全部.
    std::vector<QStringList> rows;
    for (const auto& c : bd::categories(session_))
        rows.push_back({c.name, c.discount, c.kitchenPrinter, c.needsWaiter});
    g::fill(DBGrid1, rows);
    ComboBox1->clear();
    ComboBox1->addItem(s(u"全部"));
    ComboBox1->addItems(bd::categoryNames(session_));
}

// ---- items ----

QWidget* Tjichu_ziliao::buildItems()
{
    auto* page = new QWidget;
    // Holds only 全部 until reloadCategories adds the category names.
    ComboBox1 = combo(page, "ComboBox1", {s(u"全部")});
    Edit1 = ui::edit(page, "Edit1");
    Edit2 = ui::edit(page, "Edit2");
    DBGrid2 = g::makeGrid(page, "DBGrid2", bd::menuColumns());
    DBGrid2->setSortingEnabled(true);
    DBGrid2->setColumnHidden(12, true);
    const char* names[] = {"Button4", "Button5", "Button6", "Button7", "Button8", "Button9",
                           "Button10", "Button11", "Button12", "Button13"};
    const QString captions[] = {s(u"添加"),          s(u"编辑"),          s(u"删除"),
                                s(u"单品估清"),      s(u"全部估清"),      s(u"提成设置"),
                                s(u"清空所有菜品编号"), s(u"自动补充空菜品编号"), s(u"将菜单导出到excel"),
                                s(u"从EXCEL导入菜单")};
    // b[i] pairs names[i] with captions[i], and the handlers below refer to the buttons by these
    // indexes.
    QPushButton* b[10];
    for (int i = 0; i < 10; ++i)
        b[i] = ui::button(page, names[i], captions[i]);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({new QLabel(s(u"类别"), page), ComboBox1, new QLabel(s(u"拼音"), page), Edit1,
                           new QLabel(s(u"编号"), page), Edit2}));
    layout->addWidget(DBGrid2);
    layout->addLayout(row({b[0], b[1], b[2], b[3], b[4], b[5]}));
    layout->addLayout(row({b[6], b[7], b[8], b[9]}));

    // Shared by the filter signals below. Like every other reload in this file, it runs
    // reloadItems inside ui::guarded.
    auto reload = [this] { ui::guarded(this, [&] { reloadItems(); }); };
    connect(ComboBox1, &QComboBox::activated, this, reload);
    // The pinyin and code filters exclude each other: typing in one clears the other. That clear
    // emits the other box's textChanged, whose handler sees empty text, clears nothing and only
    // reloads, so the two handlers do not loop.
    connect(Edit1, &QLineEdit::textChanged, this, [this, reload] {
        if (!Edit1->text().isEmpty())
            Edit2->clear();
        reload();
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this, reload] {
        if (!Edit2->text().isEmpty())
            Edit1->clear();
        reload();
    });

    // A new item (id 0) starts in the selected category, or in none when 全部 is chosen. The grid is
    // reloaded however the dialog ended.
    connect(b[0], &QPushButton::clicked, this, [this] {
        const QString category = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
        TFshangpin_add editor(session_, 0, category, this);
        editor.exec();
        ui::guarded(this, [&] { reloadItems(); });
    });
    connect(b[1], &QPushButton::clicked, this, [this] {
        // An id of 0 is treated as no row selected.
        if (currentItemId() == 0)
            return;
        // checkEditable decides from the item name, before the editor opens.
        if (const Result<void> editable = bd::checkEditable(currentItemName()); !editable) {
            ui::showMessage(this, editable.text());
            return;
        }
        TFshangpin_add editor(session_, currentItemId(), {}, this);
        editor.exec();
        ui::guarded(this, [&] { reloadItems(); });
    });
    connect(b[2], &QPushButton::clicked, this, [this] {
        if (currentItemId() == 0)
            return;
        // The reserved room-charge item is refused before any confirmation is asked.
        if (currentItemName() == bd::RoomChargeItem) {
            ui::showMessage(this, s(u"[房间费]为保留关键字，不能删除"));
            return;
        }
        if (!ui::confirm(this, s(u"删除该商品后，对应的库存也将被清空，是否删除选中该商品?")))
            return;
        // The grid is reloaded even when deleteItem refuses, after its message is shown.
        ui::guarded(this, [&] {
            if (const Result<void> deleted = bd::deleteItem(session_, currentItemId()); !deleted)
                ui::showMessage(this, deleted.text());
            reloadItems();
        });
    });
    connect(b[3], &QPushButton::clicked, this, [this] {
        if (currentItemId() == 0)
            return;
        // Column 6 reading 是 marks an item whose stock is counted. Such items are refused here,
        // with a message sending the user to purchasing.
        if (g::currentText(DBGrid2, 6) == u"是") {
            ui::showMessage(this, s(u"计算库存的商品，请在商品采购里进行录入"));
            return;
        }
        TFcaipin_guqing dialog(session_, currentItemName(), this);
        dialog.exec();
        ui::guarded(this, [&] { reloadItems(); });
    });
    connect(b[4], &QPushButton::clicked, this, [this] {
        TFquanpin_guqing dialog(session_, this);
        dialog.exec();
        ui::guarded(this, [&] { reloadItems(); });
    });
    connect(b[5], &QPushButton::clicked, this, [this] {
        if (currentItemId() == 0)
            return;
        // Passes the item name and column 3 of the selected row. This dialog is not followed by a
        // reload.
        TFticheng_shezhi dialog(session_, currentItemName(), g::currentText(DBGrid2, 3), this);
        dialog.exec();
    });
    connect(b[6], &QPushButton::clicked, this, [this] {
        ui::guarded(this, [&] {
            // Runs without a confirmation step; the message and the reload follow the call.
            bd::clearItemCodes(session_);
            ui::showMessage(this, s(u"编号清空完毕"));
            reloadItems();
        });
    });
    connect(b[7], &QPushButton::clicked, this, [this] {
        ui::guarded(this, [&] {
            bd::numberEmptyItemCodes(session_);
            ui::showMessage(this, s(u"点菜宝菜品编号自动更新完毕"));
            reloadItems();
        });
    });
    connect(b[8], &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty path, and nothing is exported.
        const QString path = QFileDialog::getSaveFileName(this, s(u"菜单资料"), s(u"菜单资料.xlsx"),
                                                          s(u"EXCEL 文件 (*.xlsx);;CSV 文件 (*.csv)"));
        if (!path.isEmpty())
            exportMenu(path);
    });
    connect(b[9], &QPushButton::clicked, this, [this] {
        // Two notices, one on the expected column order and one on number formats, are shown
        // before the file choice.
        ui::showMessage(this, s(u"EXCEL文件的列顺序为：【项目名称,项目编号,项目类别,项目价格,项目描述,提成,参与库存计算,单位成本,"
                                u"项目拼音,库存数量,库存金额】"));
        ui::showMessage(this, s(u"再次提醒：1、项目项目为空，导入数据立即停止。2、价格、提成、成本请添数字或者为0，"
                                u"添其他字符会导致导入失败"));
        const QString path = QFileDialog::getOpenFileName(this, s(u"从EXCEL导入菜单"), QString(),
                                                          s(u"表格文件 (*.xlsx *.csv)"));
        if (!path.isEmpty())
            importMenu(path);
    });
    return page;
}

void Tjichu_ziliao::reloadItems()
{
    // The category filter applies only above index 0 (全部). Pinyin and code are trimmed before they
    // are used.
    bd::ItemFilter f;
    if (ComboBox1->currentIndex() > 0)
        f.category = ComboBox1->currentText();
    f.pinyin = Edit1->text().trimmed();
    f.code = Edit2->text().trimmed();
    const auto list = bd::items(session_, f);
    std::vector<QStringList> rows;
    // The keys come from the same list, in the same order, as the rows, so fill can attach item
    // i's id to row i. This pairing relies on menuRows yielding one row per item in list order.
    QList<qlonglong> keys;
    for (const QVariantList& r : bd::menuRows(list)) {
        QStringList texts;
        for (const QVariant& v : r)
            texts << v.toString();
        rows.push_back(texts);
    }
    for (const auto& i : list)
        keys << i.id;
    g::fill(DBGrid2, rows, keys);
}

// The id stored with the selected row. 0 is what the handlers treat as no selection.
qlonglong Tjichu_ziliao::currentItemId() const { return g::currentKey(DBGrid2); }

QString Tjichu_ziliao::currentItemName() const { return g::currentText(DBGrid2, 0); }

// Exports what the grid holds now, in its current filter and sort order, under the menuColumns
// header. Every column is included, hidden column 12 too, and every cell is taken as text.
void Tjichu_ziliao::exportMenu(const QString& path)
{
    std::vector<QVariantList> rows;
    for (int r = 0; r < DBGrid2->rowCount(); ++r) {
        QVariantList cells;
        for (int c = 0; c < DBGrid2->columnCount(); ++c)
            cells << DBGrid2->item(r, c)->text();
        rows.push_back(cells);
    }
    // Only sheet::SheetError is caught here; its text is shown instead of 导出完毕.
    try {
        sheet::write(path, s(u"菜单资料"), bd::menuColumns(), rows);
        ui::showMessage(this, s(u"导出完毕"));
    } catch (const sheet::SheetError& e) {
        ui::showMessage(this, e.text);
    }
}

void Tjichu_ziliao::importMenu(const QString& path)
{
    try {
        // The file is read before bd::importMenu is called, so a sheet that cannot be read never
        // reaches it. On success the message carries the returned count; for example, 12 gives
        // 导入完毕，共导入12个商品.
        const auto rows = sheet::read(path);
        ui::guarded(this, [&] {
            const auto out = bd::importMenu(session_, rows);
            ui::showMessage(this, out ? s(u"导入完毕，共导入%1个商品").arg(*out) : out.text());
            reloadItems();
        });
    } catch (const sheet::SheetError& e) {
        ui::showMessage(this, e.text);
    }
}

// ---- tables and areas ----

QWidget* Tjichu_ziliao::buildPlaces()
{
    auto* page = new QWidget;
    DBGrid3 = g::makeGrid(page, "DBGrid3", {s(u"包房类型"), s(u"计时标准"), s(u"收取浴资")});
    DBGrid4 = g::makeGrid(page, "DBGrid4", {s(u"手牌号"), s(u"包房区域"), s(u"名称"), s(u"使用状态")});
    const char* names[] = {"Button14", "Button15", "Button16", "Button17", "Button18", "Button19", "Button20"};
    const QString captions[] = {s(u"增加类型"), s(u"修改类型"), s(u"删除类型"), s(u"单个增加"),
                                s(u"批量增加"), s(u"修改餐台"), s(u"删除餐台")};
    QPushButton* b[7];
    for (int i = 0; i < 7; ++i)
        b[i] = ui::button(page, names[i], captions[i]);
    // The area grid on the left takes 2 parts of the width, and the table grid on the right takes
    // 3.
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid3);
    left->addLayout(row({b[0], b[1], b[2]}));
    auto* right = new QVBoxLayout;
    right->addWidget(DBGrid4);
    right->addLayout(row({b[3], b[4], b[5], b[6]}));
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    // Shared by 增加类型, which passes an empty original, and 修改类型, which passes the selected area
    // name. Only an accepted dialog reloads the grids and emits tablesChanged, so a cancel changes
    // nothing on screen.
    auto areaDialog = [this](const QString& original) {
        Tbaofang_add dialog(session_, original, this);
        if (dialog.exec() == QDialog::Accepted) {
            ui::guarded(this, [&] { reloadPlaces(); });
            emit tablesChanged();
        }
    };
    connect(b[0], &QPushButton::clicked, this, [areaDialog] { areaDialog({}); });
    connect(b[1], &QPushButton::clicked, this, [this, areaDialog] {
        if (!g::currentText(DBGrid3, 0).isEmpty())
            areaDialog(g::currentText(DBGrid3, 0));
    });
    connect(b[2], &QPushButton::clicked, this, [this] {
        const QString area = g::currentText(DBGrid3, 0);
        // Nothing happens without a selected area and the user's confirmation.
        if (area.isEmpty() || !ui::confirm(this, s(u"是否删除选中文档?")))
            return;
        ui::guarded(this, [&] {
            bd::deleteArea(session_, area);
            reloadPlaces();
        });
    });
    // 单个增加 passes id 0, and 修改餐台 passes the selected table's id. As with areas, only an accepted
    // dialog reloads and emits tablesChanged.
    auto tableDialog = [this](qlonglong id) {
        Tshoupai_add dialog(session_, id, this);
        if (dialog.exec() == QDialog::Accepted) {
            ui::guarded(this, [&] { reloadPlaces(); });
            emit tablesChanged();
        }
    };
    connect(b[3], &QPushButton::clicked, this, [tableDialog] { tableDialog(0); });
    connect(b[4], &QPushButton::clicked, this, [this] {
        Tshoupai_piliang dialog(session_, this);
        if (dialog.exec() == QDialog::Accepted) {
            ui::guarded(this, [&] { reloadPlaces(); });
            emit tablesChanged();
        }
    });
    connect(b[5], &QPushButton::clicked, this, [this, tableDialog] {
        const qlonglong id = g::currentKey(DBGrid4);
        if (id != 0)
            tableDialog(id);
    });
    connect(b[6], &QPushButton::clicked, this, [this] {
        const qlonglong id = g::currentKey(DBGrid4);
        // Table deletion goes through applied, so the grids reload and tablesChanged is emitted
        // only after deleteTable succeeds.
        if (id == 0 || !ui::confirm(this, s(u"是否删除选中餐位?")))
            return;
        applied([&] { return bd::deleteTable(session_, id); },
                [&] {
                    reloadPlaces();
                    emit tablesChanged();
                });
    });
    return page;
}

void Tjichu_ziliao::reloadPlaces()
{
    // Areas carry no keys and are addressed by the name in column 0. Tables carry their ids, so
    // the edit and delete buttons can find them.
    std::vector<QStringList> rows;
    for (const auto& a : bd::areas(session_))
        rows.push_back({a.name, a.rate, a.bathFee.toString()});
    g::fill(DBGrid3, rows);
    rows.clear();
    QList<qlonglong> keys;
    for (const auto& t : bd::tables(session_)) {
        rows.push_back({t.no, t.area, t.name, t.state});
        keys << t.id;
    }
    g::fill(DBGrid4, rows, keys);
}

// ---- member-card types ----

QWidget* Tjichu_ziliao::buildCardTypes()
{
    auto* page = new QWidget;
    DBGrid5 = g::makeGrid(page, "DBGrid5", {s(u"会员卡类型"), s(u"描述"), s(u"折扣率"), s(u"提成")});
    cardName_ = ui::edit(page, "cardName");
    cardDescription_ = ui::edit(page, "cardDescription");
    cardDiscount_ = ui::edit(page, "cardDiscount");
    cardCommission_ = ui::edit(page, "cardCommission");
    RecordEditor::Hooks hooks;
    hooks.showCurrent = [this] {
        cardName_->setText(g::currentText(DBGrid5, 0));
        cardDescription_->setText(g::currentText(DBGrid5, 1));
        cardDiscount_->setText(g::currentText(DBGrid5, 2));
        cardCommission_->setText(g::currentText(DBGrid5, 3));
    };
    hooks.clearFields = [this] {
        for (QLineEdit* e : {cardName_, cardDescription_, cardDiscount_, cardCommission_})
            e->clear();
        cardName_->setFocus();
    };
    hooks.save = [this](bool adding) {
        return applied(
            [&] {
                // Discount and commission are read through g::money. When adding, the original
                // name is empty; when editing, it is the selected row's name.
                const bd::CardType t{cardName_->text(), cardDescription_->text(), g::money(cardDiscount_),
                                     g::money(cardCommission_)};
                return bd::saveCardType(session_, adding ? QString() : g::currentText(DBGrid5, 0), t);
            },
            [&] { reloadCardTypes(); });
    };
    // Returns true after the call whatever deleteCardType did. RecordEditor calls remove without
    // using its result.
    hooks.remove = [this] {
        ui::guarded(this, [&] {
            bd::deleteCardType(session_, g::currentText(DBGrid5, 0));
            reloadCardTypes();
        });
        return true;
    };
    // Same locking as the category page: the fields are open only while adding or editing, and the
    // grid is disabled meanwhile.
    hooks.setFieldsEnabled = [this](bool on) {
        for (QLineEdit* e : {cardName_, cardDescription_, cardDiscount_, cardCommission_})
            e->setEnabled(on);
        DBGrid5->setEnabled(!on);
    };
    cardEditor_ = recordPage(page, DBGrid5,
                             {{s(u"会员卡类型"), cardName_},
                              {s(u"描述"), cardDescription_},
                              {s(u"折扣率"), cardDiscount_},
                              {s(u"提成"), cardCommission_}},
                             {"Button21", "Button22", "Button23"}, hooks, this);
    return page;
}

void Tjichu_ziliao::reloadCardTypes()
{
    std::vector<QStringList> rows;
    for (const auto& t : bd::cardTypes(session_))
        rows.push_back({t.name, t.description, t.discount.toString(), t.commission.toString()});
    g::fill(DBGrid5, rows);
}

// ---- switches ----

bool Tjichu_ziliao::setSwitch(const QString& section, const QString& value, const QString& confirmation)
{
    // Writes one named setting. On failure it shows the reason and returns false, so callers that
    // write several settings can stop. On success switchesChanged is emitted before any
    // confirmation. An empty confirmation means no message, which batch callers use so they can
    // show a single message at the end.
    const auto done = bd::setSwitch(session_, section, value);
    if (!done) {
        ui::showMessage(this, done.text());
        return false;
    }
    emit switchesChanged();
    if (!confirmation.isEmpty())
        ui::showMessage(this, confirmation);
    return true;
}

QComboBox* Tjichu_ziliao::switchRow(QVBoxLayout* layout, const QString& caption, const QString& section,
                                    const QString& confirmation, const char* name)
{
    // The combo's entries come from the switch definition. With no definition, or an empty word
    // list, the combo becomes editable for free text. The stored value is then selected; on a
    // non-editable combo, a value missing from the list leaves the first entry selected.
    const bd::SwitchDef* d = bd::findSwitch(section);
    // layout must already be installed on its page, because the combo and the button take their
    // parent from it. Every caller here creates the layout with the page first.
    auto* page = layout->parentWidget();
    auto* c = combo(page, name, d ? d->words : QStringList());
    if (!d || d->words.isEmpty())
        c->setEditable(true);
    c->setCurrentText(bd::currentSwitch(session_.sz, section));
    // The set button is named after the combo with Set appended, e.g. ComboBox2Set.
    auto* set = ui::button(page, (QByteArray(name) + "Set").constData(), s(u"设置"));
    layout->addLayout(row({new QLabel(caption, page), c, set}));
    // The combo text is read when the button is clicked, so the value written is whatever is shown
    // at that moment.
    connect(set, &QPushButton::clicked, this,
            [this, c, section, confirmation] { setSwitch(section, c->currentText(), confirmation); });
    // Returns the combo so a caller can add entries, as the receipt printer row does.
    return c;
}

// ---- reports ----

QWidget* Tjichu_ziliao::buildReports()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* stock = new QGroupBox(s(u"库存减少模式"), page);
    RadioButton1 = new QRadioButton(s(u"点单时减少库存"), stock);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(s(u"结帐时减少库存"), stock);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    CheckBox1 = new QCheckBox(s(u"允许为负数"), stock);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* stockLayout = new QHBoxLayout(stock);
    stockLayout->addWidget(RadioButton1);
    stockLayout->addWidget(RadioButton2);
    stockLayout->addWidget(CheckBox1);
    layout->addWidget(stock);

    auto* receipt = new QGroupBox(s(u"默认打印小票参数"), page);
    hotelName_ = ui::edit(receipt, "hotelName");
    hotelPhone_ = ui::edit(receipt, "hotelPhone");
    hotelAddress_ = ui::edit(receipt, "hotelAddress");
    hotelFooter_ = ui::edit(receipt, "hotelFooter");
    hotelMargin_ = ui::edit(receipt, "hotelMargin");
    // Filled and selected the same way switchRow does it, but this value is saved by the receipt
    // 设置 button together with the venue details.
    receiptWidth_ = combo(receipt, "receiptWidth", bd::findSwitch(s(u"打印幅面"))->words);
    receiptWidth_->setCurrentText(bd::currentSwitch(session_.sz, s(u"打印幅面")));
    auto* setReceipt = ui::button(receipt, "Button24", s(u"设置"));
    auto* form = new QFormLayout(receipt);
    form->addRow(s(u"酒店名称"), hotelName_);
    form->addRow(s(u"酒店电话"), hotelPhone_);
    form->addRow(s(u"酒店地址"), hotelAddress_);
    form->addRow(s(u"脚注3"), hotelFooter_);
    form->addRow(s(u"页面左边距"), hotelMargin_);
    form->addRow(s(u"打印幅面"), receiptWidth_);
    form->addRow(setReceipt);
    layout->addWidget(receipt);

    switchRow(layout, s(u"结帐单打印份数"), s(u"打印份数"), s(u"打印份数设置完毕"), "ComboBox2");
    switchRow(layout, s(u"结束点菜后立即打印新点账单"), s(u"点菜结束打印账单"), s(u"点菜后立即打印账单设置完毕"), "ComboBox3");
    switchRow(layout, s(u"打印设置"), s(u"堂食打印模式"), s(u"打印模式设置完毕"), "ComboBox4");
    switchRow(layout, s(u"自定义打印报表样式"), s(u"默认自定义打印报表样式"), s(u"选择完毕"), "ComboBox5");
    // The receipt printer (empty: the default one) and the cash drawer wired to it.
    QComboBox* receiptPrinter = switchRow(layout, s(u"收银打印机"), s(u"收银打印机"), s(u"收银打印机设置完毕"), "receiptPrinter");
    // switchRow has already selected the stored printer, and its text is kept here. The empty
    // default and the known printers are appended, and the text is selected again. If the combo
    // had no entries before, the first added entry, which is empty, would otherwise become
    // current.
    const QString currentReceiptPrinter = receiptPrinter->currentText();
    receiptPrinter->addItems(QStringList{QString()} + print::printerChoices(session_.printers(), {currentReceiptPrinter}));
    receiptPrinter->setCurrentText(currentReceiptPrinter);
    switchRow(layout, s(u"结帐后打开钱箱"), s(u"结帐后打开钱箱"), s(u"钱箱设置完毕"), "drawerAfterCheckout");
    auto* designBill = ui::button(page, "Button25", s(u"结帐单设置"));
    auto* designTech = ui::button(page, "Button26", s(u"自定义技师样式"));
    layout->addLayout(row({designBill, designTech}));
    layout->addStretch();
    connect(designBill, &QPushButton::clicked, this, [this] { emit designRequested(s(u"结帐报表")); });
    connect(designTech, &QPushButton::clicked, this, [this] { emit designRequested(s(u"技师结帐报表")); });

    // Initial values are loaded once, when the page is built. This tab is not reloaded on tab
    // change.
    ui::guarded(this, [&] {
        const bd::StockMode m = bd::stockMode(session_);
        // Any stored mode other than 结帐 shows as decrease on ordering, so exactly one radio button
        // ends up checked.
        RadioButton1->setChecked(m.mode != u"结帐");
        RadioButton2->setChecked(m.mode == u"结帐");
        CheckBox1->setChecked(m.allowNegative);
        const bd::VenueDetails d = bd::venueDetails(session_);
        hotelName_->setText(d.name);
        hotelPhone_->setText(d.phone);
        hotelAddress_->setText(d.address);
        hotelFooter_->setText(d.footer3);
        hotelMargin_->setText(QString::number(d.leftMargin));
    });
    // clicked fires only on user action, so the setChecked calls above write nothing back.
    connect(RadioButton1, &QRadioButton::clicked, this,
            [this] { ui::guarded(this, [&] { showRefusal(bd::setStockDecrease(session_, s(u"点单"))); }); });
    connect(RadioButton2, &QRadioButton::clicked, this,
            [this] { ui::guarded(this, [&] { showRefusal(bd::setStockDecrease(session_, s(u"结帐"))); }); });
    connect(CheckBox1, &QCheckBox::clicked, this,
            [this](bool on) { ui::guarded(this, [&] { bd::setAllowNegative(session_, on); }); });
    connect(setReceipt, &QPushButton::clicked, this, [this] {
        bool ok = true;
        const QString margin = hotelMargin_->text().trimmed();
        // An empty margin counts as 0. Anything toInt cannot read, such as 5.5 or 5mm, is refused
        // before anything is saved.
        const int left = margin.isEmpty() ? 0 : margin.toInt(&ok);
        if (!ok) {
            ui::showMessage(this, s(u"页面左边距请填写整数（毫米）"));
            return;
        }
        // The paper width switch is written first. If it fails, setSwitch has already shown the
        // reason, and the venue details are not saved.
        if (!setSwitch(s(u"打印幅面"), receiptWidth_->currentText(), {}))
            return;
        ui::guarded(this, [&] {
            bd::saveVenueDetails(session_, {hotelName_->text(), hotelPhone_->text(), hotelAddress_->text(),
                                           hotelFooter_->text(), left});
            // Listeners are told only after saveVenueDetails has returned.
            emit venueDetailsChanged();
            ui::showMessage(this, s(u"信息保存完毕"));
        });
    });
    return page;
}

// ---- rates and slots ----

QWidget* Tjichu_ziliao::buildRates()
{
    auto* page = new QWidget;
    DBGrid6 = g::makeGrid(page, "DBGrid6", {s(u"名称"), s(u"不足计费单位的计算方法"), s(u"开始时间"), s(u"结束时间"),
                                            s(u"单价")});
    DBGrid7 = g::makeGrid(page, "DBGrid7", {s(u"编号"), s(u"时段名称"), s(u"开始时间"), s(u"结束时间")});
    // Only the slot grid is edited in place: a double click, the edit key or any typed key opens a
    // cell.
    DBGrid7->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    auto* add = ui::button(page, "Button27", s(u"增加费率"));
    auto* edit = ui::button(page, "Button28", s(u"修改费率"));
    auto* remove = ui::button(page, "Button29", s(u"删除费率"));
    auto* addSlot = ui::button(page, "Button30", s(u"增加时段"));
    auto* saveSlots = ui::button(page, "Button31", s(u"保存"));
    auto* removeSlot = ui::button(page, "Button32", s(u"删除时段"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(DBGrid6);
    layout->addLayout(row({add, edit, remove}));
    layout->addWidget(new QLabel(s(u"预定时段设置"), page));
    layout->addWidget(DBGrid7);
    layout->addLayout(row({addSlot, saveSlots, removeSlot}));
    auto* rule = new QCheckBox(s(u"使用该设置"), page);
    rule->setObjectName(QStringLiteral("CheckBox2"));
    // Checked when the session uses the new slot rule. A click stores 新 or 老 at once.
    rule->setChecked(session_.sz.reservationSlotRule == SlotRule::New);
    layout->addWidget(rule);
    connect(rule, &QCheckBox::clicked, this,
            [this](bool on) { setSwitch(s(u"预定时间段算法"), on ? s(u"新") : s(u"老"), s(u"设置完毕")); });

    // The rate grid is reloaded however the dialog ended. 增加费率 passes an empty original.
    auto rateDialog = [this](const QString& original) {
        TFjishi_add dialog(session_, original, this);
        dialog.exec();
        ui::guarded(this, [&] { reloadRates(); });
    };
    connect(add, &QPushButton::clicked, this, [rateDialog] { rateDialog({}); });
    connect(edit, &QPushButton::clicked, this, [this, rateDialog] {
        if (!g::currentText(DBGrid6, 0).isEmpty())
            rateDialog(g::currentText(DBGrid6, 0));
    });
    // Deletes by the name in column 0, without a confirmation step, then reloads.
    connect(remove, &QPushButton::clicked, this, [this] {
        ui::guarded(this, [&] {
            bd::deleteRate(session_, g::currentText(DBGrid6, 0));
            reloadRates();
        });
    });
    // A new row has an empty number and name, and 00:00:00 for both times. Focus moves to the name
    // cell for typing.
    connect(addSlot, &QPushButton::clicked, this, [this] {
        const int r = DBGrid7->rowCount();
        DBGrid7->insertRow(r);
        DBGrid7->setItem(r, 0, new QTableWidgetItem(QString()));
        DBGrid7->setItem(r, 1, new QTableWidgetItem(QString()));
        DBGrid7->setItem(r, 2, new QTableWidgetItem(QStringLiteral("00:00:00")));
        DBGrid7->setItem(r, 3, new QTableWidgetItem(QStringLiteral("00:00:00")));
        DBGrid7->setCurrentCell(r, 1);
    });
    connect(saveSlots, &QPushButton::clicked, this, [this] {
        ui::guarded(this, [&] {
            for (int r = 0; r < DBGrid7->rowCount(); ++r) {
                bd::Slot slot;
                // The number is read from Qt::UserRole data on column 0, not from the cell text. A
                // row added with 增加时段 has no such data, so toLongLong gives 0.
                slot.no = DBGrid7->item(r, 0)->data(Qt::UserRole).toLongLong();
                slot.name = DBGrid7->item(r, 1)->text();
                // After trimming, the times are parsed with the HH:mm:ss format. Text that does
                // not parse gives an invalid QTime, which is passed to saveSlot as it is.
                slot.start = QTime::fromString(DBGrid7->item(r, 2)->text().trimmed(), QStringLiteral("HH:mm:ss"));
                slot.end = QTime::fromString(DBGrid7->item(r, 3)->text().trimmed(), QStringLiteral("HH:mm:ss"));
                // Saving stops at the first refused row and reports its number counted from 1.
                // Rows above it are already saved, and the grid is not reloaded, so the unsaved
                // edits below stay visible.
                if (const Result<void> saved = bd::saveSlot(session_, slot); !saved) {
                    ui::showMessage(this, s(u"第%1行：").arg(r + 1) + saved.text());
                    return;
                }
            }
            reloadRates();
            ui::showMessage(this, s(u"保存完毕"));
        });
    });
    connect(removeSlot, &QPushButton::clicked, this, [this] {
        // An unsaved row has key 0, so nothing is deleted. The reload still drops that row and any
        // other unsaved edits.
        const qlonglong no = g::currentKey(DBGrid7);
        ui::guarded(this, [&] {
            if (no != 0)
                bd::deleteSlot(session_, no);
            reloadRates();
        });
    });
    return page;
}

void Tjichu_ziliao::reloadRates()
{
    std::vector<QStringList> rows;
    // Formats whole hours; for example, 8 becomes 08:00:00. A missing price shows as an empty
    // cell.
    const auto hour = [](int h) { return QStringLiteral("%1:00:00").arg(h, 2, 10, QLatin1Char('0')); };
    for (const auto& r : bd::rates(session_))
        rows.push_back({r.name, r.method, hour(r.startHour), hour(r.endHour), r.price ? r.price->toString() : QString()});
    g::fill(DBGrid6, rows);
    rows.clear();
    QList<qlonglong> keys;
    for (const auto& slot : bd::reservationSlots(session_)) {
        rows.push_back({QString::number(slot.no), slot.name, slot.start.toString(QStringLiteral("HH:mm:ss")),
                        slot.end.toString(QStringLiteral("HH:mm:ss"))});
        keys << slot.no;
    }
    g::fill(DBGrid7, rows, keys);
}

// ---- takeout and kitchen ----

QWidget* Tjichu_ziliao::buildKitchen()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    takeoutGroup_ = new QGroupBox(s(u"外卖打印"), page);
    auto* takeout = new QVBoxLayout(takeoutGroup_);
    auto* mode = combo(takeoutGroup_, "ComboBox6", bd::findSwitch(s(u"外卖打印模式"))->words);
    mode->setCurrentText(bd::currentSwitch(session_.sz, s(u"外卖打印模式")));
    takeout->addLayout(row({new QLabel(s(u"外卖打印模式"), takeoutGroup_), mode}));
    // The three slip checkboxes are named CheckBox3 to CheckBox5 and start from the session
    // settings.
    QCheckBox* slips[3];
    const char16_t* slipSections[] = {u"外卖客户小票", u"外卖财务小票", u"外卖后厨小票"};
    const bool slipOn[] = {session_.sz.takeoutCustomerSlip, session_.sz.takeoutFinanceSlip,
                           session_.sz.takeoutKitchenSlip};
    for (int i = 0; i < 3; ++i) {
        slips[i] = new QCheckBox(s(slipSections[i]), takeoutGroup_);
        slips[i]->setObjectName(QStringLiteral("CheckBox%1").arg(3 + i));
        slips[i]->setChecked(slipOn[i]);
    }
    takeout->addLayout(row({slips[0], slips[1], slips[2]}));
    QCheckBox* printerBoxes[2];
    QComboBox* printerCombos[2];
    const char16_t* printerSections[] = {u"外卖后厨打印机", u"外卖客户打印机"};
    for (int i = 0; i < 2; ++i) {
        printerBoxes[i] = new QCheckBox(s(printerSections[i]), takeoutGroup_);
        printerBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(6 + i));
        // Each takeout printer is a checkbox with an editable combo. The box starts checked when a
        // printer name is stored. Because the combo is editable, setCurrentText shows the stored
        // name even if it is not in the list.
        const QString current = bd::currentSwitch(session_.sz, s(printerSections[i]));
        printerCombos[i] = combo(takeoutGroup_, i == 0 ? "ComboBox7" : "ComboBox8",
                                 print::printerChoices(session_.printers(), {current}));
        printerCombos[i]->setEditable(true);
        printerBoxes[i]->setChecked(!current.isEmpty());
        printerCombos[i]->setCurrentText(current);
        takeout->addLayout(row({printerBoxes[i], printerCombos[i]}));
    }
    auto* ok = ui::button(takeoutGroup_, "Button33", s(u"确定"));
    const char16_t* designs[] = {u"外卖客户小票", u"外卖财务小票", u"外卖后厨小票"};
    QPushButton* designButtons[3];
    for (int i = 0; i < 3; ++i) {
        // The design buttons are named Design0 to Design2. Each emits designRequested with its
        // slip name.
        designButtons[i] = ui::button(takeoutGroup_, QByteArray("Design").append(QByteArray::number(i)).constData(),
                                      s(u"自定义") + s(designs[i]));
        const QString name = s(designs[i]);
        connect(designButtons[i], &QPushButton::clicked, this, [this, name] { emit designRequested(name); });
    }
    takeout->addLayout(row({ok, designButtons[0], designButtons[1], designButtons[2]}));
    layout->addWidget(takeoutGroup_);
    // The local arrays of widget pointers are captured by copy, so the closure keeps its own
    // pointers after this function returns.
    connect(ok, &QPushButton::clicked, this, [=, this] {
        // An unchecked printer box stores an empty printer name. The slip checkboxes store 是 or 否.
        const std::pair<const char16_t*, QString> values[] = {
            {u"外卖打印模式", mode->currentText()},
            {u"外卖客户小票", slips[0]->isChecked() ? s(u"是") : s(u"否")},
            {u"外卖财务小票", slips[1]->isChecked() ? s(u"是") : s(u"否")},
            {u"外卖后厨小票", slips[2]->isChecked() ? s(u"是") : s(u"否")},
            {u"外卖后厨打印机", printerBoxes[0]->isChecked() ? printerCombos[0]->currentText() : QString()},
            {u"外卖客户打印机", printerBoxes[1]->isChecked() ? printerCombos[1]->currentText() : QString()},
        };
        // The settings are written in this order, and the loop stops at the first failure. Earlier
        // ones stay saved, and 外卖设置完毕 appears only when all six succeed.
        for (const auto& [section, value] : values)
            if (!setSwitch(s(section), value, {}))
                return;
        ui::showMessage(this, s(u"外卖设置完毕"));
    });

    // Kitchen width, copies and print types use the generic switch rows, each saved by its own
    // button.
    switchRow(layout, s(u"后厨打印宽度"), s(u"后厨打印幅面"), s(u"打印幅面设置完毕"), "ComboBox9");
    switchRow(layout, s(u"后厨打印份数"), s(u"后厨打印份数"), s(u"后厨打印份数设置完毕"), "ComboBox10");
    switchRow(layout, s(u"后厨打印模式"), s(u"后厨打印类型"), s(u"后厨打印类型设置完毕"), "ComboBox11");
    switchRow(layout, s(u"后厨一菜一单打印模式"), s(u"后厨一菜一单打印类型"), s(u"设置完毕"), "ComboBox12");
    auto* dish = ui::button(page, "Button34", s(u"自定义设计"));
    auto* dish58 = ui::button(page, "Button35", s(u"自定义设计58"));
    layout->addLayout(row({dish, dish58}));
    connect(dish, &QPushButton::clicked, this, [this] { emit designRequested(s(u"后厨一菜一单")); });
    connect(dish58, &QPushButton::clicked, this, [this] { emit designRequested(s(u"后厨一菜一单58")); });
    switchRow(layout, s(u"来电信号接收后"), s(u"来电后动作"), s(u"设置完毕"), "ComboBox13");
    layout->addStretch();
    return page;
}

// ---- other settings ----

QWidget* Tjichu_ziliao::buildOther()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    switchRow(layout, s(u"显示技师"), s(u"显示技师"), s(u"设置完毕"), "ComboBox14");
    switchRow(layout, s(u"计算结果精度"), s(u"计算精度"), s(u"计算精度设置完毕"), "ComboBox15");
    switchRow(layout, s(u"配料估清方法"), s(u"配料估清方法"), s(u"设置完毕"), "ComboBox16");
    switchRow(layout, s(u"显示房间或手牌顺序"), s(u"手牌显示设置"), s(u"设置完毕"), "ComboBox17");
    switchRow(layout, s(u"开单打印模式"), s(u"开单后打印"), s(u"设置完毕"), "ComboBox18");
    switchRow(layout, s(u"扫码点餐"), s(u"扫码点餐"), s(u"设置完毕"), "ComboBox19");

    auto* password = new QGroupBox(s(u"高级管理密码"), page);
    oldPassword_ = ui::edit(password, "oldPassword");
    newPassword_ = ui::edit(password, "newPassword");
    repeatPassword_ = ui::edit(password, "repeatPassword");
    // All three password fields hide their input.
    for (QLineEdit* e : {oldPassword_, newPassword_, repeatPassword_})
        e->setEchoMode(QLineEdit::Password);
    auto* change = ui::button(password, "Button36", s(u"修改密码"));
    auto* form = new QFormLayout(password);
    form->addRow(s(u"原密码"), oldPassword_);
    form->addRow(s(u"新密码"), newPassword_);
    form->addRow(s(u"确认新密码"), repeatPassword_);
    form->addRow(change);
    layout->addWidget(password);
    layout->addStretch();
    connect(change, &QPushButton::clicked, this, [this] {
        ui::guarded(this, [&] {
            // changeAdminPassword receives the old, new and repeated password. The fields are
            // cleared only after success, so a refused change keeps the input for correction.
            const Result<void> changed = bd::changeAdminPassword(
                session_, {oldPassword_->text(), newPassword_->text(), repeatPassword_->text()});
            ui::showMessage(this, changed ? s(u"密码修改成功！！") : changed.text());
            if (changed)
                for (QLineEdit* e : {oldPassword_, newPassword_, repeatPassword_})
                    e->clear();
        });
    });
    return page;
}

// ---- closing ----

bool Tjichu_ziliao::readyToClose()
{
    // The handheld terminals order by number: every item gets one before the
    // window goes, and the window stays for the manager to see them.
    bool unnumbered = false;
    // Checked on every close attempt.
    ui::guarded(this, [&] { unnumbered = bd::hasUnnumberedItems(session_); });
    // Closing goes ahead when every item has a code, or when this window has already numbered them
    // once. numberedOnClose_ is never reset, so the window holds itself open at most once.
    if (!unnumbered || numberedOnClose_)
        return true;
    // The flag is set before numbering, so the next close attempt goes ahead whatever the
    // numbering did.
    numberedOnClose_ = true;
    ui::guarded(this, [&] {
        bd::numberEmptyItemCodes(session_);
        // The reload shows the new codes in the item grid while the window stays open.
        reloadItems();
    });
    return false;
}

void Tjichu_ziliao::closeEvent(QCloseEvent* event)
{
    // A refused close is ignored, so the dialog stays up; otherwise the base class handles the
    // event.
    if (!readyToClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tjichu_ziliao::reject()
{
    // Escape and other rejects go through the same check, so they are held open once as well when
    // items lacked codes.
    if (readyToClose())
        QDialog::reject();
}

} // namespace fd
