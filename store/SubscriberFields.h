#pragma once

#include "Errors.h"
#include "TAbonent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The five texts of a subscriber as the operator typed them into the subscriber dialog, in
// Windows-1251: what every record written is made of.
struct SubscriberFields {
    std::string fio;       // name
    std::string telefon;   // phone, as the masked box reports it
    std::string summaVnes; // amount paid: the box's text, not its value
    std::string summaMtr;  // long-distance amount: the box's text
    std::string aktivnost; // activity
};

// A record made from the texts in a fresh buffer, each cut to its field. The amount paid fills
// the field at offset 54 and the long-distance amount the one at offset 43.
TAbonent recordOf(const SubscriberFields& fields);

// The five texts of a record, as the subscriber dialog shows them.
SubscriberFields fieldsOf(const TAbonent& rec);

// The amount of a payment as the store takes it: an integer of at most ten characters, not 0.
std::optional<std::int32_t> paymentAmountOf(std::string_view text);

// Input refused before anything is written; `box` is the field to put right.
class InputError : public AppError {
public:
    enum Box { Fio, SummaVnes, SummaMtr, Aktivnost };
    InputError(const std::string& message, Box field) : AppError(message), box(field) {}
    Box box;
};

// Refuses, with a message naming the box, input that could not be stored and read back as it
// was typed: a name longer than its field, a name or an activity holding a line break, a tab or
// another control character (which would break the list's lines on the screen and on paper), an
// amount that is not an integer of at most ten characters in the 32-bit range (an empty amount
// is allowed), or amounts whose balance does not fit 32 bits.
void checkFields(const SubscriberFields& fields);
// The amounts' part of it, for a change that leaves the texts as they are stored.
void checkAmounts(const SubscriberFields& fields);
