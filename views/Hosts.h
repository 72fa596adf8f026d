#pragma once

#include "DurableFile.h"
#include "TAbonent.h"

#include <QString>

#include <string>
#include <string_view>

struct SubscriberFields;

// What each window of views/ needs of the main window, and nothing more. The main window hands
// itself to a window when it creates it. A change throws when it was not made.

// The subscriber dialog: writing what the operator entered, and what follows.
class SubscriberDialogHost {
public:
    virtual ~SubscriberDialogHost() = default;
    // Appends a new subscriber.
    virtual Durability Addsapis(const SubscriberFields& fields) = 0;
    // Writes the fields over the subscriber at `position`, shown in the dialog as `shown`.
    virtual Durability EditSapis(int position, const TAbonent& shown,
                                 const SubscriberFields& fields) = 0;
    // After a change that was made: reload the list; a failure is reported as a failed reload
    // after `done`, the change's own report.
    virtual void reloadAfterChange(const QString& done, Durability made) = 0;
};

// The debtors window: the switch-off, and the reload after it.
class DebtorsHost {
public:
    virtual ~DebtorsHost() = default;
    // Switches the subscriber at `position`, listed as `shown`, off (or on) in the data file.
    virtual Durability switchOff(int position, const TAbonent& shown) = 0;
    virtual Durability switchOn(int position, const TAbonent& shown) = 0;
    // Reloads the list from the data file.
    virtual void Sagruska(int mode) = 0;
};

// The payment dialog: taking the payment the operator entered.
class PaymentHost {
public:
    virtual ~PaymentHost() = default;
    struct Payment {
        TAbonent after; // the record as written
        Durability made;
    };
    // Adds `amount` (the box's text) to what the subscriber at `position`, shown as `shown`, has
    // paid, and records the payment in the ledger.
    virtual Payment takePayment(int position, const TAbonent& shown, const std::string& amount) = 0;
};

// What the operator is told, after the change's own report, when a change was made but the disk
// did not confirm its new name.
inline QString notYetCertain() {
    return QStringLiteral("Изменение сделано, но диск не подтвердил, что оно сохранено надёжно: "
                          "если в ближайшие минуты отключится питание, оно может пропасть. "
                          "Проверьте диск и место на нём.");
}

// The chart window: how many loaded subscribers have an activity.
class ChartHost {
public:
    virtual ~ChartHost() = default;
    virtual int Podchet(std::string_view aktivnost) const = 0;
};
