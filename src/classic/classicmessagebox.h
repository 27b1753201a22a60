// SPDX-License-Identifier: MIT
#ifndef CLASSICMESSAGEBOX_H
#define CLASSICMESSAGEBOX_H

#include <QDialog>

class QLabel;
class QPushButton;

// A plain message box: the text, with a line break for each carriage return
// (or line feed) in it and no other, and one OK button, which Enter presses
// and Escape stands for; captioned with the application's title. It takes the
// font of the form that opens it, and its margins and button follow that
// form's scale, so that at any resolution it is the box of 96 pixels per inch,
// enlarged. (Qt's QMessageBox wraps any line wider than 500 device-independent
// pixels, which the form's scaling soon passes.)
class ClassicMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit ClassicMessageBox(const QString &text, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    QPushButton *m_ok;
};

#endif // CLASSICMESSAGEBOX_H
