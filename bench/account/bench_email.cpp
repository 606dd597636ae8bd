// The e-mail check the account forms run on every submission, timed on
// inputs of the longest length the forms let through (100 characters):
// ordinary addresses and inputs built to make a backtracking matcher of the
// same language take exponential time (labels that never end, an ending
// that fails at the last character). A linear check costs about the same for
// all of them: well under a microsecond per character.
//
//   bench/bench_email [repeats=20000]
#include "chat/comps/EmailAddress.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    struct Case {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"ordinary", QStringLiteral("someone.name@mail.example.com")},
        {"100, valid", QString(91, QLatin1Char('a')) + QStringLiteral("@bbbbb.cc")},
        {"100, endless label", QStringLiteral("a@") + QString(97, QLatin1Char('a')) + QStringLiteral("!")},
        {"100, many dots", QStringLiteral("a@") + QStringLiteral("a.").repeated(48) + QStringLiteral("!")},
        {"100, long local part", QString(98, QLatin1Char('a')) + QStringLiteral("@!")},
        {"100, labels and hyphens", QStringLiteral("a@") + QStringLiteral("a-").repeated(48) + QStringLiteral("-!")},
    };

    std::printf("%-26s %8s %12s %6s\n", "input", "length", "ns/check", "ok");
    for (const Case &c : cases) {
        bool ok = false;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i)
            ok ^= zavri::isWellFormedEmail(c.text);
        const double ns = double(timer.nsecsElapsed()) / repeats;
        std::printf("%-26s %8lld %12.1f %6s\n", c.name, static_cast<long long>(c.text.size()), ns,
                    zavri::isWellFormedEmail(c.text) ? "yes" : "no");
        (void)ok;
    }
    return 0;
}
