// SPDX-License-Identifier: MIT
// Copying the result with the keyboard alone: after the window's buttons, Tab
// reaches the whole barcode text and then the bars; a result reached so has
// its whole text selected and shows the focus as the style draws it; Ctrl+C
// copies it, and the Menu key and Shift+F10 open its context menu with Copy
// ready for Return. Return and Enter press the focused button. Every key
// goes through the window as the platform delivers it; what counts is where
// the focus is, what is drawn and what the clipboard then holds.
#include "windowtest.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QLabel>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>

namespace {

const QByteArray kLeftAlone = "left alone";
const QString kNotCodable =
    QStringLiteral("Code 128 (scheme B) cannot put one of those characters in a barcode");

// The whole texts, worked by hand: Start B (C3 8C), the data, the check
// character, Stop (C3 8E).
const QByteArray kWelcome = "\xC3\x8CWelcome!q\xC3\x8E";
const QByteArray kPJJ123C = "\xC3\x8CPJJ123CW\xC3\x8E";
// 104 + 40 + 69*2 + 76*3 + 76*4 + 79*5 + 0*6 + 55*7 + 79*8 + 82*9 + 76*10 + 68*11
// = 4472, which is 43 modulo 103: "K".
const QByteArray kHelloWorld = "\xC3\x8CHello WorldK\xC3\x8E";
// 104 + 44*1 + 25*2 = 198, which is 95 modulo 103: "Ã" (C3 83).
const QByteArray kL9 = "\xC3\x8CL9\xC3\x83\xC3\x8E";
// 104 + 5*1 = 109, which is 6 modulo 103: "&".
const QByteArray kPercent = "\xC3\x8C%&\xC3\x8E";

// Tab (a positive count) or Shift+Tab (a negative one), so many times.
void tabs(const QWidget *window, int count)
{
    for (int i = 0; i < std::abs(count); ++i)
        press(window, Qt::Key_Tab, count < 0 ? Qt::ShiftModifier : Qt::NoModifier);
}

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// The columns of the image, its rim left out, that hold no pixel of about
// the colour: none, where a highlight in that colour runs from end to end.
// (A style may tint what it frames: Fusion lays a faint wash over it.)
int columnsWithout(const QImage &image, QColor colour)
{
    const auto near = [colour](QColor c) {
        return std::abs(c.red() - colour.red()) <= 24 && std::abs(c.green() - colour.green()) <= 24
               && std::abs(c.blue() - colour.blue()) <= 24;
    };
    int without = 0;
    for (int x = 1; x < image.width() - 1; ++x) {
        bool found = false;
        for (int y = 1; y < image.height() - 1 && !found; ++y)
            found = near(image.pixelColor(x, y));
        without += !found;
    }
    return without;
}

// The open context menu, or null.
QMenu *openMenu()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu && !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    return menu;
}

QString entryText(const QAction *action)
{
    return action->text().remove(QLatin1Char('&'));
}

// The focus-in events of the window's controls, with their reasons.
class FocusLog : public QObject
{
public:
    QList<Qt::FocusReason> reasons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            reasons << static_cast<QFocusEvent *>(event)->reason();
        return false;
    }
};

// The style as it is, told when a control asks it for a focus frame.
class FrameRecorder : public QProxyStyle
{
public:
    struct Frame
    {
        QRect rect;
        QStyle::State state;
    };
    QList<Frame> frames;

    explicit FrameRecorder(const QString &base)
        : QProxyStyle(QStyleFactory::create(base))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            const_cast<FrameRecorder *>(this)->frames.append({option->rect, option->state});
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

class TstKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabChain_data();
    void tabChain();
    void keyboardCopy_data();
    void keyboardCopy();
    void wholeTextSelectedAndDrawnSo_data();
    void wholeTextSelectedAndDrawnSo();
    void focusFrame_data();
    void focusFrame();
    void contextMenuKeys_data();
    void contextMenuKeys();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void selectionWhileFocusAway_data();
    void selectionWhileFocusAway();
    void longText_data();
    void longText();

private:
    // Replaces the entry's text by typing; converts it with Enter if asked.
    void enter(const QString &data, bool convert = true);

