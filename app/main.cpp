#include "AppWindows.h"
#include "DataFolder.h"
#include "DataFolderLock.h"
#include "MessageBox.h"
#include "StartCheck.h"
#include "SubscriberStore.h"
#include "Text.h"

#include <QApplication>

namespace {

QString readOnlyAtStart(const SubscriberStore& store) {
    const auto why = store.whyReadOnly();
    return (why ? fromCp(*why) + QLatin1Char(' ') : QString()) +
           QStringLiteral("Программа работает только для чтения: список можно смотреть, но "
                          "изменения не будут записаны, и второй экземпляр программы в этой "
                          "папке не будет замечен.");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication();
    StartCheck::answerBoxes();
    if (!DataFolder::setUp(QApplication::arguments()))
        return 1;
    DataFolderLock lock;
    const DataFolderLock::Taken taken = lock.take();
    if (taken == DataFolderLock::Taken::ByAnother) {
        MessageBox::error(nullptr, lock.refusal());
        return 1;
    }
    SubscriberStore store;
    // A folder the program cannot write to is said once: the list shows, nothing is changed.
    if (taken == DataFolderLock::Taken::NotPossible)
        MessageBox::information(nullptr, readOnlyAtStart(store));
    AppWindows windows(store);
    StartCheck::arm(windows);
    windows.start();
    return QApplication::exec();
}
