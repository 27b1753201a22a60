// SPDX-License-Identifier: MIT
#include "windows1252.h"

// The characters of 0x80 to 0x9F; 0 where Windows-1252 defines none.
static constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are enough for characters up to 0xFFFF, and the largest that the caller passes is
// 0x2122. For example, 0x20AC becomes E2 82 AC.
static void appendUtf8(char32_t c, QByteArray *sOut)
{
    char bytes[3];
    qsizetype iCount = 0;
    if (c < 0x80) {
        bytes[iCount++] = char(c);
    } else if (c < 0x800) {
        bytes[iCount++] = char(0xC0 | (c >> 6));
        bytes[iCount++] = char(0x80 | (c & 0x3F));
    } else {
        bytes[iCount++] = char(0xE0 | (c >> 12));
        bytes[iCount++] = char(0x80 | ((c >> 6) & 0x3F));
        bytes[iCount++] = char(0x80 | (c & 0x3F));
    }
    sOut->append(bytes, iCount);
}

void appendUtf8FromWindows1252(QByteArrayView sText, QByteArray *sOut)
{
    for (const char ch : sText) {
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 becomes 0x20AC from the table; 0x81 has a 0 there and stays 0x81, as does
        // 0xE9, which lies outside the table. The cast to unsigned above matters: a signed char
        // would be negative here.
        const char32_t c = (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) ? kHigh[b - 0x80] : b;
        appendUtf8(c, sOut);
    }
}

bool appendWindows1252FromUtf8(QByteArrayView sText, QByteArray *sOut)
{
    // Kept so that a failure halfway can cut off what this call has appended.
    const qsizetype iOldSize = sOut->size();
    const auto *p = reinterpret_cast<const unsigned char *>(sText.data());
    const auto *end = p + sText.size();
    // The tests of end - p keep p[1] and p[2] inside the text. A sequence cut short at the end, or
    // a four-byte one, whose characters Windows-1252 lacks, ends in the failing branch.
    while (p < end) {
        char32_t c;
        if (*p < 0x80) {
            c = *p++;
        } else if ((*p & 0xE0) == 0xC0 && end - p >= 2) {
            c = char32_t(*p & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else if ((*p & 0xF0) == 0xE0 && end - p >= 3) {
            c = char32_t(*p & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            p += 3;
        } else {
            sOut->truncate(iOldSize);
            return false;
        }
        int iByte = -1;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            iByte = int(c);
        } else {
            for (int i = 0; i < 32; ++i) {
                // The table read backwards: 0x20AC is found at i = 0 and gives 0x80. U+0081
                // matches the empty entry at i = 1 and gives 0x81, but U+0080 matches nothing,
                // because byte 0x80 is already taken, so the conversion fails.
                if (kHigh[i] == c || (kHigh[i] == 0 && c == char32_t(0x80 + i)))
                    iByte = 0x80 + i;
            }
        }
        if (iByte < 0) {
            sOut->truncate(iOldSize);
            return false;
        }
        const char chByte = char(iByte);
        sOut->append(&chByte, 1);
    }
    return true;
}
