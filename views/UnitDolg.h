#pragma once

#include <QDialog>

#include <memory>

class DebtorsHost;
class DebtorsModel;
class SubscriberTableModel;
namespace Ui {
class TDolg;
}

// The debtors window: the subscribers whose balance is below zero, and the switch that turns
// the highlighted debtor's service off.
class TDolg : public QDialog {
    Q_OBJECT
public:
    TDolg(DebtorsHost& host, SubscriberTableModel& records, QWidget* parent = nullptr);
    ~TDolg() override;

    void FormShow();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OtborDolg();
    void Image1Click();
    void Image2Click();
    void Image3Click();
    // Switches the highlighted debtor off or on, reloads and says so.
    void switchHighlighted(bool on);
    void FormMouseMove();

    std::unique_ptr<Ui::TDolg> ui_;
    DebtorsHost& host_;
    SubscriberTableModel& records_;
    DebtorsModel* debtors_;
};
