#include "AppWindows.h"
#include "DataFolder.h"
#include "DataFolderFiles.h"
#include "DataFolderLock.h"
#include "MessageBox.h"
#include "StartCheck.h"
#include "SubscriberStore.h"
#include "Text.h"

#include <QApplication>

namespace {

// What the operator is told at start of a folder the program cannot write, or of a lock that
// keeps no second copy out; nothing when neither is so.
QString warningAtStart(const SubscriberStore& store, bool locked) {
    const QString unguarded =
        QStringLiteral("второй экземпляр программы в этой папке не будет замечен");
    if (const auto why = store.whyReadOnly())
        return fromCp(*why) +
               QStringLiteral(" Программа работает только для чтения: список можно смотреть, но "
                              "изменения не будут записаны") +
               (locked ? QStringLiteral(".") : QStringLiteral(", и ") + unguarded + u'.');
    if (!locked)
        return QStringLiteral("Файл «%1» не удалось открыть: %2. Не запускайте программу с этой "
                              "папкой дважды.")
            .arg(QString::fromLatin1(kLockFileName), unguarded);
    return {};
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
    if (const QString warning = warningAtStart(store, taken == DataFolderLock::Taken::Yes);
        !warning.isEmpty())
        MessageBox::information(nullptr, warning);
    AppWindows windows(store);
    StartCheck::arm(windows);
    windows.start();
    return QApplication::exec();
}
