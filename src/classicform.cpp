// SPDX-License-Identifier: MIT
#include "classicform.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace ClassicApplication {

namespace {
QString g_title;
MessageObserver g_observer;
} // namespace

void setScaled()
{
    // A user who set it keeps Qt's scaling by the resolution; Qt then reports
    // only what it has not scaled by (96 pixels per inch unless its factor is
    // rounded), so screenScale() takes nothing twice.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

double screenScale(const QScreen *screen)
{
    return screen ? screen->logicalDotsPerInch() / ClassicForm::kDesignDpi : 1.0;
}

void setTitle(const QString &title)
{
    g_title = title;
}

QString title()
{
    return g_title;
}

void showMessage(const QString &text)
{
    ClassicMessageBox box(text, QApplication::activeWindow());
    if (g_observer)
        g_observer(box);
    else
        box.exec();
}

void setMessageObserver(MessageObserver observer)
{
    g_observer = std::move(observer);
}

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

} // namespace ClassicApplication

ClassicLabel::ClassicLabel(QWidget *parent)
    : QLabel(parent)
{
}

const OneLineText &ClassicLabel::laidOut() const
{
    if (!m_laidOut || m_laidOut->text() != text() || m_laidOut->font() != font())
        m_laidOut.emplace(font(), text());
    return *m_laidOut;
}

// Whether the text is plain text on one line that the label can lay out,
// select and draw itself, as QLabel would draw it.
bool ClassicLabel::drawsItself() const
{
    return textFormat() == Qt::PlainText && !wordWrap() && !buddy()
           && layoutDirection() == Qt::LeftToRight && !testAttribute(Qt::WA_StyleSheet)
           && (isEnabled() || !style()->styleHint(QStyle::SH_EtchDisabledText, nullptr, this));
}

const OneLineText *ClassicLabel::longText() const
{
    if (text().size() < kLongText || !drawsItself())
        return nullptr;
    return &laidOut();
}

// Where QLabel lays its text out: inside the margin and the indent.
QRect ClassicLabel::layoutRect() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int m = indent();
    if (m < 0 && frameWidth())
        m = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (m > 0) {
        const Qt::Alignment a = alignment();
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + m);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - m);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + m);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - m);
    }
    return r;
}

// The top left of the line, placed in the layout rectangle as Qt's plain
// text drawing places it.
QPointF ClassicLabel::textOrigin(const OneLineText &line) const
{
    const QRectF r = layoutRect();
    const qreal width = line.naturalWidth64() / 64.0;
    const Qt::Alignment a = alignment();
    qreal x = r.x();
    if (a & Qt::AlignRight)
        x += r.width() - width;
    else if (a & Qt::AlignHCenter)
        x += (r.width() - width) / 2;
    qreal y = r.y();
    if (a & Qt::AlignBottom)
        y += r.height() - line.lineHeight();
    else if (a & Qt::AlignVCenter)
        y += (r.height() - line.lineHeight()) / 2;
    return QPointF(x, y);
}

QSize ClassicLabel::sizeHint() const
{
    const OneLineText *line = longText();
    if (!line)
        return QLabel::sizeHint();
    // As QLabel adds them: the margin on both sides, an indent where it has
    // a frame and no indent of its own, and the contents margins.
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int m = indent();
    if (m < 0 && frameWidth())
        m = fontMetrics().horizontalAdvance(QLatin1Char('x')) - 2 * margin();
    if (m > 0) {
        if (alignment() & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += m;
        if (alignment() & (Qt::AlignTop | Qt::AlignBottom))
            vertical += m;
    }
    const QMargins margins = contentsMargins();
    horizontal += margins.left() + margins.right();
    vertical += margins.top() + margins.bottom();
    const qint64 width = std::min<qint64>(line->width() + horizontal, QWIDGETSIZE_MAX);
    return QSize(int(width), line->height() + vertical).expandedTo(minimumSize());
}

QSize ClassicLabel::minimumSizeHint() const
{
    // Text that doesn't wrap needs all of its width.
    return longText() ? sizeHint() : QLabel::minimumSizeHint();
}

void ClassicLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_laidOut.reset();
    QLabel::changeEvent(event);
}

