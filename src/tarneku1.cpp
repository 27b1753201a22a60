// SPDX-License-Identifier: MIT
#include "tarneku1.h"
#include "ui_tarneku1.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>

// ---------------------------------------------------------------------------
// Code 128 set B encoding

// Set B codes the printable ASCII bytes, space (32) to "~" (126).
static constexpr bool boCodableInSetB(quint8 b)
{
    return b > 31 && b < 127;
}

bool TCode128SetB::boValidUSKeyboardCharacter(char chCheckThis)
{
    boTmp = false;
    bTmp = static_cast<quint8>(chCheckThis);
    if (boCodableInSetB(bTmp))
        boTmp = true;
    return boTmp;
}

// The set B value of one byte, or the error code.
static constexpr quint8 bValueOfByte(quint8 bAsciiEquiv)
{
    return boCodableInSetB(bAsciiEquiv) ? bAsciiEquiv - 32 : kbErrNotCodable;
}

quint8 TCode128SetB::bCharValOrErrCode(QByteArrayView sToL) const
{
    // Empty text has no byte to code: it is not codable.
    if (sToL.isEmpty())
        return kbErrNotCodable;
    return bValueOfByte(static_cast<quint8>(sToL.front()));
}

QByteArray TCode128SetB::sCharFrmVal(quint8 bToConvert)
{
    static constexpr const char *kHighValues[] = {ksVal95, ksVal96, ksVal97, ksVal98,
                                                  ksVal99, ksVal100, ksVal101, ksVal102};
    if (bToConvert <= 94)
        sTmp = QByteArray(1, static_cast<char>(bToConvert + 32));
    else if (bToConvert <= 102)
        sTmp = kHighValues[bToConvert - 95];
    return sTmp;
}

QByteArray TCode128SetB::sSeeThatOnlyCodeableCharactersAskedFor(QByteArrayView sToCode)
{
    sTmp = ksSuccess;
    // Every byte is tested, none skipped; afterwards bTmp and boTmp describe
    // the last byte. The verdicts are gathered in a local so that the scan
    // runs at memory speed, and the last byte is then tested once more to
    // leave exactly what testing each byte in turn would have left.
    bool boUncodable = false;
    for (const char ch : sToCode)
        boUncodable |= !boCodableInSetB(static_cast<quint8>(ch));
    if (!sToCode.isEmpty())
        boValidUSKeyboardCharacter(sToCode.back());
    if (boUncodable)
        sTmp = ksErrNotCodable;
    return sTmp;
}

quint8 TCode128SetB::bGenChecksumChar(QByteArrayView sBCData) const
{
    // The check value is (104 + sum of position * value) modulo 103, with
    // positions counted from 1 and 104 the value of Start B.
    //
    // The sum is taken in blocks of kBlock bytes. Within a block, with j the
    // position inside the block (1 to kBlock) and v <= 201 (the largest value
    // or error code), sum(j * v) <= 201 * kBlock * (kBlock + 1) / 2, which is
    // below 2^32 for kBlock = 4096, so an unsigned 32-bit sum can't overflow.
    // A block starting after `offset` earlier bytes adds
    // sum((offset + j) * v) = sum(j * v) + offset * sum(v), reduced modulo 103
    // before anything is multiplied, so the total never grows past 103 * 103
    // whatever the length of the data.
    constexpr qsizetype kBlock = 4096;
    qint64 iCS = 104;
    const auto *bytes = reinterpret_cast<const quint8 *>(sBCData.data());
    const qsizetype iLength = sBCData.size();
    for (qsizetype offset = 0; offset < iLength; offset += kBlock) {
        const quint32 iCount = static_cast<quint32>(std::min(kBlock, iLength - offset));
        const quint8 *block = bytes + offset;
        quint32 iWeighted = 0;
        quint32 iPlain = 0;
        for (quint32 i = 0; i < iCount; ++i) {
            // The same value that bCharValOrErrCode gives the one-byte text.
            const quint32 bValue = bValueOfByte(block[i]);
            iWeighted += (i + 1) * bValue;
            iPlain += bValue;
        }
        iCS = (iCS + iWeighted % 103 + (offset % 103) * (iPlain % 103)) % 103;
    }
    return static_cast<quint8>(iCS % 103);
}

TBarcodeText TCode128SetB::Generate(const QByteArray &sData)
{
    TBarcodeText result;
    result.sBCData = sData;
    result.sErr = sSeeThatOnlyCodeableCharactersAskedFor(result.sBCData);
    if (result.sErr == ksSuccess)
        bValReturned = bGenChecksumChar(result.sBCData);
    // This reads the field whether or not it was set above: an error code
    // that the value tester left there fails the generation too.
    if (bValReturned >= kbFirstErrCode)
        result.sErr = ksErrValue;
    if (result.sErr != ksSuccess)
        return result;
    result.sChkChar = sCharFrmVal(bValReturned);
    result.sTo.reserve(result.sBCData.size() + 6);
    result.sTo.append(ksStartCodeB).append(result.sBCData).append(result.sChkChar).append(ksStopCode);
    return result;
}

