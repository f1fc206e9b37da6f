#pragma once
// A test that needs a tool or a mount the machine may lack: CI installs and runs all of them,
// so there a missing one fails the test; on a developer's machine it skips with the reason.
#include <QString>
#include <QTest>

inline bool requiredInCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

#define SKIP_OUTSIDE_CI(reason)                                                                    \
    do {                                                                                           \
        const QString reason_ = (reason);                                                          \
        if (requiredInCi())                                                                        \
            QFAIL(qPrintable(reason_));                                                            \
        QSKIP(qPrintable(reason_));                                                                \
    } while (false)