void ClassicLabel::paintEvent(QPaintEvent *event)
{
    const bool selected = hasSelection() && hasFocus() && drawsItself();
    const OneLineText *line = selected ? &laidOut() : longText();
    if (!line) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const qreal penWidth = painter.pen().widthF();
    painter.setPen(QPen(option.palette.brush(foregroundRole()), penWidth));
    const QRectF r = layoutRect();
    const QPointF origin = textOrigin(*line);
    const QRectF bounds(origin, QSizeF(line->naturalWidth64() / 64.0, line->lineHeight()));
    // Cut to the layout rectangle where the text doesn't fit, as Qt does.
    if (!r.contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    const QRectF visible = QRectF(event->rect()) & r;
    line->draw(&painter, origin, visible);
    if (!selected)
        return;
    // The selection: the highlight behind it, its text in the highlighted
    // text's colour over it.
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    const qreal left = origin.x() + line->cursorToX(from);
    const QRectF highlight(left, origin.y(), origin.x() + line->cursorToX(to) - left,
                           line->lineHeight());
    painter.setClipRect(highlight, Qt::IntersectClip);
    painter.fillRect(highlight, option.palette.brush(QPalette::Highlight));
    painter.setPen(QPen(option.palette.brush(QPalette::HighlightedText), penWidth));
    line->draw(&painter, origin, visible & highlight);
}

void ClassicLabel::setSelectable(bool on)
{
    m_selectable = on;
    // A press gives the label the focus (so that Ctrl+C reaches it), but its
    // focus policy stays NoFocus, so that Tab does not stop here: QLabel
    // keeps a text document of its whole text for any other policy.
    if (on)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
    select(0, 0);
}

bool ClassicLabel::hasSelection() const
{
    return m_anchor != m_cursor && m_selectionOf == text();
}

QString ClassicLabel::selection() const
{
    if (!hasSelection())
        return QString();
    const auto [from, to] = std::minmax(m_anchor, m_cursor);
    return text().mid(from, to - from);
}

void ClassicLabel::select(qsizetype anchor, qsizetype cursor)
{
    const qsizetype size = text().size();
    m_anchor = std::clamp<qsizetype>(anchor, 0, size);
    m_cursor = std::clamp<qsizetype>(cursor, 0, size);
    m_selectionOf = text();
    update();
}

qsizetype ClassicLabel::cursorAt(const QPointF &position) const
{
    const OneLineText &line = laidOut();
    return line.xToCursor(position.x() - textOrigin(line).x());
}

void ClassicLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    if (!m_selectable || !drawsItself()) {
        QLabel::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return; // a right click keeps the selection for the context menu
    // A third click soon after a double click, where it was, selects all.
    const bool third = m_sinceDoubleClick.isValid()
                       && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
                       && (event->position().toPoint() - m_doubleClickAt).manhattanLength()
                              < QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (third) {
        m_selecting = false;
        select(0, text().size());
    } else {
        m_selecting = true;
        const qsizetype at = cursorAt(event->position());
        select(at, at);
    }
    event->accept();
}

void ClassicLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selectable || !drawsItself() || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, by Unicode's word boundaries, looked for
    // near it.
    m_pressed = true;
    m_selecting = false;
    constexpr qsizetype kReach = 2000;
    const qsizetype at = cursorAt(event->position());
    const qsizetype from = std::max<qsizetype>(0, at - kReach);
    const QString near = text().mid(from, 2 * kReach);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, near);
    words.setPosition(int(std::min(at - from, near.size())));
    qsizetype start = words.position();
    if (!words.isAtBoundary() || (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
        start = std::max<qsizetype>(words.toPreviousBoundary(), 0);
    words.setPosition(int(start));
    const qsizetype end = words.toNextBoundary();
    select(from + start, end < 0 ? from + near.size() : from + end);
    m_sinceDoubleClick.start();
    m_doubleClickAt = event->position().toPoint();
    event->accept();
}

void ClassicLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        select(m_anchor, cursorAt(event->position()));
        event->accept();
        return;
    }
    QLabel::mouseMoveEvent(event);
}

void ClassicLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (m_selectable && event->button() == Qt::LeftButton) {
        m_selecting = false;
        offerSelection();
    } else {
        QLabel::mouseReleaseEvent(event);
    }
    if (click)
        emit clicked();
}

void ClassicLabel::focusInEvent(QFocusEvent *event)
{
    // QLabel would make its text document here.
    if (m_selectable)
        QWidget::focusInEvent(event);
    else
        QLabel::focusInEvent(event);
}

void ClassicLabel::focusOutEvent(QFocusEvent *event)
{
    // The selection goes with the focus, but for the context menu's sake
    // and while another window is active.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        select(0, 0);
    QLabel::focusOutEvent(event);
}

