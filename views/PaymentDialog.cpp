#include "PaymentDialog.h"

#include "Guard.h"
#include "Rules.h"
#include "SpinEdit.h"
#include "StrToInt.h"
#include "SubscriberFields.h"
#include "Text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cstdint>

namespace {

QString balanceText(std::optional<std::int64_t> balance) {
    return balance ? QString::number(*balance) : QStringLiteral("не рассчитан");
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

} // namespace

PaymentDialog::PaymentDialog(PaymentHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("PaymentDialog"));
    setWindowTitle(QStringLiteral("Принять оплату"));
    name_ = valueLabel(this, "PaymentName");
    phone_ = valueLabel(this, "PaymentPhone");
    paid_ = valueLabel(this, "PaymentPaid");
    before_ = valueLabel(this, "PaymentBalanceBefore");
    after_ = valueLabel(this, "PaymentBalanceAfter");
    amount_ = new SpinEdit(this);
    amount_->setObjectName(QStringLiteral("PaymentAmount"));
    amount_->setAccessibleName(QStringLiteral("Сумма оплаты"));
    amount_->setMinimumWidth(120);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ф.И.О. абонента:"), name_);
    form->addRow(QStringLiteral("Телефон:"), phone_);
    form->addRow(QStringLiteral("Внесено:"), paid_);
    form->addRow(QStringLiteral("Остаток:"), before_);
    auto* amountLabel = new QLabel(QStringLiteral("&Сумма оплаты:"), this);
    amountLabel->setBuddy(amount_);
    form->addRow(amountLabel, amount_);
    form->addRow(QStringLiteral("Остаток после оплаты:"), after_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Принять"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("PaymentOk"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("PaymentCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, guard(this, &PaymentDialog::take));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(amount_->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
            &PaymentDialog::showBalanceAfter);
}

std::optional<PaymentHost::Payment> PaymentDialog::takeFrom(int position, const TAbonent& shown) {
    position_ = position;
    shown_ = shown;
    taken_.reset();
    name_->setText(fromCp(shown.Fio.view()));
    phone_->setText(fromCp(shown.Telefon.view()));
    paid_->setText(fromCp(shown.SummaVnes.view()));
    const auto balance = balanceOf(shown);
    before_->setText(balanceText(balance));
    // What a debtor owes is offered; the operator types over it.
    amount_->setText(balance && *balance < 0 ? QString::number(-std::int64_t{*balance})
                                             : QString());
    showBalanceAfter();
    // Whom the payment is for, where a screen reader meets the dialog: in its amount box.
    amount_->setAccessibleDescription(
        QStringLiteral("%1, телефон %2, остаток %3")
            .arg(name_->text(),
                 phone_->text().isEmpty() ? QStringLiteral("не указан") : phone_->text(),
                 before_->text()));
    amount_->setFocus();
    amount_->selectAll();
    exec();
    return taken_;
}

QString PaymentDialog::amountText() const { return amount_->text(); }
QString PaymentDialog::balanceAfterText() const { return after_->text(); }

void PaymentDialog::showBalanceAfter() {
    // Only for an amount the payment would take.
    const auto amount = paymentAmountOf(toCp(amount_->text()));
    const auto paid = shown_.SummaVnes.empty() ? std::optional<std::int32_t>(0)
                                               : tryStrToInt(shown_.SummaVnes.view());
    // No balance without a charge, as in the grid.
    const auto charged = tryStrToInt(shown_.SummaMtr.view());
    std::optional<std::int64_t> after;
    // Nor for a paid total or a balance the payment would refuse as past 32 bits.
    if (amount && paid && charged) {
        const std::int64_t total = std::int64_t{*paid} + *amount;
        const std::int64_t balance = total - *charged;
        if (total >= INT32_MIN && total <= INT32_MAX && balance >= INT32_MIN &&
            balance <= INT32_MAX)
            after = balance;
    }
    after_->setText(balanceText(after));
    after_->setAccessibleName(QStringLiteral("Остаток после оплаты: ") + after_->text());
}

void PaymentDialog::take() {
    // An OK that arrives after the dialog has closed (a second press, say) takes nothing.
    if (!isVisible())
        return;
    try {
        taken_ = host_.takePayment(position_, shown_, toCp(amount_->text()));
    } catch (const InputError&) {
        amount_->setFocus();
        amount_->selectAll();
        throw;
    }
    accept();
}

void PaymentDialog::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        guarded(this, [this] { take(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
