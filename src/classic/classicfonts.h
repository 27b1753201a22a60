// SPDX-License-Identifier: MIT
#ifndef CLASSICFONTS_H
#define CLASSICFONTS_H

#include <QFont>
#include <QStringList>

namespace ClassicFonts {

// The families to ask Qt for in the place of a font's own list, which gets
// the same font without sending Qt to fontconfig's sorted list of every
// installed font (which Qt makes for a family its font list lacks, and which
// costs milliseconds a family on a desktop with thousands of fonts).
//
// The list from its first family that Qt's font list has, either by name or
// as fontconfig's alias of a name (such as "Code 128" for the barcode font),
// which is the family Qt would take. Where none has one, the family that
// fontconfig matches to the first, with the style hint's generic family
// after it as Qt asks (the best of that sorted list, which Qt would take),
// and own is false: the font is a stand-in. Elsewhere than on fontconfig,
// the list as it is, own telling whether Qt has one of its families.
QStringList installedFamilies(const QFont &font, bool *own);

// Starts, on a thread of its own, what installedFamilies() needs first:
// fontconfig's configuration and font list, and its match for each family
// that a window's stored description (a Qt Designer file, read on that
// thread) asks for and Qt may lack: a control's font family, with the
// monospace style hint where the control's font is fixed pitch
// (fontFixedPitch). Called before the application object exists, it
// overlaps with the platform's start (the display connection); the first
// installedFamilies() waits for it. A family not expected is matched when
// asked for, as without this. Where the platform theme may ask for a font
// while the application object is made (qt6ct, KDE), fontconfig is loaded
// before this returns, so that it is never loaded on two threads at once.
// Where no thread can be started (a process limit), the matches are made
// when first asked for.
// Elsewhere than on fontconfig it does nothing.
void loadAhead(const QString &description);

} // namespace ClassicFonts

#endif // CLASSICFONTS_H
