#include "RestoreDialog.h"

#include "StatusTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("Восстановить из резервной копии"));
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("RestoreNow"));
    label->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("RestoreCopies"));
    auto* title = new QLabel(QStringLiteral("&Резервные копии, новые первыми:"), this);
    title->setBuddy(list_);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("&Восстановить"), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("RestoreOk"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("RestoreCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click restores, as does Enter through the default button; a single click only
    // picks, whatever the desktop's click setting.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    restore_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(title);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(420, 360);
}

QString RestoreDialog::describe(const Copy& copy) {
    return QStringLiteral("%1, %2").arg(copy.made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                        subscribersText(copy.subscribers));
}

std::optional<int> RestoreDialog::choose(const std::vector<Copy>& copies,
                                         long long subscribersNow) {
    findChild<QLabel*>(QStringLiteral("RestoreNow"))
        ->setText(QStringLiteral("Выбранная копия заменит файл данных «abonent» (сейчас в нём %1); "
                                 "нынешний файл сохранится среди резервных копий.")
                      .arg(subscribersText(subscribersNow)));
    list_->clear();
    for (const Copy& c : copies)
        list_->addItem(describe(c));
    restore_->setEnabled(!copies.empty());
    if (!copies.empty())
        list_->setCurrentRow(0);
    list_->setFocus();
    if (exec() != QDialog::Accepted || list_->currentRow() < 0)
        return std::nullopt;
    return list_->currentRow();
}
