/*
 * Checks three things about 8-bit text. It checks which code page a locale name picks. It checks
 * that converting into a page stops at the first character the page cannot hold and reports that
 * character. It also checks how bytes are read back. Each test loops over a table, and `<< name`
 * or `<< text` tags the row that fails.
 */
#include "EightBit.h"

#include <gtest/gtest.h>

namespace {

// The sources are UTF-8, so `fromUtf8` turns each literal into the characters it spells. The
// non-ASCII texts then compare as characters rather than as separate bytes.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(EightBit, CodePageFollowsTheLanguageOfTheLocale)
{
    // The rows vary the region, an encoding suffix, an `@` modifier, letter case and `-` against
    // `_`, and the expected page does not change. "us", "rus", "C" and the empty name all fall to
    // CP1252.
    const std::pair<const char*, CodePage> table[] = {
        {"uk_UA.UTF-8", CodePage::CP1251},
        {"ru", CodePage::CP1251},
        {"be_BY", CodePage::CP1251},
        {"bg-BG", CodePage::CP1251},
        {"sr_RS@latin", CodePage::CP1251},
        {"UK_ua", CodePage::CP1251},
        {"pl_PL", CodePage::CP1250},
        {"cs_CZ", CodePage::CP1250},
        {"sk", CodePage::CP1250},
        {"hu_HU", CodePage::CP1250},
        {"ro_RO", CodePage::CP1250},
        {"hr_HR", CodePage::CP1250},
        {"sl_SI.UTF-8", CodePage::CP1250},
        {"de_DE", CodePage::CP1252},
        {"en_US", CodePage::CP1252},
        {"us", CodePage::CP1252},
        {"rus", CodePage::CP1252},
        {"C", CodePage::CP1252},
        {"", CodePage::CP1252},
    };
    for (const auto& [name, page] : table)
        EXPECT_EQ(CodePageForLocale(QString::fromLatin1(name)), page) << name;
}

TEST(EightBit, ConvertsIntoThePageAndNamesWhatItCannotHold)
{
    struct Case
    {
        QString text;
        CodePage page;
        QByteArray bytes;
        QString unmappable;
    };
    const Case cases[] = {
        {"1 DI? 1 RO!", CodePage::CP1251, "1 DI? 1 RO!", ""},
        {U("Привіт"), CodePage::CP1251, "\xCF\xF0\xE8\xE2\xB3\xF2", ""},
        {U("Zażółć"), CodePage::CP1250, "Za\xBF\xF3\xB3\xE6", ""},
        {U("Größe €"), CodePage::CP1252,
         "Gr\xF6\xDF"
         "e \x80",
         ""},
        // The conversion stops at the first character the page lacks and names it.
        {U("aΩbΩcж"), CodePage::CP1252, "a", U("Ω")},
        {U("Привіт"), CodePage::CP1252, "", U("П")},
        {U("ok 😀"), CodePage::CP1251, "ok ", U("😀")},
    };
    // Each case checks the bytes and the reported character separately. `IsComplete()` must agree
    // with an empty `unmappable`.
    for (const Case& c : cases) {
        const EightBitText result = ToEightBit(c.text, c.page);
        EXPECT_EQ(result.bytes, c.bytes) << c.text.toStdString();
        EXPECT_EQ(result.unmappable, c.unmappable) << c.text.toStdString();
        EXPECT_EQ(result.IsComplete(), c.unmappable.isEmpty());
        // Only a complete conversion can round-trip. A stopped one has dropped everything after
        // the character it names, so no round trip is checked for it.
        if (result.IsComplete()) {
            EXPECT_EQ(FromEightBit(result.bytes, c.page), c.text);
        }
    }
}

TEST(EightBit, ReadsAByteThePageLacksAsAReplacementCharacter)
{
    EXPECT_EQ(FromEightBit("\x98"
                           "A",
                           CodePage::CP1251),
              QString(QChar::ReplacementCharacter) + "A");
}
