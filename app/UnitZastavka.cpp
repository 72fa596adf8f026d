#include "UnitZastavka.h"

#include "Guard.h"
#include "ui_UnitZastavka.h"

#include <QCloseEvent>

#include <exception>

TZastavka::TZastavka(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TZastavka>()) {
    ui_->setupUi(this);
    ui_->Image1->installEventFilter(this);
    move(223, 135);
    setFixedSize(574, 437);
    connect(ui_->Image1, &PictureImage::clicked, this, guard(this, &TZastavka::Image1Click));
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, guard(this, &TZastavka::Timer1Timer));
    Timer1.start();
}

TZastavka::~TZastavka() = default;

namespace {
QString frameFile(int number) { return QStringLiteral("Image1/%1.bmp").arg(number); }
} // namespace

void TZastavka::FormShow() { Kadr = 0; }

bool TZastavka::eventFilter(QObject* watched, QEvent* event) {
    // The first frame is decoded for the first paint, which then shows it, rather than before
    // the window shows: a click before that decodes nothing. A frame that cannot be read is
    // the first tick's to report, on the splash shown.
    if (watched == ui_->Image1 && event->type() == QEvent::Paint && Kadr == 0 &&
        !firstFrameTried_) {
        firstFrameTried_ = true;
        try {
            ui_->Image1->loadFromFile(frameFile(1));
        } catch (const std::exception&) {
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TZastavka::Timer1Timer() {
    ++Kadr;
    const QString frame = frameFile(Kadr);
    // The first tick finds its frame showing since the first paint.
    if (ui_->Image1->pictureFile() != frame) {
        try {
            ui_->Image1->loadFromFile(frame);
        } catch (const std::exception& e) {
            // One report is enough; the animation goes on with the picture it has.
            if (!frameErrorReported_) {
                frameErrorReported_ = true;
                MessageBox::error(this, fromCp(e.what()));
            }
        }
    }
    if (Kadr >= kFrames)
        switchToMainWindow();
}

void TZastavka::Image1Click() { switchToMainWindow(); }

void TZastavka::switchToMainWindow() {
    // No tick may arrive while the main window is being shown.
    Timer1.stop();
    emit mainWindowWanted();
    hide();
}

void TZastavka::closeEvent(QCloseEvent* event) {
    event->accept();
    emit programEnded();
}
