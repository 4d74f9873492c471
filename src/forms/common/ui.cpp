#include "ui.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace fd::ui {

namespace {
MessageHook& hook()
{
    static MessageHook h;
    return h;
}
} // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void showMessage(QWidget* parent, const QString& text)
{
    if (hook()) {
        hook()(MessageKind::Information, QString(), text);
        return;
    }
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

void showError(QWidget* parent, const QString& text)
{
    if (hook()) {
        hook()(MessageKind::Error, QString(), text);
        return;
    }
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

bool confirm(QWidget* parent, const QString& text, bool okCancel)
{
    const QString caption = QApplication::applicationDisplayName();
    if (hook())
        return hook()(MessageKind::Confirm, caption, text);
    const auto yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const auto no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    return QMessageBox::question(parent, caption, text, yes | no, no) == yes;
}

QString chooseFolder(QWidget* owner, const QString& title, const QString& current)
{
    return QFileDialog::getExistingDirectory(owner, title, current,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

GridColumnSort::GridColumnSort(QTableView* view, QSortFilterProxyModel* proxy, QSet<int> notSortable)
    : QObject(view), view_(view), proxy_(proxy), notSortable_(std::move(notSortable))
{
    view_->setSortingEnabled(false);
    view_->horizontalHeader()->setSectionsClickable(true);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &GridColumnSort::titleClick);
}

GridColumnSort::State GridColumnSort::state(int column) const
{
    return column == column_ ? state_ : State::None;
}

void GridColumnSort::titleClick(int column)
{
    if (notSortable_.contains(column))
        return;
    const QString name = proxy_->headerData(column, Qt::Horizontal).toString();
    if (name.contains(u';'))
        return;
    if (column != column_) {
        column_ = column;
        state_ = State::None;
    }
    state_ = state_ == State::None ? State::Ascending
             : state_ == State::Ascending ? State::Descending
                                          : State::None;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QHeaderView* header = view_->horizontalHeader();
    if (state_ == State::None) {
        proxy_->sort(-1);
        header->setSortIndicatorShown(false);
    } else {
        const auto order = state_ == State::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        proxy_->sort(column, order);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
    }
    QApplication::restoreOverrideCursor();
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(*choices_);
    return c;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

} // namespace fd::ui
