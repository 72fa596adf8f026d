#pragma once

#include <QDialog>

#include <memory>

class DebtorsHost;
namespace Ui {
class TDolg;
}

// The debtors window: the subscribers whose balance in the main grid is negative, and the
// switch that turns a debtor's service off.
class TDolg : public QDialog {
    Q_OBJECT
public:
    TDolg(DebtorsHost& host, QWidget* parent = nullptr);
    ~TDolg() override;

    // Row of the debtors grid last selected by the operator.
    int DolgSelRow = 0;
    // Main-grid row (record position + 1) of the subscriber to switch off; also set by the
    // phone lookup.
    int DolgZap = 0;

    void FormShow();
    void OtborDolg();
    void FormClose();
    void StringGrid1SelectCell(int col, int row);
    void Image1Click();
    void Image2Click();
    void FormMouseMove();

    void done(int result) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::TDolg> ui_;
    DebtorsHost& host_;
};
