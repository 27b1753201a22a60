// SPDX-License-Identifier: MIT
#include "classicmessagebox.h"

#include "classicaccessibility.h"
#include "classicapplication.h"
#include "classicform.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    ClassicAccessibility::install();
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