    std::unique_ptr<TTarnekf1> w;
    ClassicLineEdit *edit = nullptr;
};

void TstKeyboard::init()
{
    failOnOwnWarnings();
    w = shownWindow();
    edit = control<ClassicLineEdit>(w.get(), "eDataToGoToBC");
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kLeftAlone));
}

void TstKeyboard::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    w.reset();
}

void TstKeyboard::enter(const QString &data, bool convert)
{
    QCOMPARE(QApplication::focusWidget(), edit);
    press(w.get(), Qt::Key_A, Qt::ControlModifier);
    press(w.get(), Qt::Key_Delete);
    type(data);
    if (convert)
        press(w.get(), Qt::Key_Return);
}

void TstKeyboard::tabChain_data()
{
    QTest::addColumn<QString>("data"); // null: the start-up picture
    QTest::addColumn<bool>("convert");
    QTest::addColumn<int>("direction"); // 1 Tab, -1 Shift+Tab
    QTest::addColumn<QStringList>("visits");
    const QStringList forward = {"buDoIt", "buQuit", "buReqs", "laFullBCContents", "laBarcode",
                                 "eDataToGoToBC"};
    QStringList backward = forward.mid(0, 5);
    std::reverse(backward.begin(), backward.end());
    backward << "eDataToGoToBC";
    QTest::newRow("Tab: the buttons, the text, the bars, back to the field")
        << QString() << true << 1 << forward;
    QTest::newRow("Shift+Tab: the bars, the text, the buttons, back to the field")
        << QString() << true << -1 << backward;
    // The tester between buDoIt and buQuit is hidden; empty results show
    // nothing to copy.
    const QString uncodable = QString::fromUtf8("\u00E9");
    QTest::newRow("Tab in the failure picture passes the empty results by")
        << uncodable << true << 1 << QStringList{"buDoIt", "buQuit", "buReqs", "eDataToGoToBC"};
    QTest::newRow("Shift+Tab from a field that fails as it is left passes the emptied results by")
        << uncodable << false << -1 << QStringList{"buReqs", "buQuit", "buDoIt", "eDataToGoToBC"};
}

void TstKeyboard::tabChain()
{
    QFETCH(QString, data);
    QFETCH(bool, convert);
    QFETCH(int, direction);
    QFETCH(QStringList, visits);
    if (!data.isNull())
        enter(data, convert);
    FocusLog log;
    qApp->installEventFilter(&log);
    QStringList seen;
    for (int i = 0; i < visits.size(); ++i) {
        tabs(w.get(), direction);
        seen << focusName();
    }
    qApp->removeEventFilter(&log);
    QCOMPARE(seen, visits);
    // Every move was the keyboard's, each of them in the key's direction.
    QVERIFY(log.reasons.size() >= visits.size());
    const Qt::FocusReason reason = direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QCOMPARE(log.reasons, QList<Qt::FocusReason>(log.reasons.size(), reason));
    // Leaving the field was editing done: it converted what it held.
    if (!convert)
        QCOMPARE(caption(w.get(), "laErrorMsgs"), kNotCodable);
}

void TstKeyboard::keyboardCopy_data()
{
    QTest::addColumn<QString>("data"); // null: the start-up picture
    QTest::addColumn<bool>("convert");
    QTest::addColumn<int>("tabs"); // negative: Shift+Tab
    QTest::addColumn<QString>("reached");
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("start-up: Tab four times to the text, Ctrl+C")
        << QString() << true << 4 << "laFullBCContents" << kWelcome;
    QTest::newRow("Tab five times to the bars, Ctrl+C, ampersand as check character")
        << "%" << true << 5 << "laBarcode" << kPercent;
    QTest::newRow("Shift+Tab to the bars, Ctrl+C, two-byte check character")
        << "L9" << true << -1 << "laBarcode" << kL9;
    QTest::newRow("Shift+Tab twice to the text, Ctrl+C, text with a space")
        << "Hello World" << true << -2 << "laFullBCContents" << kHelloWorld;
    QTest::newRow("typed, not converted: leaving the field converts, Ctrl+C copies that")
        << "PJJ123C" << false << 4 << "laFullBCContents" << kPJJ123C;
    QTest::newRow("typed, not converted, Shift+Tab to the bars, Ctrl+C")
        << "PJJ123C" << false << -1 << "laBarcode" << kPJJ123C;
}

