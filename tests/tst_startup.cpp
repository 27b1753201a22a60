// SPDX-License-Identifier: MIT
// Start-up where no thread can be made (a process limit, a container's): the
// fonts that would have been loaded ahead on a thread are loaded when the
// window first asks for them, and the window opens with them as ever.
#include "windowtest.h"

#include "classicfonts.h"

#include <QFontInfo>

#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>

namespace {
bool g_refuseThreads = false;
int g_refused = 0;
} // namespace

// Every thread the program asks for goes through here (the executable's own
// definition comes before the C library's): refused while g_refuseThreads.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr,
                              void *(*start)(void *), void *arg)
{
    if (g_refuseThreads) {
        ++g_refused;
        return EAGAIN;
    }
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attr, start, arg);
}

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnOwnWarnings(); }
    void windowWithoutThread();
};

void TstStartup::windowWithoutThread()
{
    QVERIFY(g_refused > 0); // the thread was asked for, and refused
    const auto w = shownWindow();
    REQUIRE_BARCODE_FONT(w.get());
    // The bars in the barcode font, the data line in a fixed-pitch one.
    const QLabel *bars = control(w.get(), "laBarcode");
    QVERIFY2(QFontInfo(bars->font()).family().contains(QLatin1String("Barcode"), Qt::CaseInsensitive),
             qPrintable(QFontInfo(bars->font()).family()));
    QVERIFY(QFontInfo(control(w.get(), "laBCData")->font()).fixedPitch());
    QCOMPARE(caption(w.get(), "laBarcode"), QString::fromUtf8("\u00CCWelcome!q\u00CE"));
}

int main(int argc, char *argv[])
{
    ClassicApplication::setScaled();
    g_refuseThreads = true;
    ClassicFonts::loadAhead(QStringLiteral(":/tarneku1.ui"));
    g_refuseThreads = false;
    QApplication app(argc, argv);
    TstStartup tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startup.moc"
