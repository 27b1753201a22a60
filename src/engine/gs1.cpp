// SPDX-License-Identifier: MIT
#include "gs1.h"

#include "code128setb.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The formats are written as GS1 writes them: N for
// digits, X for the GS1 character set 82, "14" exactly 14, "..20" 1 to 20,
// "+" joining parts; after a part, "c" marks its last digit as a GS1 mod 10
// check digit, "d" a date YYMMDD, "h" a date and hour YYMMDDHH.
struct TAiFormat
{
    const char *sAi;
    const char *sFormat;
    // For a family such as 310n (the decimal point's place in the fourth
    // digit): the largest fourth digit; 0 for an AI of its own.
    char chLastDigitMax;
};

// The common Application Identifiers, from GS1's
// table of element strings.
constexpr TAiFormat kAiFormats[] = {
    {"00", "N18c", 0},          // SSCC
    {"01", "N14c", 0},          // GTIN
    {"02", "N14c", 0},          // GTIN of contained trade items
    {"10", "X..20", 0},         // batch or lot number
    {"11", "N6d", 0},           // production date
    {"12", "N6d", 0},           // due date
    {"13", "N6d", 0},           // packaging date
    {"15", "N6d", 0},           // best before date
    {"16", "N6d", 0},           // sell by date
    {"17", "N6d", 0},           // expiration date
    {"20", "N2", 0},            // internal product variant
    {"21", "X..20", 0},         // serial number
    {"22", "X..20", 0},         // consumer product variant
    {"30", "N..8", 0},          // variable count of items
    {"37", "N..8", 0},          // count of trade items contained
    {"240", "X..30", 0},        // additional product identification
    {"241", "X..30", 0},        // customer part number
    {"242", "N..6", 0},         // made-to-order variation number
    {"250", "X..30", 0},        // secondary serial number
    {"251", "X..30", 0},        // reference to source entity
    {"253", "N13c+X..17", 0},   // GDTI
    {"254", "X..20", 0},        // GLN extension component
    {"255", "N13c+N..12", 0},   // GCN
    // Trade measures (310n to 316n: net weight in kg, length, width, height
    // in m, area in m², net volume in l and m³) and the others of 32 to 36
    // (imperial units, logistic measures, kg per m²): six digits, n digits
    // of them after the decimal point.
    {"310", "N6", '5'}, {"311", "N6", '5'}, {"312", "N6", '5'}, {"313", "N6", '5'},
    {"314", "N6", '5'}, {"315", "N6", '5'}, {"316", "N6", '5'},
    {"320", "N6", '5'}, {"321", "N6", '5'}, {"322", "N6", '5'}, {"323", "N6", '5'},
    {"324", "N6", '5'}, {"325", "N6", '5'}, {"326", "N6", '5'}, {"327", "N6", '5'},
    {"328", "N6", '5'}, {"329", "N6", '5'},
    {"330", "N6", '5'}, {"331", "N6", '5'}, {"332", "N6", '5'}, {"333", "N6", '5'},
    {"334", "N6", '5'}, {"335", "N6", '5'}, {"336", "N6", '5'}, {"337", "N6", '5'},
    {"340", "N6", '5'}, {"341", "N6", '5'}, {"342", "N6", '5'}, {"343", "N6", '5'},
    {"344", "N6", '5'}, {"345", "N6", '5'}, {"346", "N6", '5'}, {"347", "N6", '5'},
    {"348", "N6", '5'}, {"349", "N6", '5'},
    {"350", "N6", '5'}, {"351", "N6", '5'}, {"352", "N6", '5'}, {"353", "N6", '5'},
    {"354", "N6", '5'}, {"355", "N6", '5'}, {"356", "N6", '5'}, {"357", "N6", '5'},
    {"360", "N6", '5'}, {"361", "N6", '5'}, {"362", "N6", '5'}, {"363", "N6", '5'},
    {"364", "N6", '5'}, {"365", "N6", '5'}, {"366", "N6", '5'}, {"367", "N6", '5'},
    {"368", "N6", '5'}, {"369", "N6", '5'},
    {"390", "N..15", '9'},      // amount payable, local currency
    {"391", "N3+N..15", '9'},   // amount payable, with ISO 4217 currency code
    {"392", "N..15", '9'},      // price of a variable measure item
    {"393", "N3+N..15", '9'},   // the same, with ISO 4217 currency code
    {"400", "X..30", 0},        // customer's purchase order number
    {"401", "X..30", 0},        // GINC
    {"402", "N17c", 0},         // GSIN
    {"403", "X..30", 0},        // routing code
    {"410", "N13c", 0},         // ship to / deliver to GLN
    {"411", "N13c", 0},         // bill to GLN
    {"412", "N13c", 0},         // purchased from GLN
    {"413", "N13c", 0},         // ship for GLN
    {"414", "N13c", 0},         // GLN of a physical location
    {"415", "N13c", 0},         // GLN of the invoicing party
    {"416", "N13c", 0},         // GLN of the production or service location
    {"417", "N13c", 0},         // party GLN
    {"420", "X..20", 0},        // ship to postal code
    {"421", "N3+X..9", 0},      // ship to postal code with ISO 3166 country code
    {"422", "N3", 0},           // country of origin
    {"423", "N3+N..12", 0},     // countries of initial processing
    {"424", "N3", 0},           // country of processing
    {"425", "N3+N..12", 0},     // countries of disassembly
    {"426", "N3", 0},           // country covering the full process chain
    {"8003", "N1+N13c+X..16", 0}, // GRAI: a filler digit, the GRAI, a serial
    {"8004", "X..30", 0},       // GIAI
    {"8005", "N6", 0},          // price per unit of measure
    {"8006", "N14c+N2+N2", 0},  // ITIP
    {"8007", "X..34", 0},       // IBAN
    {"8008", "N8h+N..4", 0},    // date and time of production
    {"8017", "N18c", 0},        // GSRN of a provider
    {"8018", "N18c", 0},        // GSRN of a recipient
    {"8020", "X..25", 0},       // payment slip reference number
    {"90", "X..30", 0},         // agreed between trading partners
    {"91", "X..90", 0}, {"92", "X..90", 0}, {"93", "X..90", 0}, {"94", "X..90", 0},
    {"95", "X..90", 0}, {"96", "X..90", 0}, {"97", "X..90", 0}, {"98", "X..90", 0},
    {"99", "X..90", 0},         // company internal information
};

