#include "AppWindows.h"
#include "DataFolder.h"
#include "StartCheck.h"
#include "SubscriberStore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication();
    if (!DataFolder::setUp(QApplication::arguments()))
        return 1;
    SubscriberStore store;
    AppWindows windows(store);
    StartCheck::arm(windows);
    windows.start();
    return QApplication::exec();
}
