/*
 * Converts text between Unicode and the controller's 8-bit code pages with iconv, picking the page
 * from the language part of a locale name. Each conversion owns one iconv descriptor through a
 * small wrapper that closes it on every exit, including exceptions. ToEightBit hands iconv the
 * whole text as UTF-32LE in a single call and, when iconv stops, locates the refused character
 * from how far the input pointer got. FromEightBit instead loops, flushing decoded units into the
 * result after each call and putting U+FFFD in place of each byte iconv rejects.
 */
#include "EightBit.h"

#include <QLocale>

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Owns one iconv descriptor.
class Iconv
{
  public:
    // A failed iconv_open throws, so every constructed wrapper holds a valid descriptor and the
    // destructor can close it unconditionally.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // One step of iconv(3); answers errno, 0 when the input was used up.
    int Convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft)
    {
        return iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ? errno : 0;
    }

  private:
    iconv_t cd_;
};

} // namespace

CodePage CodePageForLocale(const QString& localeName)
{
    qsizetype end = 0;
    // The language is the run of leading letters: "uk_UA.UTF-8" gives "uk", "pl-PL" gives "pl",
    // and "" gives "", which falls through to CP1252.
    while (end < localeName.size() && localeName[end].isLetter())
        ++end;
    const QString language = localeName.left(end).toLower();

    static const char* const cyrillic[] = {"uk", "ru", "be", "bg", "sr"};
    static const char* const centralEuropean[] = {"pl", "cs", "sk", "hu", "ro", "hr", "sl"};
    for (const char* code : cyrillic) {
        if (language == QLatin1String(code))
            return CodePage::CP1251;
    }
    for (const char* code : centralEuropean) {
        if (language == QLatin1String(code))
            return CodePage::CP1250;
    }
    return CodePage::CP1252;
}

CodePage UserCodePage()
{
    return CodePageForLocale(QLocale::system().name());
}

const char* CodePageName(CodePage page)
{
    switch (page) {
    case CodePage::CP1250:
        return "CP1250";
    case CodePage::CP1251:
        return "CP1251";
    case CodePage::CP1252:
        break;
    }
    return "CP1252";
}

EightBitText ToEightBit(const QString& text, CodePage page)
{
    Iconv converter(CodePageName(page), "UTF-32LE");

    // One 32-bit little-endian unit per character, so that the character the
    // page cannot hold is found exactly.
    const QList<uint> codePoints = text.toUcs4();
    std::vector<char> input;
    input.reserve(static_cast<std::size_t>(codePoints.size()) * 4);
    for (uint c : codePoints) {
        for (int shift = 0; shift < 32; shift += 8)
            input.push_back(static_cast<char>((c >> shift) & 0xFF));
    }

    EightBitText result;
    // These pages use one byte per character, so this buffer (with one byte to spare) holds the
    // whole result and a single call suffices.
    std::vector<char> output(codePoints.size() + 1);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const int error = converter.Convert(in, inLeft, out, outLeft);
    if (error == EILSEQ || error == EINVAL) {
        // Each consumed character advances `in` by 4 bytes; after three converted characters `in`
        // sits 12 bytes in, so index 3 is the refused one.
        const auto index = static_cast<qsizetype>((in - input.data()) / 4);
        const char32_t code = codePoints[index];
        result.unmappable = QString::fromUcs4(&code, 1);
    } else if (error != 0) {
        throw std::runtime_error("iconv failed on text for the controller");
    }
    // Only the bytes written before the stop are kept.
    result.bytes = QByteArray(output.data(), static_cast<qsizetype>(out - output.data()));
    return result;
}

QString FromEightBit(const QByteArray& bytes, CodePage page)
{
    Iconv converter("UTF-32LE", CodePageName(page));

    QByteArray input = bytes;
    // Each input byte yields at most one 4-byte unit; the extra 4 bytes are spare.
    std::vector<char> output(static_cast<std::size_t>(bytes.size()) * 4 + 4);
    char* in = input.data();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    char* out = output.data();
    std::size_t outLeft = output.size();
    QString text;
    const auto flush = [&] {
        const std::size_t used = static_cast<std::size_t>(out - output.data()) / 4;
        std::vector<char32_t> units(used);
        for (std::size_t i = 0; i < used; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(output.data() + i * 4);
            units[i] =
                static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<char32_t>(b[3]) << 24);
        }
        text += QString::fromUcs4(units.data(), static_cast<qsizetype>(used));
        out = output.data();
        outLeft = output.size();
    };
    while (inLeft > 0) {
        const int error = converter.Convert(in, inLeft, out, outLeft);
        flush();
        // Zero means iconv used up all the input.
        if (error == 0)
            break;
        if (error != EILSEQ && error != EINVAL)
            throw std::runtime_error("iconv failed on text from the controller");
        text += QChar::ReplacementCharacter;
        // Skipping the rejected byte lets the loop move on, so one undefined byte gives exactly
        // one U+FFFD and decoding resumes at the next byte.
        ++in;
        --inLeft;
    }
    return text;
}
