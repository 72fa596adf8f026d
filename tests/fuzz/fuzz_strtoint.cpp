// The amount conversion against the format, and the decimal text of a value.
#include "Reference.h"

#include "Errors.h"
#include "StrToInt.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = referenceInt(text);

    require(tryStrToInt(text) == expected, "tryStrToInt");
    require(isStrInt(text) == expected.has_value(), "isStrInt");
    try {
        const std::int32_t value = StrToInt(text);
        require(expected && value == *expected, "StrToInt converted a text it should refuse");
    } catch (const ConvertError& e) {
        require(!expected, "StrToInt refused an integer");
        require(e.what() == notAnInteger(text), "conversion error message");
    }

    // Any 32-bit value: its text is the reference text and converts back to the value.
    std::uint32_t pattern = 0;
    std::memcpy(&pattern, data, std::min(size, sizeof pattern));
    const std::int32_t value = static_cast<std::int32_t>(pattern);
    require(IntToStr(value) == referenceDecimal(value), "IntToStr");
    require(tryStrToInt(IntToStr(value)) == value, "IntToStr does not convert back");
    return 0;
}
