#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TPodwerd;
}

// The borderless window that asks the operator to confirm a delete.
class TPodwerd : public QDialog {
    Q_OBJECT
public:
    explicit TPodwerd(QWidget* parent = nullptr);
    ~TPodwerd() override;

    // The operator's answer: 1 delete, 0 keep.
    std::uint8_t Otvet = 0;

    // Shows the window modally and returns true only when OK was given in this showing.
    bool ask();

    void Image2Click();
    void Image1Click();

private:
    std::unique_ptr<Ui::TPodwerd> ui_;
};
