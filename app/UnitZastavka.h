#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class TZastavka;
}

// The splash window: plays the title animation, frame by frame from the folder "Image1", then
// shows the main window. The first frame is loaded at the window's first paint; tick N of the
// timer shows frame N, and the 156th tick the main window. It is the program's main form: the
// program ends when it closes.
class TZastavka : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 156;

    explicit TZastavka(QWidget* parent = nullptr);
    ~TZastavka() override;

    // Number of the frame last asked for.
    int Kadr = 0;
    QTimer Timer1;

    void FormShow();
    void Timer1Timer();
    void Image1Click();

signals:
    // The animation is over, or was clicked away: the main window is to be shown.
    void mainWindowWanted();
    // The main form has closed: the program ends.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchToMainWindow();

    std::unique_ptr<Ui::TZastavka> ui_;
    bool firstFrameTried_ = false;
    bool frameErrorReported_ = false;
};
