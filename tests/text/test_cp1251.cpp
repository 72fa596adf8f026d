// Windows-1251 text: every byte decodes and encodes back; characters the code page cannot hold
// become "?".
#include "Cp1251.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = cp1251::decode(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(cp1251::encode(text), all);
}

TEST(Cp1251, AgreesWithQtsDecoderExceptForTheUndefinedByte) {
    QStringDecoder qt("windows-1251");
    ASSERT_TRUE(qt.isValid());
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString expected = qt.decode(QByteArrayView(&byte, 1));
        const char16_t ours = cp1251::toUnicode(static_cast<unsigned char>(b));
        if (b == 0x98) {
            EXPECT_EQ(ours, u'\u0098'); // undefined in the code page: kept as its own value
            continue;
        }
        ASSERT_EQ(expected.size(), 1) << b;
        EXPECT_EQ(ours, expected.at(0).unicode()) << "byte " << b;
    }
}

TEST(Cp1251, KnownCharacters) {
    const struct {
        char16_t ch;
        unsigned char byte;
    } cases[] = {{u'А', 0xC0}, {u'я', 0xFF}, {u'Ё', 0xA8}, {u'ё', 0xB8}, {u'№', 0xB9},
                 {u'В', 0xC2}, {u'к', 0xEA}, {u'л', 0xEB}, {u'€', 0x88}, {u'C', 0x43}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(cp1251::fromUnicode(c.ch)), c.byte);
        EXPECT_EQ(cp1251::toUnicode(c.byte), c.ch);
    }
}

TEST(Cp1251, CharactersWithoutACodeBecomeQuestionMarks) {
    EXPECT_EQ(cp1251::encode(u"Ω→漢"), "???");
    EXPECT_EQ(cp1251::encode(u"a\U0001F600b"), "a?b"); // a pair of surrogates is one character
    EXPECT_EQ(cp1251::encode(u"\xD800x"), "?x");       // a lone surrogate
    EXPECT_EQ(cp1251::encode(u"Вкл"), "\xC2\xEA\xEB");
}
