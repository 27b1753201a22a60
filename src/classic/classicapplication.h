// SPDX-License-Identifier: MIT
// The application-wide side of the classic form behaviour: scaling by the
// screen's resolution, the title that captions message boxes, and showing one.
#ifndef CLASSICAPPLICATION_H
#define CLASSICAPPLICATION_H

#include <QString>

#include <functional>

class QScreen;
class ClassicMessageBox;

namespace ClassicApplication {

// Must run before the QApplication is made. The form scales itself to the
// screen's resolution, so Qt's scaling by that same resolution is switched off
// (QT_ENABLE_HIGHDPI_SCALING=0), unless the user has set that variable. Scale
// factors the user or the desktop asks Qt for (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS) stay in force: Qt applies them on top, and the
// form keeps its screen position in spite of them (ClassicForm::moveOnScreen).
void setScaled();

// On Windows with Qt 6.8 and later, which draw text with DirectWrite unless
// told otherwise: text drawn with GDI, as Qt 6.4 and the classic form library
// draw it, so that the window and its message boxes keep the metrics they
// are laid out in (DirectWrite under Wine sets the lines of a message box
// with no gap between them). A platform the user names is left alone. Call
// it before the application object exists; elsewhere it does nothing.
void setClassicFontEngine();

// Where Qt would look for a desktop session (X11 or Wayland) and the
// environment names none, says so on standard error, naming the variable
// that is missing, and returns false: Qt would end the program with a
// message that reinstalling it may help. Qt's -platform argument and
// QT_QPA_PLATFORM are read as Qt reads them; another platform than X11 or
// Wayland (offscreen, say) is left to Qt, and so is everything elsewhere
// than on X11 and Wayland's systems. Call it before the application object
// exists.
bool findDesktopSession(int argc, char *argv[]);

// What a window laid out at 96 pixels per inch is scaled by on the screen:
// the resolution Qt reports for it over 96. Qt's own factor
// (devicePixelRatio) comes on top of this, applied by Qt.
double screenScale(const QScreen *screen);

// The title shown as the caption of message boxes. It is kept apart from
// QGuiApplication::applicationDisplayName, which Qt would append to every
// window's title.
void setTitle(const QString &title);
QString title();

// A modal ClassicMessageBox with the text over the active window; returns
// when the user has closed it.
void showMessage(const QString &text);

// Tests see each message box here, fully built, instead of it being run.
using MessageObserver = std::function<void(ClassicMessageBox &box)>;
void setMessageObserver(MessageObserver observer);

// Rounds half away from zero, as the scaling does.
int scaled(int value, double factor);

} // namespace ClassicApplication

#endif // CLASSICAPPLICATION_H
