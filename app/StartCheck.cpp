#include "StartCheck.h"

#include "AppWindows.h"
#include "FirstPaint.h"
#include "PictureImage.h"
#include "PrintDialog.h"
#include "Text.h"
#include "Unit1.h"
#include "UnitZastavka.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace StartCheck {
namespace {

class Check : public QObject {
public:
    Check() : QObject(qApp) {
        // Boxes are modal: they are answered from this timer while their own loop runs.
        watcher_.setInterval(20);
        connect(&watcher_, &QTimer::timeout, this, &Check::watch);
        watcher_.start();
    }

private:
    void watch() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            const bool error = box->icon() == QMessageBox::Critical;
            failed_ = failed_ || error;
            std::fprintf(stderr, "%s: %s\n", error ? "error" : "message",
                         box->text().toUtf8().constData());
            box->done(QMessageBox::Ok);
        }
        if (!finishing_ && mainWindow_ && mainWindow_->isVisible()) {
            finishing_ = true;
            // A timer of its own, so that this one still answers the boxes it may bring up.
            QTimer::singleShot(0, this, &Check::finish);
        }
    }

    void finish() {
        // Printing loads its module only when the operator prints: it must be where the
        // program looks for it.
        try {
            PrintDialog::loadModule();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", fromCp(e.what()).toUtf8().constData());
            failed_ = true;
        }
        auto* start = mainWindow_->findChild<PictureImage*>(QStringLiteral("Image1"));
        if (start) {
            const QPointF at(start->width() / 2.0, start->height() / 2.0);
            QMouseEvent move(QEvent::MouseMove, at, start->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(start, &move);
        } else {
            std::fprintf(stderr, "error: the main window has no start button\n");
            failed_ = true;
        }
        mainWindow_->close();
        std::fflush(stderr);
        if (failed_)
            QCoreApplication::exit(1);
    }

public:
    TForm1* mainWindow_ = nullptr;

private:
    QTimer watcher_;
    bool finishing_ = false;
    bool failed_ = false;
};

Check* check = nullptr;

void endAtFirstPaint(AppWindows& windows) {
    windows.Form1->installEventFilter(new FirstPaint(windows.Form1.get()));
    TZastavka* splash = windows.Zastavka.get();
    QTimer::singleShot(0, splash, [splash] { splash->Image1Click(); });
}

} // namespace

void answerBoxes() {
    if (qEnvironmentVariableIsEmpty(kVariable) || check)
        return;
    check = new Check;
}

void arm(AppWindows& windows) {
    if (!qEnvironmentVariableIsEmpty(kFirstPaintVariable))
        endAtFirstPaint(windows);
    answerBoxes();
    if (check)
        check->mainWindow_ = windows.Form1.get();
}

} // namespace StartCheck
