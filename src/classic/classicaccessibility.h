// SPDX-License-Identifier: MIT
#ifndef CLASSICACCESSIBILITY_H
#define CLASSICACCESSIBILITY_H

// The roles that the form and its message boxes present to assistive
// technology: a window and an alert.
namespace ClassicAccessibility {

// Installs the roles with Qt, once however often it is called.
void install();

} // namespace ClassicAccessibility

#endif // CLASSICACCESSIBILITY_H
