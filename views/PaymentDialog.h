#pragma once

#include "Hosts.h"
#include "TAbonent.h"

#include <QDialog>

#include <optional>

class QLabel;
class SpinEdit;

// «Принять оплату»: the amount a subscriber pays, with their name, what they have paid, the
// balance before and the balance it makes. OK takes the payment through the host; a refused
// amount keeps the dialog open with the focus in its box.
class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaymentDialog(PaymentHost& host, QWidget* parent = nullptr);

    // Shows the dialog modally for the subscriber at `position`, as the list shows it; the
    // payment taken, or nothing when the operator cancelled.
    std::optional<PaymentHost::Payment> takeFrom(int position, const TAbonent& shown);

    // The box's text; the balance after the payment as the dialog shows it.
    QString amountText() const;
    QString balanceAfterText() const;

protected:
    // Enter is OK wherever the focus is; Escape cancels.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void take();
    void showBalanceAfter();

    PaymentHost& host_;
    int position_ = -1;
    TAbonent shown_{};
    std::optional<PaymentHost::Payment> taken_;
    QLabel* name_;
    QLabel* phone_;
    QLabel* paid_;
    QLabel* before_;
    QLabel* after_;
    SpinEdit* amount_;
};