// The AIs whose element strings have a length known from their first two
// digits alone (GS1's table of predefined
// lengths): a reader finds their end without a separator. Every other field
// that is not last is followed by FNC1, of fixed length or not (8005 is six
// digits, but a reader knows that only from a table it need not have).
bool boPredefinedLength(QByteArrayView sAi)
{
    static constexpr const char *kPrefixes[] = {"00", "01", "02", "03", "04", "11", "12", "13",
                                                "14", "15", "16", "17", "18", "19", "20", "31",
                                                "32", "33", "34", "35", "36", "41"};
    for (const char *sPrefix : kPrefixes) {
        if (sAi.startsWith(QByteArrayView(sPrefix, 2)))
            return true;
    }
    return false;
}

struct TPart
{
    bool boNumeric = true;
    int iMin = 0;
    int iMax = 0;
    char chRule = 0; // 'c' check digit, 'd' date, 'h' date and hour
};

struct TAiRule
{
    QByteArray sAi;
    std::array<TPart, 3> aParts;
    int iParts = 0;
    bool boPredefined = false;
    bool boCheckDigitOnly = false; // a single part: digits ending in a check digit
    int iMin = 0;
    int iMax = 0;
};

TAiRule ruleOf(const char *sAi, const char *sFormat)
{
    TAiRule rule;
    rule.sAi = sAi;
    rule.boPredefined = boPredefinedLength(rule.sAi);
    const char *p = sFormat;
    while (*p) {
        TPart &part = rule.aParts[rule.iParts++];
        part.boNumeric = *p++ == 'N';
        const bool boVariable = p[0] == '.' && p[1] == '.';
        if (boVariable)
            p += 2;
        int iLength = 0;
        while (*p >= '0' && *p <= '9')
            iLength = iLength * 10 + (*p++ - '0');
        part.iMin = boVariable ? 1 : iLength;
        part.iMax = iLength;
        if (*p == 'c' || *p == 'd' || *p == 'h')
            part.chRule = *p++;
        if (*p == '+')
            ++p;
    }
    // Only the last part may vary in length; a variable last part after
    // fixed ones may also be absent ("N3+X..9" is 3 to 12 characters).
    for (int i = 0; i < rule.iParts; ++i) {
        const TPart &part = rule.aParts[i];
        const bool boLast = i == rule.iParts - 1;
        rule.iMin += (boLast && rule.iParts > 1 && part.iMin != part.iMax) ? 0 : part.iMin;
        rule.iMax += part.iMax;
    }
    rule.boCheckDigitOnly = rule.iParts == 1 && rule.aParts[0].chRule == 'c';
    return rule;
}

