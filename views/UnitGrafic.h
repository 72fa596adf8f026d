#pragma once

#include <QWidget>

#include <memory>

class ChartHost;
namespace Ui {
class TGrafic;
}

// The chart window: a 3D pie of the subscribers with service on and off, counted anew each
// time the window is shown.
class TGrafic : public QWidget {
    Q_OBJECT
public:
    TGrafic(const ChartHost& host, QWidget* parent = nullptr);
    ~TGrafic() override;

    void FormShow();

protected:
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TGrafic> ui_;
    const ChartHost& host_;
};