void TstKeyboard::keyboardCopy()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, data);
    QFETCH(bool, convert);
    QFETCH(int, tabs);
    QFETCH(QString, reached);
    QFETCH(QByteArray, copied);
    if (!data.isNull())
        enter(data, convert);
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), reached);
    QCOMPARE(clipboardBytes(), kLeftAlone); // reaching it alone copies nothing
    press(w.get(), Qt::Key_C, Qt::ControlModifier);
    // The characters alone, as UTF-8: no rich-text form, no line end.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(),
             QStringList{QStringLiteral("text/plain")});
    QCOMPARE(clipboardBytes(), copied);
}

void TstKeyboard::wholeTextSelectedAndDrawnSo_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tabs");
    QTest::newRow("the text, reached by Tab") << "laFullBCContents" << 4;
    QTest::newRow("the text, reached by Shift+Tab") << "laFullBCContents" << -2;
    QTest::newRow("the bars, reached by Tab") << "laBarcode" << 5;
    QTest::newRow("the bars, reached by Shift+Tab") << "laBarcode" << -1;
}

void TstKeyboard::wholeTextSelectedAndDrawnSo()
{
    QFETCH(QString, label);
    QFETCH(int, tabs);
    QLabel *l = control(w.get(), qPrintable(label));
    const QColor highlight = l->palette().color(QPalette::Highlight);
    const QColor ground = l->palette().color(QPalette::Window);
    const QImage plain = drawn(l);
    QCOMPARE(columnsWithout(plain, highlight), plain.width() - 2);
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), label);
    const QImage selected = drawn(l);
    if (label == "laFullBCContents") {
        // The highlight runs under the whole text, from end to end.
        QCOMPARE(columnsWithout(selected, highlight), 0);
    } else {
        // The bars stay dark, so that they scan: every pixel that was dark
        // is dark still (the style's focus frame may lay a faint wash over
        // all), none is drawn in the highlight's colour, and the ground,
        // tinted a quarter of the way to the highlight, shows the selection
        // from end to end.
        const QColor tint = QColor::fromRgbF(
            0.75f * ground.redF() + 0.25f * highlight.redF(),
            0.75f * ground.greenF() + 0.25f * highlight.greenF(),
            0.75f * ground.blueF() + 0.25f * highlight.blueF());
        QCOMPARE(columnsWithout(selected, tint), 0);
        QCOMPARE(columnsWithout(selected, highlight), selected.width() - 2);
        int lightened = 0;
        int ink = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (qGray(plain.pixel(x, y)) < 32) {
                    ++ink;
                    lightened += qGray(selected.pixel(x, y)) >= 48;
                }
        QVERIFY(ink > 0);
        QCOMPARE(lightened, 0);
    }
    // Once the focus has gone on, the label is drawn as before.
    ::tabs(w.get(), tabs > 0 ? 1 : -1);
    QVERIFY(focusName() != label);
    QCOMPARE(drawn(l), plain);
}

void TstKeyboard::focusFrame_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tabs");
    for (const char *style : {"Fusion", "Windows"}) {
        QTest::addRow("%s: the text, reached by Tab", style) << style << "laFullBCContents" << 4;
        QTest::addRow("%s: the bars, reached by Shift+Tab", style) << style << "laBarcode" << -1;
    }
}

