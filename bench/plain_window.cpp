// SPDX-License-Identifier: MIT
// The second floor for start-up: the main window as it first shows, built
// from plain Qt widgets (QLabel, QPushButton, QLineEdit) in code, with no
// form layer. The same twenty controls in the same order, with the same
// fonts, colours, texts and places as the main window after its creation,
// so that the two first frames are the same picture (tools/bench checks it);
// what start-up costs beyond this window is what the form layer and the
// main window's own code cost. The labels are sized to their text as a plain
// Qt program sizes them, to their size hints; the window's icon, which the
// main window sets after its first frame, is left out.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

QFont font(const QFont &base, const QStringList &families, int pixelSize)
{
    QFont f = base;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    return f;
}

QLabel *label(QWidget *window, const QString &text, int x, int y)
{
    auto *l = new QLabel(window);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->move(x, y);
    return l;
}

void setColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

QPushButton *button(QWidget *window, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, window);
    b->setGeometry(geometry);
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the main window starts: Qt's own high-DPI scaling off.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarnek-Barcode generator. Vers:1 Sept 20b"));
    window.setFont(font(window.font(), {QStringLiteral("DejaVu Sans")}, 11));
    window.resize(425, 341);
    window.move(140, 100);
    const QFont base = window.font();
    const QString barcode = QString::fromUtf8("\u00CCWelcome!q\u00CE");
    const QString segoe = QStringLiteral("Segoe UI");

    // In the main window's order of creation, which is also the labels'
    // order of painting.
    auto *eDataToGoToBC = new QLineEdit(QStringLiteral("Welcome!"), &window);
    eDataToGoToBC->setMaxLength(std::numeric_limits<int>::max());
    eDataToGoToBC->setGeometry(16, 88, 136, 23);
    QLabel *laFullBCContents = label(&window, barcode, 16, 168);
    laFullBCContents->setFont(font(base, {segoe}, 19));
    setColour(laFullBCContents, Qt::black);
    QLabel *laBarcode = label(&window, barcode, 16, 200);
    laBarcode->setFont(font(base, {QStringLiteral("Code 128"), QStringLiteral("Libre Barcode 128")}, 64));
    setColour(laBarcode, Qt::black);
    QPushButton *buDoIt =
        button(&window, QStringLiteral("Convert to Code 128 (B) barcode"), QRect(16, 120, 191, 25));
    QLabel *laBCData = label(&window, QStringLiteral("Welcome!"), 40, 272);
    QFont consolas = font(base, {QStringLiteral("Consolas")}, 12);
    consolas.setFixedPitch(true);
    consolas.setStyleHint(QFont::Monospace);
    laBCData->setFont(consolas);
    setColour(laBCData, Qt::black);
    QPushButton *buTstCalcValue =
        button(&window, QStringLiteral("buTstCalcValue"), QRect(270, 216, 90, 25));
    buTstCalcValue->hide();
    QLabel *laDebugRoutinesOutput = label(&window, QStringLiteral("laDebugRoutinesOutput"), 256, 248);
    laDebugRoutinesOutput->hide();
    QPushButton *buQuit = button(&window, QStringLiteral("&Quit"), QRect(312, 64, 100, 25));
    QLabel *laChkChar = label(&window, QStringLiteral("q"), 161, 272);
    QFont bold = font(base, {segoe}, 11);
    bold.setBold(true);
    laChkChar->setFont(bold);
    setColour(laChkChar, Qt::black);
    QList<QLabel *> sized{laFullBCContents, laBarcode, laBCData, laDebugRoutinesOutput};
    sized << label(&window, QStringLiteral("Code 128 barcodes generator"), 16, 8)
          << label(&window, QStringLiteral("from graphicore.github.io"), 16, 24)
          << label(&window, QStringLiteral("What do you want put in the barcode?"), 16, 67);
    QPushButton *buReqs =
        button(&window, QStringLiteral("Program requirements"), QRect(240, 14, 172, 25));
    QLabel *laTxtChkCodeData = label(
        &window, QStringLiteral("Data in barcode   /   checksum character. (Above this line)"), 16, 296);
    sized << label(&window, QStringLiteral("( PJJ123C should create"), 232, 120)
          << label(&window, QString::fromUtf8("barcode with \u00CCPJJ123CW\u00CE   )"), 232, 136);
    QLabel *laTxtLinkToTut =
        label(&window, QStringLiteral("https://graphicore.github.io/librebarcode/"), 16, 44);
    laTxtLinkToTut->setFont(font(base, {segoe}, 12));
    setColour(laTxtLinkToTut, QColor(0, 0, 255));
    sized << laTxtLinkToTut << label(&window, QString(), 16, 224);
    QLabel *laClickMe = label(&window, QStringLiteral("< click me!"), 290, 44);
    laClickMe->setFont(font(base, {segoe}, 12));
    setColour(laClickMe, QColor(0, 0, 128));
    sized << label(&window, QStringLiteral("Below:  ALL of the characters in the barcode:"), 16, 152);

    // Labels take the size of their text; the check character's keeps its
    // own and stands 65 px after the data's end; the caption line stretches
    // to 17 px from the window's right edge; "< click me!" keeps its centre
    // at 319 px.
    for (QLabel *l : sized)
        l->resize(l->sizeHint());
    laChkChar->resize(57, 15);
    laChkChar->move(laBCData->geometry().right() + 1 + 65, 272);
    laTxtChkCodeData->setGeometry(16, 296, 392, laTxtChkCodeData->sizeHint().height());
    const QSize clickMe = laClickMe->sizeHint();
    laClickMe->setGeometry(319 - clickMe.width() / 2, 44, clickMe.width(), clickMe.height());

    // The entry field and the buttons lie above every label, in the tab
    // order of the main window.
    for (QWidget *w : {static_cast<QWidget *>(eDataToGoToBC), static_cast<QWidget *>(buDoIt),
                       static_cast<QWidget *>(buTstCalcValue), static_cast<QWidget *>(buQuit),
                       static_cast<QWidget *>(buReqs)})
        w->raise();
    QWidget::setTabOrder(eDataToGoToBC, buDoIt);
    QWidget::setTabOrder(buDoIt, buTstCalcValue);
    QWidget::setTabOrder(buTstCalcValue, buQuit);
    QWidget::setTabOrder(buQuit, buReqs);
    eDataToGoToBC->setFocus();
    window.show();
    return app.exec();
}