void ClassicLabel::keyPressEvent(QKeyEvent *event)
{
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAllText();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClassicLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // QLabel offers a menu only over a link; a selectable label has its own.
    if (!m_selectable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(tr("&Copy"), this, &ClassicLabel::copySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelection());
    QAction *all = menu->addAction(tr("Select All"), this, &ClassicLabel::selectAllText);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    event->accept();
    menu->popup(event->globalPos());
}

void ClassicLabel::copySelection() const
{
    // Nothing selected (or an empty label) copies nothing: the clipboard
    // keeps what it held. The characters alone, with no rich-text form.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selection());
}

void ClassicLabel::selectAllText()
{
    select(0, text().size());
    offerSelection();
}

void ClassicLabel::offerSelection() const
{
    // On X11 a selection is also offered as the primary selection (pasted
    // with the middle button); as plain text, like the clipboard.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelection())
        clipboard->setText(selection(), QClipboard::Selection);
}

ClassicLineEdit::ClassicLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit's default limit of 32767 characters would silently cut a
    // longer paste.
    setMaxLength(std::numeric_limits<int>::max());
}

static bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void ClassicLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends press and release pairs while the key is held; only
    // the final, real release counts. Where the press went does not matter:
    // an Enter whose press closed a message box is released here, after the
    // box, and finishes the edit like any other.
    if (isEnter(event) && !event->isAutoRepeat()) {
        emit editingDone();
        selectAll();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void ClassicLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Focus that leaves because the window is deactivated, or for a popup
    // menu, has not left the field within the window.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
        && window()->isActiveWindow())
        emit editingDone();
}

// Qt presents a plain QWidget to assistive technology as a client area (a
// "filler" on AT-SPI), even when it is a top-level window; the form is the
// program's window and says so.
//
// A message box is an alert, as Qt's own message box is: a screen reader
// announces it and reads its text as it opens.
static QAccessibleInterface *accessibleRole(const QString &className, QObject *object)
{
    // Qt asks for every object, each class of its ancestry in turn.
    if (className == QLatin1String("ClassicForm")) {
        auto *form = static_cast<QWidget *>(object);
        return form->isWindow() ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
    }
    if (className == QLatin1String("ClassicMessageBox"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    return nullptr;
}

void ClassicMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

ClassicMessageBox::ClassicMessageBox(const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
{
    QAccessible::installFactory(accessibleRole);
    setWindowTitle(ClassicApplication::title());
    setWindowModality(Qt::ApplicationModal);
    // A window does not inherit its parent's font. Without a form to follow,
    // the application's font stays, whose point size Qt already turns into
    // pixels at the screen's resolution.
    const auto *form = parent ? qobject_cast<const ClassicForm *>(parent->window()) : nullptr;
    if (form)
        setFont(form->font());
    const double scale = form ? form->scaleFactor() : ClassicApplication::screenScale(screen());

    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(lines);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    using ClassicApplication::scaled;
    // A classic push button is 75 x 25 pixels at 96 pixels per inch.
    m_ok->setMinimumSize(scaled(75, scale), scaled(25, scale));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    const int margin = scaled(12, scale);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scaled(16, scale));
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    // As large as the text and the button need, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setFocus(Qt::OtherFocusReason);
}

ClassicForm::ClassicForm(QWidget *parent)
    : QWidget(parent)
{
    QAccessible::installFactory(accessibleRole);
}

void ClassicForm::finishCreation()
{
    // Windowed controls lie above every label, whatever their order.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(child))
            child->raise();
    applyFonts();
    recordPlacements();
    m_created = true;
    layOut();
    emit created();
    scaleToScreen();
    layOut();
    // The first control in the tab order starts with the keyboard focus.
    if (QWidget *first = nextInFocusChain(); first && first != this)
        first->setFocus(Qt::OtherFocusReason);
}

void ClassicForm::applyFonts()
{
    const auto widgets = findChildren<QWidget *>() << this;
    for (QWidget *w : widgets) {
        const QVariant pixelSize = w->property("fontPixelSize");
        const QVariant colour = w->property("fontColor");
        const QVariant fixedPitch = w->property("fontFixedPitch");
        const QStringList fallbacks = w->property("fontFallbackFamilies").toStringList();
        QStringList families;
#ifdef Q_OS_WIN
        // Windows puts no font in the place of a family that it lacks, as
        // fontconfig does on Linux: Qt takes the first installed font in
        // alphabetical order, which can be a barcode font.
        families = w->property("windowsFontFamilies").toStringList();
#endif
        if (pixelSize.isValid() || fixedPitch.isValid() || !fallbacks.isEmpty() || !families.isEmpty()) {
            QFont font = w->font();
            if (families.isEmpty())
                families = QStringList(font.family());
            if (!fallbacks.isEmpty() || families != QStringList(font.family()))
                font.setFamilies(families << fallbacks);
            if (pixelSize.isValid())
                font.setPixelSize(pixelSize.toInt());
            if (fixedPitch.toBool()) {
                font.setFixedPitch(true);
                font.setStyleHint(QFont::Monospace);
            }
            w->setFont(font);
        }
        if (colour.isValid()) {
            QPalette palette = w->palette();
            palette.setColor(QPalette::WindowText, colour.value<QColor>());
            palette.setColor(QPalette::Text, colour.value<QColor>());
            w->setPalette(palette);
        }
    }
}

void ClassicForm::recordPlacements()
{
    const int designWidth = width();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        Placement p;
        p.control = child;
        const QRect g = child->geometry();
        const QVariant anchors = child->property("anchors");
        if (anchors.isValid()) {
            // Sides held to the window; the top always is.
            p.left = p.right = false;
            const QStringList sides =
                anchors.toString().split(QRegularExpression(QStringLiteral("[,|\\s]+")),
                                         Qt::SkipEmptyParts);
            for (const QString &side : sides) {
                if (side == QLatin1String("left"))
                    p.left = true;
                else if (side == QLatin1String("right"))
                    p.right = true;
                else if (side != QLatin1String("top"))
                    qWarning("ClassicForm: %s: unknown anchor \"%s\" ignored (left, right, top)",
                             qPrintable(child->objectName()), qPrintable(side));
            }
        }
        p.rightMargin = designWidth - (g.x() + g.width());
        p.centre = (g.x() + g.width() / 2.0) / designWidth;
        const QString leftTo = child->property("anchorLeftTo").toString();
        if (!leftTo.isEmpty()) {
            p.leftTo = findChild<QWidget *>(leftTo, Qt::FindDirectChildrenOnly);
            if (!p.leftTo)
                qWarning("ClassicForm: %s: anchorLeftTo names no sibling \"%s\"",
                         qPrintable(child->objectName()), qPrintable(leftTo));
            p.leftSpacing = child->property("anchorLeftSpacing").toInt();
        }
        m_placements.append(p);
    }
}

void ClassicForm::moveOnScreen(int left, int top)
{
    // Qt places a window at origin + (position - origin) * factor on the
    // screen, the origin being the screen's top-left corner, which both
    // coordinate systems share; this inverts that.
    const QScreen *s = screen();
    const double factor = s ? s->devicePixelRatio() : 1.0;
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    move(origin + (QPoint(left, top) - origin) / factor);
}

void ClassicForm::scaleToScreen()
{
    const double scale = ClassicApplication::screenScale(screen());
    if (std::abs(scale - 1.0) < 0.0001)
        return;
    m_scale = scale;
    using ClassicApplication::scaled;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = child->geometry();
        child->setGeometry(scaled(g.x(), m_scale), scaled(g.y(), m_scale),
                           scaled(g.width(), m_scale), scaled(g.height(), m_scale));
    }
    // Fonts: the window's own, and each control's that sets its own size.
    const auto widgets = findChildren<QWidget *>() << this;
    for (QWidget *w : widgets) {
        if (w != this && !(w->font().resolveMask() & QFont::SizeResolved))
            continue;
        QFont font = w->font();
        if (font.pixelSize() > 0)
            font.setPixelSize(scaled(font.pixelSize(), m_scale));
        else
            font.setPointSizeF(font.pointSizeF() * m_scale);
        w->setFont(font);
    }
    resize(scaled(width(), m_scale), scaled(height(), m_scale));
}

