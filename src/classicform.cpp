// SPDX-License-Identifier: MIT
#include "classicform.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include <cmath>
#include <limits>

namespace ClassicApplication {

namespace {
QString g_title;
MessageObserver g_observer;
} // namespace

void setScaled()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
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
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, g_title, lines, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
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

void ClassicLabel::setCaption(const QString &caption)
{
    setText(caption);
    emit captionChanged();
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

void ClassicLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event) && !event->isAutoRepeat())
        m_enterDown = true;
    QLineEdit::keyPressEvent(event);
}

void ClassicLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends press and release pairs while the key is held; only
    // the final, real release counts, and only for a press made here.
    if (isEnter(event) && !event->isAutoRepeat() && m_enterDown) {
        m_enterDown = false;
        emit editingDone();
        selectAll();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void ClassicLineEdit::focusOutEvent(QFocusEvent *event)
{
    m_enterDown = false;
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
    for (ClassicLabel *label : findChildren<ClassicLabel *>(Qt::FindDirectChildrenOnly))
        connect(label, &ClassicLabel::captionChanged, this, &ClassicForm::layOut);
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
            const QString sides = anchors.toString();
            p.left = sides.contains(QLatin1String("left"));
            p.right = sides.contains(QLatin1String("right"));
        }
        p.rightMargin = designWidth - (g.x() + g.width());
        p.centre = (g.x() + g.width() / 2.0) / designWidth;
        const QString leftTo = child->property("anchorLeftTo").toString();
        if (!leftTo.isEmpty()) {
            p.leftTo = findChild<QWidget *>(leftTo, Qt::FindDirectChildrenOnly);
            p.leftSpacing = child->property("anchorLeftSpacing").toInt();
        }
        m_placements.append(p);
    }
}

void ClassicForm::scaleToScreen()
{
    const QScreen *s = screen();
    const double dpi = s ? s->logicalDotsPerInch() : kDesignDpi;
    if (std::abs(dpi - kDesignDpi) < 0.01)
        return;
    m_scale = dpi / kDesignDpi;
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

void ClassicForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_created)
        layOut();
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
            g.setWidth(w - scaled(p.rightMargin, m_scale) - g.x());
        } else if (p.right) {
            g.moveLeft(w - scaled(p.rightMargin, m_scale) - g.width());
        } else if (!p.left) {
            g.moveLeft(static_cast<int>(std::lround(p.centre * w - g.width() / 2.0)));
        }
        if (g != p.control->geometry())
            p.control->setGeometry(g);
    }
}