// The rule of every AI, looked up by the AI's digits: an AI of 2, 3 or 4
// digits has its own slot (index 0 to 99, 100 to 1099, 1100 to 11099).
class TAiTable
{
public:
    TAiTable()
    {
        aiSlot.fill(-1);
        for (const TAiFormat &format : kAiFormats) {
            if (format.chLastDigitMax == 0) {
                add(format.sAi, format.sFormat);
                continue;
            }
            for (char ch = '0'; ch <= format.chLastDigitMax; ++ch)
                add(QByteArray(format.sAi) + ch, format.sFormat);
        }
    }
    const TAiRule *find(QByteArrayView sAi) const
    {
        const int iSlot = slotOf(sAi);
        return iSlot < 0 || aiSlot[iSlot] < 0 ? nullptr : &aRules[aiSlot[iSlot]];
    }

private:
    std::vector<TAiRule> aRules;
    std::array<qint16, 11100> aiSlot;

    static int slotOf(QByteArrayView sAi)
    {
        int iValue = 0;
        for (const char ch : sAi)
            iValue = iValue * 10 + (ch - '0');
        switch (sAi.size()) {
        case 2: return iValue;
        case 3: return 100 + iValue;
        case 4: return 1100 + iValue;
        default: return -1;
        }
    }
    void add(const QByteArray &sAi, const char *sFormat)
    {
        aiSlot[slotOf(sAi)] = static_cast<qint16>(aRules.size());
        aRules.push_back(ruleOf(sAi.constData(), sFormat));
    }
};

const TAiTable &aiTable()
{
    static const TAiTable table;
    return table;
}

// The GS1 character set 82: digits, letters and ! " % & ' ( ) * + , - . / :
// ; < = > ? _ (no space, no # $ @ [ \ ] ^ ` { | } ~).
// A table by byte, as a search of the punctuation for every character of a
// field cost the checking of a line more than the rest of it.
constexpr std::array<bool, 256> kaInCharacterSet82 = [] {
    std::array<bool, 256> a{};
    for (int ch = '0'; ch <= '9'; ++ch)
        a[ch] = true;
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        a[ch] = true;
    for (int ch = 'a'; ch <= 'z'; ++ch)
        a[ch] = true;
    for (const char ch : std::string_view("!\"%&'()*+,-./:;<=>?_"))
        a[static_cast<quint8>(ch)] = true;
    return a;
}();
constexpr bool boInCharacterSet82(char ch)
{
    return kaInCharacterSet82[static_cast<quint8>(ch)];
}

constexpr bool boDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The length of an AI in parentheses at sData[iAt] ("(17)" is 4), or 0 if
// there is none: "(" then 2 to 4 digits then ")".
qsizetype iAiMarkLength(QByteArrayView sData, qsizetype iAt)
{
    if (iAt >= sData.size() || sData[iAt] != '(')
        return 0;
    qsizetype i = iAt + 1;
    while (i < sData.size() && i - iAt <= 5 && boDigit(sData[i]))
        ++i;
    const qsizetype iDigits = i - iAt - 1;
    if (iDigits < 2 || iDigits > 4 || i >= sData.size() || sData[i] != ')')
        return 0;
    return iDigits + 2;
}

int iNumber(QByteArrayView sDigits)
{
    int i = 0;
    for (const char ch : sDigits)
        i = i * 10 + (ch - '0');
    return i;
}