// Controls are sized and placed again whenever Qt says that a size hint
// may have changed: QLabel::setText and font changes post a layout request
// to the window, once per turn of the event loop however many arrive.
bool ClassicForm::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && m_created)
        layOut();
    return QWidget::event(event);
}

void ClassicForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_created)
        layOut();
}

// Qt posts no layout request for changes made while the window is hidden.
void ClassicForm::showEvent(QShowEvent *event)
{
    if (m_created)
        layOut();
    QWidget::showEvent(event);
}

void ClassicForm::layOut()
{
    using ClassicApplication::scaled;
    const int w = width();
    for (const Placement &p : std::as_const(m_placements)) {
        if (!p.control)
            continue;
        QRect g = p.control->geometry();
        const auto *label = qobject_cast<const ClassicLabel *>(p.control);
        const bool stretches = p.left && p.right;
        if (label && label->autoSize()) {
            const QSize hint = label->sizeHint();
            if (stretches)
                g.setHeight(hint.height());
            else
                g.setSize(hint);
        }
        if (p.leftTo) {
            const QRect to = p.leftTo->geometry();
            g.moveLeft(to.x() + to.width() + scaled(p.leftSpacing, m_scale));
        } else if (stretches) {
            // A window narrower than the control's margins leaves it no width.
            g.setWidth(std::max(0, w - scaled(p.rightMargin, m_scale) - g.x()));
        } else if (p.right) {
            g.moveLeft(w - scaled(p.rightMargin, m_scale) - g.width());
        } else if (!p.left) {
            g.moveLeft(static_cast<int>(std::lround(p.centre * w - g.width() / 2.0)));
        }
        if (g != p.control->geometry())
            p.control->setGeometry(g);
    }
}
