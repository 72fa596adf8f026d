#include "StatusTexts.h"

#include "Rules.h"
#include "Text.h"

#include <QLocale>

namespace {

QString number(long long n) { return QLocale(QLocale::Russian).toString(n); }

QString orNone(const QString& text, const QString& none) { return text.isEmpty() ? none : text; }

} // namespace

QString subscriberNote(const TAbonent* highlighted) {
    if (!highlighted)
        return QStringLiteral("Абонент не выбран");
    const TAbonent& r = *highlighted;
    const auto balance = balanceOf(r);
    return QStringLiteral("%1, телефон %2, остаток %3, %4")
        .arg(orNone(fromCp(r.Fio.view()), QStringLiteral("без имени")),
             orNone(fromCp(r.Telefon.view()), QStringLiteral("не указан")),
             // as the grid shows it
             balance ? QString::number(*balance) : QStringLiteral("не рассчитан"),
             orNone(fromCp(r.Aktivnost.view()), QStringLiteral("активность не указана")));
}

QString countsNote(const Counts& c) {
    return QStringLiteral("Абонентов: %1, должников: %2, их долг: %3, Вкл: %4, Выкл: %5")
        .arg(number(c.subscribers), number(c.debtors), number(c.debt), number(c.on), number(c.off));
}

QString subscribersText(long long count) {
    const long long n = count < 0 ? -count : count;
    const long long last2 = n % 100;
    const long long last = n % 10;
    const char16_t* word = u"абонентов";
    if (last2 < 11 || last2 > 14) {
        if (last == 1)
            word = u"абонент";
        else if (last >= 2 && last <= 4)
            word = u"абонента";
    }
    return number(count) + QLatin1Char(' ') + QString::fromUtf16(word);
}
