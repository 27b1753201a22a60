// SPDX-License-Identifier: MIT
#include "tarneku1.h"
#include "ui_tarneku1.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>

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
