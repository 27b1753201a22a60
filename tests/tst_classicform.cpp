// SPDX-License-Identifier: MIT
// The classic form layer on a small form of its own: controls sized and
// anchored whenever Qt says a size hint changed, whatever changed it; what it
// does not understand in a stored description it says; a window narrower
// than its margins; and a window torn down while its field has the focus.
#include "windowtest.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

// A form as a stored description would build it: a label that sizes
// itself, a label that follows its right side, a button stretched between
// the window's sides.
class SmallForm : public ClassicForm
{
public:
    explicit SmallForm(const char *leftTo = "data")
    {
        resize(300, 120);
        data = new ClassicLabel(this);
        data->setObjectName(QStringLiteral("data"));
        data->setGeometry(10, 10, 50, 15);
        data->setTextFormat(Qt::PlainText);
        data->setText(QStringLiteral("abc"));
        check = new ClassicLabel(this);
        check->setObjectName(QStringLiteral("check"));
        check->setGeometry(100, 10, 30, 15);
        check->setAutoSize(false);
        check->setAnchorLeftTo(QString::fromLatin1(leftTo));
        check->setAnchorLeftSpacing(20);
        button = new ClassicButton(QStringLiteral("Stretched"), this);
        button->setObjectName(QStringLiteral("button"));
        button->setGeometry(100, 50, 150, 25); // 50 px from the right edge
        button->setAnchors(ClassicAnchors::Left | ClassicAnchors::Right);
        finishCreation();
    }

    ClassicLabel *data = nullptr;
    ClassicLabel *check = nullptr;
    ClassicButton *button = nullptr;
};

} // namespace

class TstClassicForm : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void relaidOutAfterAnyTextChange_data();
    void relaidOutAfterAnyTextChange();
    void relaidOutAfterFontChange();
    void unknownDescriptionValuesWarned_data();
    void unknownDescriptionValuesWarned();
    void narrowWindowLeavesNoNegativeWidth_data();
    void narrowWindowLeavesNoNegativeWidth();
    void destroyedWhileTheFieldHasFocus();
};

void TstClassicForm::relaidOutAfterAnyTextChange_data()
{
    QTest::addColumn<bool>("byCaption");
    QTest::newRow("setCaption") << true;
    QTest::newRow("plain QLabel::setText") << false;
}

void TstClassicForm::relaidOutAfterAnyTextChange()
{
    QFETCH(bool, byCaption);
    SmallForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString longer = QStringLiteral("a much longer caption than before");
    if (byCaption)
        form.data->setCaption(longer);
    else
        form.data->setText(longer);
    letEventLoopRun();
    QCOMPARE(form.data->size(), form.data->sizeHint());
    QVERIFY(form.data->width() > 100);
    QCOMPARE(form.check->x(), form.data->geometry().right() + 1 + 20);
    QCOMPARE(form.check->size(), QSize(30, 15));
}

void TstClassicForm::relaidOutAfterFontChange()
{
    SmallForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int before = form.data->width();
    QFont bigger = form.data->font();
    bigger.setPixelSize(40);
    form.data->setFont(bigger);
    letEventLoopRun();
    QVERIFY(form.data->width() > before);
    QCOMPARE(form.data->size(), form.data->sizeHint());
    QCOMPARE(form.check->x(), form.data->geometry().right() + 1 + 20);
}

void TstClassicForm::unknownDescriptionValuesWarned_data()
{
    QTest::addColumn<QString>("leftTo");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no such sibling")
        << "dta" << "ClassicForm: check: anchorLeftTo names no sibling \"dta\"";
}

// A name that names no control is warned of (and so fails every test that
// builds such a window); the rest of the description still holds.
void TstClassicForm::unknownDescriptionValuesWarned()
{
    QFETCH(QString, leftTo);
    QFETCH(QString, warning);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    SmallForm form(qPrintable(leftTo));
    QCOMPARE(form.button->x(), 100);
}

void TstClassicForm::narrowWindowLeavesNoNegativeWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttonWidth");
    QTest::newRow("as designed") << 300 << 150;
    QTest::newRow("margins exactly") << 150 << 0;
    QTest::newRow("narrower than the margins") << 120 << 0;
    QTest::newRow("a sliver") << 1 << 0;
    QTest::newRow("wider again") << 400 << 250;
}

void TstClassicForm::narrowWindowLeavesNoNegativeWidth()
{
    QFETCH(int, width);
    QFETCH(int, buttonWidth);
    SmallForm form;
    form.show();
    form.resize(width, 120);
    QCOMPARE(form.width(), width);
    QCOMPARE(form.button->geometry(), QRect(100, 50, buttonWidth, 25));
}

void TstClassicForm::destroyedWhileTheFieldHasFocus()
{
    // The window goes while its field has the focus: QWidget's destructor
    // hides it, and the field loses the focus after the window's own
    // destructor has run. Were the field to finish its edit then (it does
    // on every loss of focus but to another window), the window's handlers
    // must be out of reach: reaching them would run on deleted controls.
    auto window = shownWindow();
    auto *edit = control<ClassicLineEdit>(window.get(), "eDataToGoToBC");
    QVERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("typed, not yet converted"));
    int finished = 0;
    struct FinishOnFocusOut : QObject
    {
        int *count;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusOut) {
                ++*count;
                emit static_cast<ClassicLineEdit *>(watched)->editingDone();
            }
            return false;
        }
    } finishOnFocusOut;
    finishOnFocusOut.count = &finished;
    edit->installEventFilter(&finishOnFocusOut);
    window.reset();
    QVERIFY(finished >= 1);
}

TARNEK_WINDOW_TEST_MAIN(TstClassicForm)
#include "tst_classicform.moc"