// YYMMDD, the day 00 where only year and month are known; with boHour,
// YYMMDDHH. The century does not matter but for 29 February, which every
// year divisible by four has within GS1's window of years.
bool boValidDate(QByteArrayView sDigits, bool boHour)
{
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int iYear = iNumber(sDigits.sliced(0, 2));
    const int iMonth = iNumber(sDigits.sliced(2, 2));
    const int iDay = iNumber(sDigits.sliced(4, 2));
    if (iMonth < 1 || iMonth > 12)
        return false;
    const int iDaysInMonth = (iMonth == 2 && iYear % 4 != 0) ? 28 : kDays[iMonth - 1];
    if (iDay > iDaysInMonth)
        return false;
    return !boHour || iNumber(sDigits.sliced(6, 2)) <= 23;
}

QByteArray sLengthRule(const TAiRule &rule)
{
    bool boNumeric = true;
    for (int i = 0; i < rule.iParts; ++i)
        boNumeric = boNumeric && rule.aParts[i].boNumeric;
    const QByteArray sUnit = boNumeric ? " digits" : " characters";
    if (rule.iMin == rule.iMax)
        return QByteArray::number(rule.iMax) + sUnit;
    if (rule.iMin <= 1)
        return "at most " + QByteArray::number(rule.iMax) + sUnit;
    return QByteArray::number(rule.iMin) + " to " + QByteArray::number(rule.iMax) + sUnit;
}

// Checks one field against its AI's rule; empty, or the message.
QByteArray sCheckField(const TAiRule &rule, QByteArrayView sField)
{
    // Made only for a message: coding line after line, most fields pass.
    const auto sWhose = [&rule] { return "GS1 (" + rule.sAi + "): "; };
    if (sField.isEmpty())
        return sWhose() + "the field is empty";
    if (sField.size() < rule.iMin || sField.size() > rule.iMax)
        return sWhose() + "the field has " + sLengthRule(rule) + ", not " + QByteArray::number(sField.size());
    qsizetype iAt = 0;
    for (int p = 0; p < rule.iParts && iAt < sField.size(); ++p) {
        const TPart &part = rule.aParts[p];
        const QByteArrayView sPart = sField.sliced(iAt, std::min<qsizetype>(part.iMax, sField.size() - iAt));
        for (qsizetype i = 0; i < sPart.size(); ++i) {
            const bool boOk = part.boNumeric ? boDigit(sPart[i]) : boInCharacterSet82(sPart[i]);
            if (!boOk)
                return sWhose() + sNameOfCharacterAt(sField, iAt + i) + " (character "
                       + QByteArray::number(iAt + i + 1) + " of the field) is "
                       + (part.boNumeric ? "not a digit" : "not in the GS1 character set");
        }
        if (part.chRule == 'c') {
            const int iWant = iGs1CheckDigit(sPart.chopped(1));
            const int iGiven = sPart.back() - '0';
            if (iWant != iGiven)
                return sWhose() + "the check digit is " + QByteArray::number(iGiven) + ", but the digits"
                       " before it give " + QByteArray::number(iWant);
        } else if (part.chRule == 'd' || part.chRule == 'h') {
            if (!boValidDate(sPart, part.chRule == 'h'))
                return sWhose() + '"' + sPart.toByteArray() + "\" is not a date of the form "
                       + (part.chRule == 'h' ? "YYMMDDHH" : "YYMMDD");
        }
        iAt += sPart.size();
    }
    return QByteArray();
}

} // namespace

int iGs1CheckDigit(QByteArrayView sDigits)
{
    int iSum = 0;
    int iWeight = 3;
    for (qsizetype i = sDigits.size(); i-- > 0;) {
        iSum += iWeight * (sDigits[i] - '0');
        iWeight = 4 - iWeight;
    }
    return (10 - iSum % 10) % 10;
}

TGs1Text TGs1128::Generate(QByteArrayView sData, bool boAddCheckDigit)
{
    TGs1Text result;
    Generate(sData, boAddCheckDigit, &result);
    return result;
}

void TGs1128::Generate(QByteArrayView sData, bool boAddCheckDigit, TGs1Text *pResult)
{
    QByteArray sErr = generate(sData, boAddCheckDigit, pResult);
    if (sErr.isEmpty())
        return;
    pResult->sErr = std::move(sErr);
    pResult->sTo.clear();
    pResult->sChkChar.clear();
    pResult->iSymbols = 0;
    pResult->sHumanReadable.clear();
}