// ---------------------------------------------------------------------------
// The main window

// The entry's text as UTF-8. A lone surrogate (pasted text can hold one) is
// no character: it becomes U+FFFD, as a strict encoder makes it, and so stays
// uncodable; QString::toUtf8 would turn it into a codable "?".
static QByteArray sUtf8OfEntry(const QString &sText)
{
    if (sText.isValidUtf16())
        return sText.toUtf8();
    QString sClean = sText;
    for (qsizetype i = 0; i < sClean.size(); ++i) {
        const QChar ch = sClean.at(i);
        if (ch.isHighSurrogate() && i + 1 < sClean.size() && sClean.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            sClean[i] = QChar::ReplacementCharacter;
    }
    return sClean.toUtf8();
}

TTarnekf1::TTarnekf1(QWidget *parent)
    : ClassicForm(parent)
    , ui(std::make_unique<Ui::Tarnekf1>())
{
    ui->setupUi(this);
    finishCreation();
}

TTarnekf1::~TTarnekf1()
{
    // QWidget's destructor, which runs after this one, hides the window and
    // deletes the controls; a control that reacts (the entry field losing
    // the focus is editing done) must no longer reach these handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void TTarnekf1::paintEvent(QPaintEvent *event)
{
    ClassicForm::paintEvent(event);
    // Decoding the icon's six pictures and handing them to the window system
    // (about 350 KB of pixels for X11) took longer than the rest of the first
    // frame, so the icon is set once that frame is out: a queued call runs
    // after this paint has been flushed to the screen.
    if (!boIconPending)
        return;
    boIconPending = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            QIcon icon;
            for (const int size : {16, 32, 48, 64, 128, 256})
                icon.addFile(QStringLiteral(":/icons/%1x%1/tarnek.png").arg(size),
                             QSize(size, size));
            setWindowIcon(icon);
        },
        Qt::QueuedConnection);
}

void TTarnekf1::FormCreate()
{
    setWindowTitle(QStringLiteral("Tarnek-Barcode generator. Vers:") + QLatin1String(skVer));
    ClassicApplication::setTitle(QStringLiteral("Tarnek"));
    moveOnScreen(140, 100);
    ui->laTxtChkCodeData->setCaption(QLatin1String(skLaTxtChkCodeDataCaption));
    ui->laChkChar->setCaption(QString());
    ui->laBCData->setCaption(QString());
    ui->laErrorMsgs->setCaption(QString());
    ui->laTxtFullContents->setCaption(QString());
    ui->buDoIt->setText(QStringLiteral("Convert to Code 128 (B) barcode"));
    ui->buTstCalcValue->hide();
    ui->laDebugRoutinesOutput->hide();
    DoIt();
}

void TTarnekf1::DoIt()
{
    const TBarcodeText result = Generate(sUtf8OfEntry(ui->eDataToGoToBC->text()));
    if (!result.boSucceeded()) {
        ui->laErrorMsgs->setCaption(QString::fromUtf8(result.sErr));
        ui->laFullBCContents->setCaption(QString());
        ui->laBarcode->setCaption(QString());
        ui->laBCData->setCaption(QString());
        ui->laChkChar->setCaption(QString());
        ui->laTxtChkCodeData->setCaption(QString());
        return;
    }
    const QString sTo = QString::fromUtf8(result.sTo);
    ui->laTxtChkCodeData->setCaption(QLatin1String(skLaTxtChkCodeDataCaption));
    ui->laTxtFullContents->setCaption(QStringLiteral("Below:  ALL of the characters in the barcode:"));
    ui->laFullBCContents->setCaption(sTo);
    ui->laBarcode->setCaption(sTo);
    ui->laBCData->setCaption(QString::fromUtf8(result.sBCData));
    ui->laChkChar->setCaption(QString::fromUtf8(result.sChkChar));
    ui->laErrorMsgs->setCaption(QString());
}

void TTarnekf1::buDoItClick()
{
    DoIt();
}

void TTarnekf1::buQuitClick()
{
    QCoreApplication::quit();
}

void TTarnekf1::laTxtLinkToTutClick()
{
    QGuiApplication::clipboard()->setText(ui->laTxtLinkToTut->text());
    ClassicApplication::showMessage(QStringLiteral("URL copied to clipboard"));
}

void TTarnekf1::buReqsClick()
{
    ClassicApplication::showMessage(QStringLiteral(
        "To use this program, your computer will need\r"
        "a font for the Code128 barcode characters. I got mine (free)\r"
        "from https://graphicore.github.io/librebarcode/"));
}

void TTarnekf1::buTstCalcValueClick()
{
    bValReturned = bCharValOrErrCode(sUtf8OfEntry(ui->eDataToGoToBC->text()));
    if (bValReturned < kbFirstErrCode)
        ui->laDebugRoutinesOutput->setCaption(QString::number(bValReturned));
    else
        ui->laDebugRoutinesOutput->setCaption(
            QStringLiteral("Error seen during bValFrmCharOr200plusForError"));
}