void TstKeyboard::focusFrame()
{
    QFETCH(QString, style);
    QFETCH(QString, label);
    QFETCH(int, tabs);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("style not built into this Qt");
    QLabel *l = control(w.get(), qPrintable(label));
    FrameRecorder recorder(style);
    l->setStyle(&recorder);
    drawn(l);
    QVERIFY(recorder.frames.isEmpty()); // no focus, no frame
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), label);
    recorder.frames.clear();
    drawn(l);
    // Asked for once, around the label, as the keyboard's focus.
    QCOMPARE(recorder.frames.size(), 1);
    QCOMPARE(recorder.frames.first().rect, l->rect());
    QVERIFY(recorder.frames.first().state & QStyle::State_HasFocus);
    QVERIFY(recorder.frames.first().state & QStyle::State_KeyboardFocusChange);
    recorder.frames.clear();
    ::tabs(w.get(), tabs > 0 ? 1 : -1);
    drawn(l);
    QVERIFY(recorder.frames.isEmpty());
    l->setStyle(nullptr);
}

void TstKeyboard::contextMenuKeys_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("how");
    QTest::newRow("the text, Menu key, Copy") << "laFullBCContents" << 4 << "Menu";
    QTest::newRow("the text, Shift+F10, Copy") << "laFullBCContents" << 4 << "Shift+F10";
    QTest::newRow("the bars, Menu key, Copy") << "laBarcode" << -1 << "Menu";
    QTest::newRow("the bars, Shift+F10, Copy") << "laBarcode" << -1 << "Shift+F10";
}

void TstKeyboard::contextMenuKeys()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, label);
    QFETCH(int, tabs);
    QFETCH(QString, how);
    enter(QStringLiteral("PJJ123C"));
    QLabel *l = control(w.get(), qPrintable(label));
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), label);
    if (how == "Menu")
        press(w.get(), Qt::Key_Menu);
    else
        press(w.get(), Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = openMenu();
    QVERIFY(menu);
    // The label's own menu, amid the label as it shows.
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << entryText(action);
    QCOMPARE(entries, (QStringList{QStringLiteral("Copy"), QStringLiteral("Select All")}));
    QVERIFY(QRect(l->mapToGlobal(QPoint()), l->size()).contains(menu->pos()));
    QCOMPARE(clipboardBytes(), kLeftAlone);
    // Opened from the keyboard, Copy is highlighted: Return chooses it.
    QVERIFY(menu->activeAction());
    QCOMPARE(entryText(menu->activeAction()), QStringLiteral("Copy"));
    press(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(clipboardBytes(), kPJJ123C);
    // The focus is back on the label, its text still all selected.
    QCOMPARE(focusName(), label);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kLeftAlone));
    press(w.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), kPJJ123C);
}

void TstKeyboard::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tabs"); // from the field
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::newRow("Return on Convert") << "buDoIt" << 1 << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter on Convert") << "buDoIt" << 1 << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on Quit") << "buQuit" << 2 << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter on Quit") << "buQuit" << 2 << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on Program requirements") << "buReqs" << 3 << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter on Program requirements, back by Shift+Tab")
        << "buReqs" << -3 << int(Qt::Key_Enter) << true;
}

// Return and Enter on a focused button do what a click does: Convert
// converts, Quit quits (its end to end test reads the exit status),
// Program requirements opens its box.
void TstKeyboard::enterPressesFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    auto *b = control<QPushButton>(w.get(), qPrintable(button));
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), button);
    QSignalSpy clicks(b, &QPushButton::clicked);
    // A box that would open is read instead of shown.
    QString boxText;
    ClassicApplication::setMessageObserver([&boxText](ClassicMessageBox &box) {
        boxText = box.label()->text();
    });
    const auto observed = qScopeGuard([] { ClassicApplication::setMessageObserver(nullptr); });
    if (button == "buDoIt") {
        // Typed, then left for the button: leaving converts once, Enter
        // once more.
        ::tabs(w.get(), -tabs);
        enter(QStringLiteral("PJJ123C"), false);
        ::tabs(w.get(), tabs);
        QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("PJJ123C"));
        edit->setText(QStringLiteral("L9"));
    }
    press(w.get(), Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks.size(), 1);
    if (button == "buDoIt")
        QCOMPARE(caption(w.get(), "laBCData"), QStringLiteral("L9"));
    if (button == "buReqs")
        QVERIFY2(boxText.startsWith(QStringLiteral("To use this program")), qPrintable(boxText));
    else
        QCOMPARE(boxText, QString());
    // The focus stays on the button.
    QCOMPARE(focusName(), button);
}

