// SPDX-License-Identifier: MIT
#include "classicform.h"

#include "classicaccessibility.h"
#include "classicapplication.h"
#include "classicbutton.h"
#include "classiccolours.h"
#include "classicfonts.h"
#include "classiclabel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

ClassicForm::ClassicForm(QWidget *parent)
    : QWidget(parent)
{
    ClassicAccessibility::install();
}

void ClassicForm::finishCreation()
{
    // Windowed controls lie above every label, whatever their order.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(child))
            child->raise();
    applyFonts(findChildren<QWidget *>() << this);
    for (QPushButton *button : findChildren<QPushButton *>())
        button->installEventFilter(this);
    recordPlacements();
    recordKeyboardStops();
    m_created = true;
    // The labels are sized once, after the creation handler has set their
    // captions: sizing the stored texts first, which no one sees, laid each
    // of them out for nothing.
    emit created();
    scaleToScreen();
    m_ownSize = size();
    applyColours();
    layOut();
    // The first control in the tab order starts with the keyboard focus.
    if (QWidget *first = nextInFocusChain(); first && first != this)
        first->setFocus(Qt::OtherFocusReason);
}

void ClassicForm::applyFonts(const QList<QWidget *> &widgets)
{
    for (QWidget *w : widgets) {
        // The design's font: the form's own, or a label's.
        auto *label = qobject_cast<ClassicLabel *>(w);
        const auto *form = qobject_cast<const ClassicForm *>(w);
        const int pixelSize = label ? label->fontPixelSize() : form ? form->fontPixelSize() : 0;
        const bool fixedPitch = label && label->fontFixedPitch();
        const QStringList fallbacks = label ? label->fontFallbackFamilies() : QStringList();
#ifdef Q_OS_WIN
        // Windows puts no font in the place of a family that it lacks, as
        // fontconfig does on Linux: Qt takes the first installed font in
        // alphabetical order, which can be a barcode font.
        const QStringList own = label ? label->windowsFontFamilies()
                                : form ? form->windowsFontFamilies() : QStringList();
#else
        const QStringList own;
#endif
        const QString missing = label ? label->fontMissingText() : QString();
        const bool ownFamily = w->font().resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved);
        if (pixelSize > 0 || fixedPitch || !fallbacks.isEmpty() || !own.isEmpty() || ownFamily) {
            QFont font = w->font();
            if (!own.isEmpty() || !fallbacks.isEmpty())
                font.setFamilies((own.isEmpty() ? QStringList(font.family()) : own) + fallbacks);
            if (pixelSize > 0)
                font.setPixelSize(pixelSize);
            if (fixedPitch) {
                font.setFixedPitch(true);
                font.setStyleHint(QFont::Monospace);
            }
            // The families Qt has, so that it need not look for the others
            // among every installed font (see ClassicFonts); where it has
            // none, the stand-in that it would take.
            bool installed = true;
            if (ownFamily || !own.isEmpty() || !fallbacks.isEmpty())
                font.setFamilies(ClassicFonts::installedFamilies(font, &installed));
            // A label that cannot have its font says so in the window's.
            if (label && !missing.isEmpty() && !installed) {
                // The window's family, not a stand-in for the label's: for
                // a family it lacks Windows has no default font, and Qt takes
                // the first installed one.
                QFont inherited = label->font();
                inherited.setResolveMask(inherited.resolveMask()
                                         & ~(QFont::FamilyResolved | QFont::FamiliesResolved));
                label->setFont(inherited);
                label->setStandIn(missing);
                continue;
            }
            // A label that says when its font is missing draws in that font
            // alone (a barcode font, which has every character it is given):
            // Qt merges no other fonts in, and so needs no list of them,
            // which fontconfig sorts out of every installed font.
            if (label && !missing.isEmpty())
                font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
            w->setFont(font);
        }
    }
}