QByteArray TGs1128::generate(QByteArrayView sData, bool boAddCheckDigit, TGs1Text *pResult)
{
    // GS1-128 holds at most 48 data characters, the AIs and the separating
    // FNC1s counted, the FNC1 after Start not, as GS1 counts them.
    constexpr int kiMaxCharacters = 48;
    if (sData.isEmpty())
        return "GS1: no data";
    if (iAiMarkLength(sData, 0) == 0)
        return "GS1 data begins with an Application Identifier in parentheses, such as (01)";
    // FNC1 first, then each AI and field with a separator between: each AI's
    // parentheses are two bytes of the data, its separator one element.
    aiData.reserve(static_cast<size_t>(sData.size()) + 1);
    aiData.assign(1, kiFnc1);
    asCompleted.clear();
    int iSeen = 0;
    bool boSeparatorDue = false;
    qsizetype iAt = 0;
    while (iAt < sData.size()) {
        const qsizetype iMark = iAiMarkLength(sData, iAt);
        const QByteArrayView sAi = sData.sliced(iAt + 1, iMark - 2);
        const TAiRule *rule = aiTable().find(sAi);
        if (!rule)
            return "GS1: unknown Application Identifier (" + sAi.toByteArray() + ")";
        // The field runs to the next AI in parentheses or the end.
        qsizetype iEnd = iAt + iMark;
        for (;;) {
            const auto *pOpen = static_cast<const char *>(
                std::memchr(sData.data() + iEnd, '(', static_cast<size_t>(sData.size() - iEnd)));
            iEnd = pOpen ? pOpen - sData.data() : sData.size();
            if (!pOpen || iAiMarkLength(sData, iEnd) > 0)
                break;
            ++iEnd;
        }
        QByteArrayView sField = sData.sliced(iAt + iMark, iEnd - iAt - iMark);
        iAt = iEnd;

        if (boAddCheckDigit && rule->boCheckDigitOnly && sField.size() == rule->iMax - 1) {
            bool boDigits = true;
            for (const char ch : sField)
                boDigits = boDigits && boDigit(ch);
            if (boDigits) {
                // The views of earlier completed fields stay valid: a
                // QByteArray keeps its bytes when the vector moves it.
                asCompleted.push_back(sField.toByteArray() + char('0' + iGs1CheckDigit(sField)));
                sField = asCompleted.back();
            }
        }
        QByteArray sFieldErr = sCheckField(*rule, sField);
        if (!sFieldErr.isEmpty())
            return sFieldErr;
        for (int i = 0; i < iSeen; ++i) {
            if (aSeen[i].pRule == rule && aSeen[i].sField != sField)
                return "GS1 (" + rule->sAi + "): given twice, with different fields";
        }

        // Room made once for the separator, the AI and the field, then
        // written in place.
        const size_t iOld = aiData.size();
        aiData.resize(iOld + (boSeparatorDue ? 1 : 0) + static_cast<size_t>(sAi.size() + sField.size()));
        int *pElement = aiData.data() + iOld;
        if (boSeparatorDue)
            *pElement++ = kiFnc1;
        pElement = std::copy(sAi.begin(), sAi.end(), pElement);
        std::copy(sField.begin(), sField.end(), pElement);
        boSeparatorDue = !rule->boPredefined;
        // Every element takes at least three characters of the 48, so more
        // than this many are too long anyway (the check below).
        if (iSeen < static_cast<int>(aSeen.size()))
            aSeen[iSeen++] = {rule, sAi, sField};
    }
    const qsizetype iCharacters = static_cast<qsizetype>(aiData.size()) - 1;
    if (iCharacters > kiMaxCharacters)
        return "GS1-128 holds at most 48 characters of data (Application Identifiers and "
               "separators counted); this has " + QByteArray::number(iCharacters);
    // The human-readable line is the data as given, but for a check digit
    // added; written in the room of the line before.
    QByteArray &sHumanReadable = pResult->sHumanReadable;
    sHumanReadable.resize(0);
    if (asCompleted.empty()) {
        sHumanReadable.append(sData);
    } else {
        for (int i = 0; i < iSeen; ++i)
            sHumanReadable.append('(').append(aSeen[i].sAi).append(')').append(aSeen[i].sField);
    }
    encoder.GenerateShortest(aiData, pResult);
    return QByteArray();
}
