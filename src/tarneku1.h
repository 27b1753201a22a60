// SPDX-License-Identifier: MIT
// The main window of Tarnek, which shows the Code 128 set B encoding of its
// entry.
#ifndef TARNEKU1_H
#define TARNEKU1_H

#include "classic.h"
#include "code128setb.h"

#include <memory>

inline constexpr char skVer[] = "1 Sept 20b";
inline constexpr char skLaTxtChkCodeDataCaption[] =
    "Data in barcode   /   checksum character. (Above this line)";

namespace Ui {
class Tarnekf1;
}

// The main window, built from tarneku1.ui.
class TTarnekf1 : public ClassicForm, public TCode128SetB
{
    Q_OBJECT

public:
    explicit TTarnekf1(QWidget *parent = nullptr);
    ~TTarnekf1() override;

    void DoIt();

public slots:
    // Bound by name in tarneku1.ui.
    void FormCreate();
    void buDoItClick();
    void buReqsClick();
    void buTstCalcValueClick();
    void buQuitClick();
    void laTxtLinkToTutClick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::Tarnekf1> ui;
    bool boIconPending = true; // the icon follows the first frame
};

#endif // TARNEKU1_H
