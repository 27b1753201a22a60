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

// The text, laid out, when it is long plain text on one line that the label
// draws itself; null when QLabel's own layout takes care of it.
const OneLineText *ClassicLabel::longText() const
{
    const QString &caption = text();
    if (caption.size() < kLongText || textFormat() != Qt::PlainText || wordWrap() || buddy()
        || layoutDirection() != Qt::LeftToRight || testAttribute(Qt::WA_StyleSheet)
        || (!isEnabled() && style()->styleHint(QStyle::SH_EtchDisabledText, nullptr, this))) {
        m_long.reset();
        return nullptr;
    }
    if (!m_long || m_long->text() != caption || m_long->font() != font())
        m_long.emplace(font(), caption);
    return &*m_long;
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
        m_long.reset();
    QLabel::changeEvent(event);
}

void ClassicLabel::paintEvent(QPaintEvent *event)
{
    const OneLineText *line = longText();
    if (!line) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    // Placed in the layout rectangle as Qt's plain text drawing places it,
    // and cut to it where it doesn't fit.
    const QRectF r = layoutRect();
    const qreal width = line->naturalWidth64() / 64.0;
    const qreal height = line->lineHeight();
    const Qt::Alignment a = alignment();
    qreal x = r.x();
    if (a & Qt::AlignRight)
        x += r.width() - width;
    else if (a & Qt::AlignHCenter)
        x += (r.width() - width) / 2;
    qreal y = r.y();
    if (a & Qt::AlignBottom)
        y += r.height() - height;
    else if (a & Qt::AlignVCenter)
        y += (r.height() - height) / 2;
    if (!r.contains(QRectF(x, y, width, height)))
        painter.setClipRect(r, Qt::IntersectClip);
    line->draw(&painter, QPointF(x, y), QRectF(event->rect()) & r);
}

void ClassicLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClassicLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (isSelectable() && event->button() == Qt::LeftButton)
        offerSelection();
    if (click)
        emit clicked();
}

bool ClassicLabel::isSelectable() const
{
    return textInteractionFlags() & Qt::TextSelectableByMouse;
}

void ClassicLabel::setSelectable(bool on)
{
    // Selection by mouse only: QLabel then takes the focus on a click (so
    // that Ctrl+C reaches it) without joining the Tab chain.
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

void ClassicLabel::keyPressEvent(QKeyEvent *event)
{
    // Qt's own copy would add rich-text forms of the selection (with the
    // label's font) to the clipboard; the user copies the characters alone.
    if (isSelectable() && event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (isSelectable() && event->matches(QKeySequence::SelectAll)) {
        selectAllText();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClassicLabel::contextMenuEvent(QContextMenuEvent *event)
{
    // QLabel offers a menu only over a link; a selectable label has its own.
    if (!isSelectable()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(tr("&Copy"), this, &ClassicLabel::copySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    QAction *all = menu->addAction(tr("Select All"), this, &ClassicLabel::selectAllText);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    event->accept();
    menu->popup(event->globalPos());
}

void ClassicLabel::copySelection() const
{
    // An empty label (or nothing selected) copies nothing: the clipboard
    // keeps what it held.
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ClassicLabel::selectAllText()
{
    setSelection(0, int(text().size()));
    offerSelection();
}

void ClassicLabel::offerSelection() const
{
    // On X11 a selection is also offered as the primary selection (pasted
    // with the middle button); as plain text, like the clipboard.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelectedText())
        clipboard->setText(selectedText(), QClipboard::Selection);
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

ClassicMessageBox::ClassicMessageBox(const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
{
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

// Qt presents a plain QWidget to assistive technology as a client area (a
// "filler" on AT-SPI), even when it is a top-level window; the form is the
// program's window and says so.
static QAccessibleInterface *accessibleForm(const QString &className, QObject *object)
{
    if (className != QLatin1String("ClassicForm"))
        return nullptr;
    auto *form = static_cast<QWidget *>(object);
    return form->isWindow() ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

ClassicForm::ClassicForm(QWidget *parent)
    : QWidget(parent)
{
    QAccessible::installFactory(accessibleForm);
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
        if (pixelSize.isValid() || fixedPitch.isValid()) {
            QFont font = w->font();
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
