// SPDX-License-Identifier: MIT
// The classic form behaviour on top of Qt Widgets, gathered for the stored
// window description and the window built from it.
#ifndef CLASSIC_H
#define CLASSIC_H

#include "classicapplication.h"
#include "classicbutton.h"
#include "classicform.h"
#include "classiclabel.h"
#include "classiclineedit.h"
#include "classicmessagebox.h"

#endif // CLASSIC_H
