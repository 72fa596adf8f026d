#include "Text.h"

#include "Cp1251.h"

#include <QList>

QString fromCp(std::string_view bytes) {
    const std::u16string u = cp1251::decode(bytes);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

Unencodable firstUnencodable(const QString& text) {
    int place = 0;
    for (const char32_t c : text.toUcs4()) {
        ++place;
        if (c > 0xFFFF || (c != u'?' && cp1251::fromUnicode(static_cast<char16_t>(c)) == '?'))
            return {c, place};
    }
    return {};
}

QString withControlsAsSpaces(const QString& text) {
    const auto control = [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; };
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    QString out;
    out.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        if (text[i] == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            continue; // a CR LF pair is one break
        out.append(control(text[i]) ? QChar(u' ') : text[i]);
    }
    return out;
}

std::string toCp(const QString& text) {
    return cp1251::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                              static_cast<std::size_t>(text.size())));
}
