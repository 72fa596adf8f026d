#include "SubscriberFields.h"

#include "CpLiteral.h"
#include "StrToInt.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr auto kNameTooLong =
    cpLiteral(u8"Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а введено ");
constexpr auto kNothingWritten = cpLiteral(u8". Ничего не записано.");
constexpr auto kAmountStart = cpLiteral(u8"В поле «");
constexpr auto kAmountMiddle =
    cpLiteral(u8"» должно быть целое число от -999999999 до 2147483647 (например 250 или -40), "
              u8"а введено «");
constexpr auto kAmountEnd = cpLiteral(u8"». Ничего не записано.");
constexpr auto kBalanceOutOfRange =
    cpLiteral(u8"Остаток (сумма внесенная абонентом минус сумма за МТР) выходит за пределы от "
              u8"-2147483648 до 2147483647. Ничего не записано.");
constexpr auto kPaidBox = cpLiteral(u8"Сумма внесенная абонентом");
constexpr auto kChargedBox = cpLiteral(u8"Сумма за (МТР)");

// Whether an amount typed into the dialog can be stored and read back as the same number.
void checkAmount(std::string_view text, std::string_view box, InputError::Box which) {
    if (text.empty() || (text.size() <= 10 && tryStrToInt(text)))
        return;
    std::string message(kAmountStart);
    message.append(box).append(kAmountMiddle).append(text).append(kAmountEnd);
    throw InputError(message, which);
}

} // namespace

TAbonent recordOf(const SubscriberFields& fields) {
    TAbonent rec{};
    rec.Fio.assign(fields.fio);
    rec.Telefon.assign(fields.telefon);
    rec.SummaVnes.assign(fields.summaVnes);
    rec.SummaMtr.assign(fields.summaMtr);
    rec.Aktivnost.assign(fields.aktivnost);
    return rec;
}

void checkFields(const SubscriberFields& fields) {
    if (fields.fio.size() > TAbonent{}.Fio.kMax) {
        std::string message(kNameTooLong);
        message.append(std::to_string(fields.fio.size())).append(kNothingWritten);
        throw InputError(message, InputError::Fio);
    }
    checkAmount(fields.summaVnes, kPaidBox, InputError::SummaVnes);
    checkAmount(fields.summaMtr, kChargedBox, InputError::SummaMtr);
    // The balance is shown as a 32-bit number: a pair whose difference does not fit would show
    // a wrong one.
    if (!fields.summaVnes.empty() && !fields.summaMtr.empty()) {
        const std::int64_t balance =
            std::int64_t{StrToInt(fields.summaVnes)} - std::int64_t{StrToInt(fields.summaMtr)};
        if (balance < INT32_MIN || balance > INT32_MAX)
            throw InputError(kBalanceOutOfRange.c_str(), InputError::SummaVnes);
    }
}

SubscriberFields fieldsOf(const TAbonent& rec) {
    return {rec.Fio.str(), rec.Telefon.str(), rec.SummaVnes.str(), rec.SummaMtr.str(),
            rec.Aktivnost.str()};
}