// The fonts' colours, for the window's palette as it now is (see the header),
// in each colour group: a theme may dim the text of a window that is not
// active, or of a disabled control.
void ClassicForm::applyColours()
{
    using namespace ClassicColours;
    const QPalette &own = palette();
    const bool dark = isDark(own);
    const auto widgets = findChildren<QWidget *>() << this;
    for (QWidget *w : widgets) {
        auto *label = qobject_cast<ClassicLabel *>(w);
        if (!label || !label->fontColor().isValid())
            continue;
        // A stand-in is ordinary text in the window's font and colours.
        if (label->hasStandIn())
            continue;
        const QColor design = label->fontColor();
        const QColor paper = label->paperColor();
        const bool onPaper = dark && paper.isValid();
        if (paper.isValid()) {
            const double unit = QFontMetricsF(label->font()).horizontalAdvance(label->paperMarginUnit());
            const double margin = label->paperMargin() * unit;
            label->showPaper(onPaper ? paper : QColor(), static_cast<int>(std::ceil(margin)));
        }
        QPalette palette = w->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QColor colour = design;
            if (onPaper) {
                colour = readableOn(design, paper);
            } else if (dark) {
                // Black, grey and white become the theme's own text colour.
                colour = readableOn(design.hslSaturation() == 0
                                        ? own.color(group, QPalette::WindowText)
                                        : design,
                                    own.color(group, QPalette::Window));
            }
            palette.setColor(group, QPalette::WindowText, colour);
            palette.setColor(group, QPalette::Text, colour);
        }
        w->setPalette(palette);
    }
}

void ClassicForm::recordPlacements()
{
    const int designWidth = width();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        Placement p;
        p.control = child;
        const QRect g = child->geometry();
        const auto *label = qobject_cast<const ClassicLabel *>(child);
        const auto *button = qobject_cast<const ClassicButton *>(child);
        if (label || button) {
            // Sides held to the window; the top always is.
            const ClassicAnchors::Sides sides = label ? label->anchors() : button->anchors();
            p.left = sides.testFlag(ClassicAnchors::Left);
            p.right = sides.testFlag(ClassicAnchors::Right);
        }
        p.rightMargin = designWidth - (g.x() + g.width());
        p.centre = (g.x() + g.width() / 2.0) / designWidth;
        const QString leftTo = label ? label->anchorLeftTo() : QString();
        if (!leftTo.isEmpty()) {
            p.leftTo = findChild<QWidget *>(leftTo, Qt::FindDirectChildrenOnly);
            if (!p.leftTo)
                qWarning("ClassicForm: %s: anchorLeftTo names no sibling \"%s\"",
                         qPrintable(child->objectName()), qPrintable(leftTo));
            p.leftSpacing = label->anchorLeftSpacing();
        }
        m_placements.append(p);
    }
}

void ClassicForm::recordKeyboardStops()
{
    for (const QString &name : std::as_const(m_keyboardStopNames)) {
        if (auto *stop = findChild<QWidget *>(name))
            m_keyboardStops.append(stop);
        else
            qWarning("ClassicForm: keyboardStops names no control \"%s\"", qPrintable(name));
    }
}

// The controls that Tab visits, in order: the ones Qt's own tab chain stops
// at (chosen as QWidget::focusNextPrevChild chooses them), then the keyboard
// stops.
QList<QWidget *> ClassicForm::keyboardChain() const
{
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && w->window() == this && w->isVisibleTo(this) && w->isEnabled()
            && !m_keyboardStops.contains(w))
            chain.append(w);
    }
    for (QWidget *stop : m_keyboardStops)
        if (stop && stop->isVisibleTo(this) && stop->isEnabled())
            chain.append(stop);
    return chain;
}

// The keyboard stops take no focus of their own (a label with any focus
// policy but NoFocus keeps a text document of its whole text), so Qt's chain
// never reaches them: the window walks its chain itself.
bool ClassicForm::focusNextPrevChild(bool next)
{
    const QList<QWidget *> chain = keyboardChain();
    qsizetype at = chain.indexOf(focusWidget());
    if (m_keyboardStops.isEmpty() || at < 0)
        return QWidget::focusNextPrevChild(next);
    // A label without text has nothing to select or copy.
    const auto showsNothing = [this](QWidget *w) {
        const auto *label = qobject_cast<const QLabel *>(w);
        return label && label->text().isEmpty() && m_keyboardStops.contains(w);
    };
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    for (qsizetype step = 1; step < chain.size(); ++step) {
        at = (at + (next ? 1 : chain.size() - 1)) % chain.size();
        QWidget *w = chain.at(at);
        if (showsNothing(w))
            continue;
        w->setFocus(reason);
        // The control that the focus left may have emptied this one (the
        // entry field converts when it loses the focus): then on to the next.
        if (!(w->hasFocus() && showsNothing(w)))
            break;
    }
    return true;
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
    // An entry field that has the focus when the window first becomes
    // active selects its whole text, as it does when Tab brings the focus
    // to it: typing replaces the stored text instead of adding to it.
    if (event->type() == QEvent::WindowActivate && m_created && !m_activated) {
        m_activated = true;
        if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
            field->selectAll();
    }
    return QWidget::event(event);
}

