#pragma once

#include "AppWindows.h"
#include "ButtonPictures.h"
#include "Child.h"
#include "MessageBox.h"
#include "PictureImage.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Unit1.h"
#include "UnitZastavka.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <source_location>

// Closes a modal window as its close box would, so that the exec() showing it returns.
inline void closeModal(QWidget* modal) {
    if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
    else
        modal->close();
}

// Answers the next modal window: runs `answer` once `expected` is the active modal window.
// Another modal window, or none within a few seconds, fails the test instead of hanging it;
// the unexpected window is closed. So is the expected one when the answer leaves it open (a
// check inside the answer failed and returned early): the test fails and goes on at once.
// Keep checks out of the answer where possible: note what is seen and compare after exec().
class ModalAnswer : public QObject {
public:
    ModalAnswer(QWidget* expected, std::function<void()> answer)
        : expected_(expected), answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    ~ModalAnswer() override {
        if (!done_)
            QTest::qFail("the expected modal window never came up", __FILE__, __LINE__);
    }
    bool answered() const { return done_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++idle_ > 500) {
                timer_.stop();
            }
            return;
        }
        timer_.stop();
        done_ = true;
        if (!QTest::qWaitForWindowExposed(modal))
            QTest::qFail("the modal window was not shown", __FILE__, __LINE__);
        if (modal != expected_) {
            QTest::qFail(
                qPrintable(QStringLiteral("unexpected modal window: ") + modal->objectName()),
                __FILE__, __LINE__);
            closeModal(modal);
            return;
        }
        const QPointer<QWidget> answered(modal);
        answer_();
        if (answered && answered->isVisible()) {
            QTest::qFail(qPrintable(QStringLiteral("the answer left the modal window %1 open; "
                                                   "it was closed")
                                        .arg(answered->objectName())),
                         __FILE__, __LINE__);
            closeModal(answered);
        }
    }

    QWidget* expected_;
    std::function<void()> answer_;
    QTimer timer_;
    int idle_ = 0;
    bool done_ = false;
};

// Fails the test, and closes the window, if any modal window comes up while it lives.
class NoModal : public QObject {
public:
    NoModal() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                QTest::qFail("a modal window came up", __FILE__, __LINE__);
                closeModal(modal);
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// The whole program in a fresh temporary folder: its windows created as at start, message
// boxes collected instead of shown.
struct WindowFixture {
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<SubscriberStore> store;
    std::unique_ptr<AppWindows> w;
    QStringList messages;

    void setUp(bool withPictures = true) {
        dir = std::make_unique<TempDir>();
        if (withPictures)
            copyPictures();
        messages.clear();
        MessageBox::setSink(&messages);
        ButtonPictures::resetReports();
        store = std::make_unique<SubscriberStore>();
        w = std::make_unique<AppWindows>(*store);
        // The splash animation plays only in the tests about it.
        w->Zastavka->Timer1.stop();
    }
    // Ends the program's windows and starts them again in the same folder, as a new run.
    void restart() {
        w.reset();
        store = std::make_unique<SubscriberStore>();
        ButtonPictures::resetReports();
        w = std::make_unique<AppWindows>(*store);
        w->Zastavka->Timer1.stop();
    }
    void tearDown() {
        w.reset();
        store.reset();
        MessageBox::setSink(nullptr);
        dir.reset();
    }

    // The button pictures and splash frames the build drew.
    static void copyPictures() {
        namespace fs = std::filesystem;
        const fs::path from(TELSTATION_RUNFILES);
        for (const char* sub : {"image", "Image1"})
            fs::copy(from / sub, fs::path(sub), fs::copy_options::recursive);
    }

    // A control of the main window, by its object name.
    template <class T = QWidget>
    T* control(const QString& name,
               std::source_location where = std::source_location::current()) const {
        return child<T>(w->Form1.get(), name, where);
    }

    // A click on "Начать работу", the cover's button.
    void uncover() { QTest::mouseClick(control<PictureImage>("Image1"), Qt::LeftButton); }

    // The main window shown and uncovered, as after a click on "Начать работу".
    void showMain() {
        w->Form1->Show();
        uncover();
        if (!QTest::qWaitForWindowExposed(w->Form1.get()))
            QTest::qFail("the main window was not shown", __FILE__, __LINE__);
    }

    // A command of the main window, run as its menu item or tool button runs it.
    void trigger(const char* action,
                 std::source_location where = std::source_location::current()) const {
        if (QAction* a = child<QAction>(w->Form1.get(), QString::fromLatin1(action), where))
            a->trigger();
    }
};
