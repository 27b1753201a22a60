// SPDX-License-Identifier: MIT
#include "classiclabel.h"

#include "onelinetext.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

ClassicLabel::ClassicLabel(QWidget *parent)
    : QLabel(parent)
{
}

ClassicLabel::~ClassicLabel() = default;

const OneLineText &ClassicLabel::laidOut() const
{
    if (!m_laidOut || m_laidOut->text() != text() || m_laidOut->font() != font())
        m_laidOut = std::make_unique<OneLineText>(font(), text());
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
    // Placed by its advance, as Qt places a line, not by its ink.
    const qreal width = line.cursorToX(line.text().size());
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

void ClassicLabel::paintText(QPaintEvent *event)
{
    // A label that selects only whole shows its selection on its ground. A
    // selection outlives the focus only while a popup menu or another window
    // has it, and shows meanwhile, in the colours of the window's group.
    const bool selected = hasSelection() && drawsItself() && !m_selectsWhole;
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

void ClassicLabel::paintEvent(QPaintEvent *event)
{
    paintPaper();
    paintText(event);
    if (hasFocus())
        paintFocusFrame();
}

// The focus as the style shows it around a control that has it (a frame,
// where the style draws one while the keyboard moves the focus), around the
// part of the label in view: a long text's label runs far beyond the window.
void ClassicLabel::paintFocusFrame()
{
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = visiblePart();
    option.backgroundColor = palette().color(backgroundRole());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

QRect ClassicLabel::visiblePart() const
{
    const QRect shown = rect() & visibleRegion().boundingRect();
    return shown.isEmpty() ? rect() : shown;
}

void ClassicLabel::setSelectable(bool on)
{
    m_selectable = on;
    // A press gives the label the focus (so that Ctrl+C reaches it), but its
    // focus policy stays NoFocus, so that Qt's tab chain passes it by: QLabel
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
        // A press left of the text, or on its first character, starts at
        // its beginning: a drag meant to take the whole text easily starts
        // a few pixels late, and would lose the first character.
        const OneLineText &line = laidOut();
        const qreal x = event->position().x() - textOrigin(line).x();
        const qsizetype at = x < line.cursorToX(1) ? 0 : cursorAt(event->position());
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
    // The whole text: it is one value, and a word of it (the Start
    // character and the data up to its first punctuation) is no use alone.
    m_pressed = true;
    m_selecting = false;
    select(0, text().size());
    m_sinceDoubleClick.start();
    m_doubleClickAt = event->position().toPoint();
    event->accept();
}

void ClassicLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        const qsizetype at = cursorAt(event->position());
        if (!m_selectsWhole)
            select(m_anchor, at);
        else if (at != m_anchor)
            select(0, text().size());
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
    if (!m_selectable) {
        QLabel::focusInEvent(event);
        return;
    }
    QWidget::focusInEvent(event);
    // Reached from the keyboard, the whole text is selected, ready to copy,
    // as a text field selects its text when Tab reaches it. The primary
    // selection stays as it was: passing by is no choice of text.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        select(0, text().size());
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
        copySelectionOrAll();
        event->accept();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAllText();
        event->accept();
        return;
    }
    // The keys that open a context menu. X11's Qt turns the Menu key into a
    // context menu event itself, and the key then goes to that menu; other
    // platforms leave both keys to the control.
    const bool menuKey =
        event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (m_selectable && menuKey) {
        const QPoint at = visiblePart().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at),
                               event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

// Where a context menu opened from the keyboard appears (Qt asks this of the
// control with the focus): amid the part of the label in view.
QVariant ClassicLabel::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && m_selectable)
        return visiblePart();
    return QLabel::inputMethodQuery(query);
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
    QAction *copy = menu->addAction(tr("&Copy"), this, &ClassicLabel::copySelectionOrAll);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!text().isEmpty());
    QAction *all = menu->addAction(tr("Select All"), this, &ClassicLabel::selectAllText);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    event->accept();
    menu->popup(event->globalPos());
    // Opened from the keyboard, Return chooses Copy at once, as in a menu
    // bar's menu opened from the keyboard.
    if (event->reason() == QContextMenuEvent::Keyboard)
        menu->setActiveAction(copy);
}

// Ctrl+C and the menu's Copy: with nothing selected, the whole text, so that
// one key or one trip to the menu copies it; an empty label copies nothing,
// and the clipboard keeps what it held. The characters alone, with no
// rich-text form.
void ClassicLabel::copySelectionOrAll() const
{
    if (!text().isEmpty())
        QGuiApplication::clipboard()->setText(hasSelection() ? selection() : text());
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

// ---------------------------------------------------------------------------
// Stand-in text and paper

void ClassicLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(hasStandIn() && !caption.isEmpty() ? m_standIn : caption);
}

QString ClassicLabel::caption() const
{
    return hasStandIn() ? m_caption : text();
}

void ClassicLabel::setStandIn(const QString &standIn)
{
    const QString shown = caption();
    m_standIn = standIn;
    setCaption(shown);
}

void ClassicLabel::showPaper(const QColor &colour, int margin)
{
    m_paper = colour;
    m_paperMargin = margin;
    // The text keeps its place inside the margins; the label grows by them.
    const int side = colour.isValid() ? margin : 0;
    setContentsMargins(side, 0, side, 0);
    update();
}

void ClassicLabel::paintPaper()
{
    if (text().isEmpty())
        return;
    QPainter painter(this);
    if (m_paper.isValid())
        painter.fillRect(rect(), m_paper);
    // A whole selection: the ground tinted with the highlight's colour, a
    // quarter of it, so that dark text on it keeps its contrast.
    if (m_selectsWhole && hasSelection()) {
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(0.25f);
        painter.fillRect(rect(), tint);
    }
}
