// SPDX-License-Identifier: MIT
// The floor for typing at the window: a bare Qt window with a line edit of
// the main window's entry field's place, size and font that does nothing on
// Enter but select its whole text when the key is released, and a button
// after it in the tab order. It stands beside the main window (left 700).
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

class SelectingLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !event->isAutoRepeat()) {
            selectAll();
            return;
        }
        QLineEdit::keyReleaseEvent(event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // As the main window starts: Qt's own high-DPI scaling off.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(425, 341);
    window.move(700, 100);
    // The main window's own font, which its entry field uses.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    window.setFont(font);
    auto *edit = new SelectingLineEdit(&window);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(16, 88, 136, 23);
    auto *button = new QPushButton(QStringLiteral("Button"), &window);
    button->setGeometry(16, 120, 191, 25);
    edit->setFocus();
    window.show();
    return app.exec();
}