// The stored description sets the window's own font properties before it
// creates the controls: applied at once, the controls are created in the
// window's font instead of changing to it afterwards (the entry field lays
// its text out anew in each font it gets).
void ClassicForm::setFontPixelSize(int pixels)
{
    m_fontPixelSize = pixels;
    if (!m_created)
        applyFonts({this});
}

void ClassicForm::setWindowsFontFamilies(const QStringList &families)
{
    m_windowsFontFamilies = families;
    if (!m_created)
        applyFonts({this});
}

// A theme or style changed while the program runs: Qt has given the window
// the new palette. A paper's margins resize its label, so the controls are
// placed again at once (the layout request that Qt posts for it comes a
// turn of the event loop later).
void ClassicForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_created) {
        applyColours();
        layOut();
    }
    QWidget::changeEvent(event);
}

// Return and Enter (on the keypad too) on a push button with the focus. Qt's
// auto-default buttons press themselves on those keys too, but a focused one
// is then drawn as the default button (Fusion, the default style and GTK's:
// a tinted ground, 4,327 pixels of the window changed with Convert focused;
// Windows: a dark frame), which the window's buttons are not.
bool ClassicForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClassicForm::resizeEvent(QResizeEvent *event)
{
    // A size that the window system reports and the window did not ask for
    // is the user's (or the window manager's) choice.
    if (m_created && isVisible() && event->spontaneous() && event->size() != m_ownSize)
        m_userSized = true;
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
    keepLabelsInView();
}

// Widens the window for a label that has grown; a resize of the window alone
// (by the user, or to a width below the labels') changes nothing.
void ClassicForm::keepLabelsInView()
{
    qint64 needed = 0;
    for (const ClassicLabel *label : findChildren<ClassicLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!label->keepInView() || label->isHidden() || label->text().isEmpty())
            continue;
        const QRect g = label->geometry();
        needed = std::max<qint64>(needed, qint64(g.x()) + g.width()
                                              + (label->showsPaper() ? 0 : label->paperPixels()));
    }
    if (needed == m_neededWidth)
        return;
    m_neededWidth = needed;
    if (m_userSized || needed <= width() || needed > QWIDGETSIZE_MAX)
        return;
    // Only where the frame, keeping its place, stays within the screen.
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect frame = frameGeometry();
    const qint64 frameRight = qint64(frame.x()) + frame.width() + (needed - width());
    if (frameRight > qint64(s->availableGeometry().x()) + s->availableGeometry().width())
        return;
    m_ownSize = QSize(int(needed), height());
    resize(m_ownSize);
}

// ---------------------------------------------------------------------------
// Presses on the window's ground left of a selectable label

ClassicLabel *ClassicForm::selectableLabelRightOf(QPoint position) const
{
    ClassicLabel *nearest = nullptr;
    for (ClassicLabel *label : findChildren<ClassicLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = label->geometry();
        if (label->isSelectable() && label->isVisible() && !label->text().isEmpty()
            && position.y() >= g.top() && position.y() <= g.bottom() && position.x() < g.left()
            && (!nearest || g.left() < nearest->x()))
            nearest = label;
    }
    return nearest;
}

// The label gets the event as if it had been pressed at the same place in
// its own coordinates, left of its text.
void ClassicForm::forwardMouse(QMouseEvent *event)
{
    QMouseEvent mapped(event->type(), m_dragTarget->mapFrom(this, event->position()),
                       event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(m_dragTarget, &mapped);
    event->setAccepted(mapped.isAccepted());
}

// A press or a double click: forwarded when left of a label, with what
// follows of it until the button is released.
bool ClassicForm::forwardPress(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragTarget = selectableLabelRightOf(event->position().toPoint());
    if (m_dragTarget)
        forwardMouse(event);
    return m_dragTarget;
}

void ClassicForm::mousePressEvent(QMouseEvent *event)
{
    if (!forwardPress(event))
        QWidget::mousePressEvent(event);
}

void ClassicForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!forwardPress(event))
        QWidget::mouseDoubleClickEvent(event);
}

void ClassicForm::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragTarget)
        forwardMouse(event);
    else
        QWidget::mouseMoveEvent(event);
}

void ClassicForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragTarget) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    forwardMouse(event);
    if (event->button() == Qt::LeftButton)
        m_dragTarget = nullptr;
}
