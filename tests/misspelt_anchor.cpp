// SPDX-License-Identifier: MIT
// Built only by the test ui_misspelt_anchor, which expects the compiler to
// refuse the misspelt anchor in misspelt_anchor.ui.
#include "ui_misspelt_anchor.h"

void buildMisspeltAnchor(QWidget *form)
{
    Ui::MisspeltAnchor ui;
    ui.setupUi(form);
}
