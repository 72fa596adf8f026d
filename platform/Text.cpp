#include "Text.h"

#include "Cp1251.h"

QString fromCp(std::string_view bytes) {
    const std::u16string u = cp1251::decode(bytes);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string toCp(const QString& text) {
    return cp1251::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                              static_cast<std::size_t>(text.size())));
}
