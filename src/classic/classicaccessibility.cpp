// SPDX-License-Identifier: MIT
#include "classicaccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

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

void ClassicAccessibility::install()
{
    // Qt keeps a list of factories and asks each in turn: one is enough.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleRole);
        return true;
    }();
    Q_UNUSED(installed);
}
