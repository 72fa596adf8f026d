/*
 * Starts the program. The data folder is set up and its lock taken before the store and the
 * windows are made; if either step fails, the program ends with exit code 1.
 */
#include "AppWindows.h"
#include "DataFolder.h"
#include "DataFolderLock.h"
#include "MessageBox.h"
#include "StartCheck.h"
#include "SubscriberStore.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication();
    StartCheck::answerBoxes();
    if (!DataFolder::setUp(QApplication::arguments()))
        return 1;
    DataFolderLock lock;
    if (!lock.take()) {
        MessageBox::error(nullptr, lock.refusal());
        return 1;
    }
    SubscriberStore store;
    AppWindows windows(store);
    StartCheck::arm(windows);
    windows.start();
    return QApplication::exec();
}
