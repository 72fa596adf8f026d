#include "AppWindows.h"
#include "SubscriberStore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication();
    SubscriberStore store;
    AppWindows windows(store);
    windows.start();
    return QApplication::exec();
}