void TstKeyboard::selectionWhileFocusAway_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("menu");
    QTest::newRow("the bars, their context menu open") << "laBarcode" << -1 << true;
    QTest::newRow("the bars, another window active") << "laBarcode" << -1 << false;
    QTest::newRow("the text, its context menu open") << "laFullBCContents" << 4 << true;
    QTest::newRow("the text, another window active") << "laFullBCContents" << 4 << false;
}

// A selection stays while the label's context menu is open or another window
// is active, and shows in the colours of the window's group then: the
// bars on the tint of the highlight, the text on the highlight, of the
// active group with the menu open (the window stays active), of the
// inactive one while another window is.
void TstKeyboard::selectionWhileFocusAway()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, label);
    QFETCH(int, tabs);
    QFETCH(bool, menu);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 120, 0));
    QApplication::setPalette(palette);
    const auto restored = qScopeGuard([] { QApplication::setPalette(QPalette()); });
    enter(QStringLiteral("PJJ123C"));
    QLabel *l = control(w.get(), qPrintable(label));
    const QColor ground = l->palette().color(QPalette::Window);
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), label);
    QWidget other;
    QMenu *open = nullptr;
    if (menu) {
        press(w.get(), Qt::Key_Menu);
        open = openMenu();
        QVERIFY(open);
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    const QColor highlight = palette.color(menu ? QPalette::Active : QPalette::Inactive,
                                           QPalette::Highlight);
    const QImage shown = drawn(l);
    if (label == "laBarcode") {
        const QColor tint = QColor::fromRgbF(0.75f * ground.redF() + 0.25f * highlight.redF(),
                                             0.75f * ground.greenF() + 0.25f * highlight.greenF(),
                                             0.75f * ground.blueF() + 0.25f * highlight.blueF());
        QCOMPARE(columnsWithout(shown, tint), 0);
    } else {
        QCOMPARE(columnsWithout(shown, highlight), 0);
    }
    if (open)
        open->close();
    else
        w->activateWindow();
    QTRY_COMPARE(focusName(), label);
    QCOMPARE(static_cast<ClassicLabel *>(l)->selection(), l->text());
}

void TstKeyboard::longText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("tabs"); // from buReqs
    QTest::newRow("the text") << "laFullBCContents" << 1;
    QTest::newRow("the bars") << "laBarcode" << 2;
}

void TstKeyboard::longText()
{
    REQUIRE_BARCODE_FONT(w.get());
    QFETCH(QString, label);
    QFETCH(int, tabs);
    // 1,000,000 "x": 104 + 88 * (1 + ... + 1000000) = 44000044000104, which
    // is 92 modulo 103: "|".
    const QString data(1000000, QLatin1Char('x'));
    edit->setText(data);
    press(w.get(), Qt::Key_Return);
    ::tabs(w.get(), 3); // to buReqs; leaving the field converts once more
    QCOMPARE(focusName(), QStringLiteral("buReqs"));
    letEventLoopRun();
    QLabel *l = control(w.get(), qPrintable(label));
    FrameRecorder recorder(QApplication::style()->name());
    l->setStyle(&recorder);
    letEventLoopRun();
    ::tabs(w.get(), tabs);
    QCOMPARE(focusName(), label);
    l->repaint();
    press(w.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardBytes(), QByteArray("\xC3\x8C") + data.toLatin1() + "|\xC3\x8E");
    // Qt lays no document of the whole text out for the label.
    QVERIFY(!l->findChild<QTextDocument *>());
    // The focus frame stands around the part of the label in the window.
    QVERIFY(!recorder.frames.isEmpty());
    QCOMPARE(recorder.frames.last().rect, QRect(0, 0, w->width() - l->x(), l->height()));
    l->setStyle(nullptr);
}

TARNEK_WINDOW_TEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
