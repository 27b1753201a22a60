// SPDX-License-Identifier: MIT
#ifndef OWNWARNINGS_H
#define OWNWARNINGS_H

#include <QRegularExpression>
#include <QTest>

// Any warning of the program's own (a name in the window's description that
// names nothing, a shaper that steps aside) fails the test function it comes
// in, unless the test expects it (QTest::ignoreMessage). Called in init(),
// it holds for each test function; in initTestCase(), for that one.
inline void failOnOwnWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(Tarnek|ClassicForm): ")));
}

#endif // OWNWARNINGS_H
