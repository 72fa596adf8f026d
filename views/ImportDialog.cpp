#include "ImportDialog.h"

#include "StatusTexts.h"
#include "Text.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// Rows of texts, made when shown.
class RowsModel : public QAbstractTableModel {
public:
    using Cell = std::function<QString(int row, int column)>;
    RowsModel(QStringList headings, QObject* parent)
        : QAbstractTableModel(parent), headings_(std::move(headings)) {}

    void show(int count, Cell cell) {
        beginResetModel();
        count_ = count;
        cell_ = std::move(cell);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : count_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        return cell_(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return headings_.value(section);
    }

private:
    QStringList headings_;
    int count_ = 0;
    Cell cell_;
};

QString fieldOf(const TAbonent& r, int column) {
    switch (column) {
    case 0:
        return fromCp(r.Fio.view());
    case 1:
        return fromCp(r.Telefon.view());
    case 2:
        return fromCp(r.SummaMtr.view());
    case 3:
        return fromCp(r.SummaVnes.view());
    default:
        return fromCp(r.Aktivnost.view());
    }
}

QTableView* table(QWidget* parent, const char* name, QAbstractTableModel* model) {
    auto* t = new QTableView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setModel(model);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

ImportDialog::ImportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Загрузить из таблицы"));
    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("ImportFile"));
    file_->setWordWrap(true);
    acceptedTitle_ = new QLabel(this);
    acceptedTitle_->setObjectName(QStringLiteral("ImportAcceptedTitle"));
    refusedTitle_ = new QLabel(this);
    refusedTitle_->setObjectName(QStringLiteral("ImportRefusedTitle"));
    accepted_ = table(this, "ImportAccepted",
                      new RowsModel({QStringLiteral("Ф.И.О. абонента"), QStringLiteral("Телефон"),
                                     QStringLiteral("Сумма за МТР"), QStringLiteral("Внесено"),
                                     QStringLiteral("Активность")},
                                    this));
    refused_ = table(this, "ImportRefused",
                     new RowsModel({QStringLiteral("Строка"), QStringLiteral("Причина")}, this));
    acceptedTitle_->setBuddy(accepted_);
    refusedTitle_->setBuddy(refused_);

    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(QStringLiteral("&Добавить"), QDialogButtonBox::AcceptRole);
    add_->setObjectName(QStringLiteral("ImportAdd"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ImportCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(acceptedTitle_);
    layout->addWidget(accepted_, 3);
    layout->addWidget(refusedTitle_);
    layout->addWidget(refused_, 2);
    layout->addWidget(buttons);
    resize(700, 520);
}

bool ImportDialog::confirm(const QString& file, const CsvImport& rows) {
    file_->setText(QStringLiteral("Файл: %1").arg(QDir::toNativeSeparators(file)));
    const auto accepted = static_cast<int>(rows.accepted.size());
    const auto refused = static_cast<int>(rows.refused.size());
    acceptedTitle_->setText(
        accepted
            ? QStringLiteral("&Будут добавлены в конец списка: %1").arg(subscribersText(accepted))
            : QStringLiteral("&Будут добавлены: никто"));
    refusedTitle_->setText(refused ? QStringLiteral("&Не приняты строки: %1").arg(refused)
                                   : QStringLiteral("&Не приняты: нет"));
    static_cast<RowsModel*>(accepted_->model())->show(accepted, [&rows](int row, int column) {
        return fieldOf(rows.accepted[static_cast<std::size_t>(row)], column);
    });
    static_cast<RowsModel*>(refused_->model())->show(refused, [&rows](int row, int column) {
        const CsvRefusal& r = rows.refused[static_cast<std::size_t>(row)];
        return column == 0 ? QString::number(r.line) : fromCp(r.reason);
    });
    accepted_->resizeColumnsToContents();
    refused_->resizeColumnToContents(0);
    refused_->setVisible(refused > 0);
    add_->setText(accepted ? QStringLiteral("&Добавить %1").arg(subscribersText(accepted))
                           : QStringLiteral("&Добавить"));
    add_->setEnabled(accepted > 0);
    add_->setDefault(accepted > 0);
    (accepted > 0 ? static_cast<QWidget*>(accepted_) : static_cast<QWidget*>(refused_))->setFocus();
    const bool added = exec() == QDialog::Accepted && accepted > 0;
    // The rows belong to the caller: nothing is kept of them.
    static_cast<RowsModel*>(accepted_->model())->show(0, {});
    static_cast<RowsModel*>(refused_->model())->show(0, {});
    return added;
}
