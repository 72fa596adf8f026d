/*
 * Checks the subscriber texts typed by the operator and converts them to and from the fixed-size
 * record. checkFields has to pass before recordOf is used on typed input, because recordOf itself
 * refuses nothing and cuts what is too long. The checks stop at the first fault and throw an
 * InputError that carries the box to correct. Amounts remain text in the record; they are
 * converted to numbers only to be checked.
 */
#include "SubscriberFields.h"

#include "CpLiteral.h"
#include "StrToInt.h"

#include <algorithm>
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
constexpr auto kControl = cpLiteral(
    u8"» есть перевод строки, табуляция или другой управляющий знак: в списке и на бумаге он "
    u8"разорвал бы строку. Замените его пробелом. Ничего не записано.");
constexpr auto kNameBox = cpLiteral(u8"Ф.И.О. абонента");
constexpr auto kActivityBox = cpLiteral(u8"Активность абонента");
constexpr auto kPaidBox = cpLiteral(u8"Сумма внесенная абонентом");
constexpr auto kChargedBox = cpLiteral(u8"Сумма за (МТР)");

// Whether an amount typed into the dialog can be stored and read back as the same number.
void checkAmount(std::string_view text, std::string_view box, InputError::Box which) {
    // Ten characters is what the amount field holds, which makes the limits uneven: -999999999 and
    // 2147483647 both fit, while -1000000000 has eleven characters and is refused although it fits
    // 32 bits.
    if (text.empty() || (text.size() <= 10 && tryStrToInt(text)))
        return;
    std::string message(kAmountStart);
    message.append(box).append(kAmountMiddle).append(text).append(kAmountEnd);
    throw InputError(message, which);
}

void checkNoControls(std::string_view text, std::string_view box, InputError::Box which) {
    if (std::none_of(text.begin(), text.end(), [](char c) {
            // Without the cast, Windows-1251 letters would be negative where char is signed, and
            // so would pass for control characters: 0xC0 would compare as -64.
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F;
        }))
        return;
    std::string message(kAmountStart);
    message.append(box).append(kControl);
    throw InputError(message, which);
}

} // namespace

std::optional<std::int32_t> paymentAmountOf(std::string_view text) {
    const auto value = tryStrToInt(text);
    // Zero is refused by value, so "000" fails as "0" does; a negative amount such as -40 is
    // accepted.
    if (!value || *value == 0 || text.size() > ShortString<10>::kMax)
        return std::nullopt;
    return value;
}

TAbonent recordOf(const SubscriberFields& fields) {
    // Value-initialised, because bytesOf later writes the whole record to the file, including the
    // bytes beyond the end of each text.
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
    checkNoControls(fields.fio, kNameBox, InputError::Fio);
    checkNoControls(fields.aktivnost, kActivityBox, InputError::Aktivnost);
    checkAmounts(fields);
}

void checkAmounts(const SubscriberFields& fields) {
    // Both amounts are checked before the subtraction, so StrToInt below meets only text that has
    // already been converted once.
    checkAmount(fields.summaVnes, kPaidBox, InputError::SummaVnes);
    checkAmount(fields.summaMtr, kChargedBox, InputError::SummaMtr);
    // What the program writes keeps its balance within 32 bits, as the file's other readers work
    // it out.
    if (!fields.summaVnes.empty() && !fields.summaMtr.empty()) {
        // Worked out in 64 bits, since the difference of two valid amounts can leave 32 bits:
        // 2147483647 minus -1 is 2147483648, which is refused.
        const std::int64_t balance =
            std::int64_t{StrToInt(fields.summaVnes)} - std::int64_t{StrToInt(fields.summaMtr)};
        if (balance < INT32_MIN || balance > INT32_MAX)
            throw InputError(kBalanceOutOfRange.c_str(), InputError::SummaVnes);
    }
}

SubscriberFields fieldsOf(const TAbonent& rec) {
    // The texts are matched to the members of SubscriberFields by order alone, so a change in the
    // order there must be followed here.
    return {rec.Fio.str(), rec.Telefon.str(), rec.SummaVnes.str(), rec.SummaMtr.str(),
            rec.Aktivnost.str()};
}
