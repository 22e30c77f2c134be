// Runs a check as a user without special rights. The tests run as root, whom no file
// permission stops; a child process gives its rights up, runs the check and hands its
// text back, so a test of "Permission denied" means the same under root and elsewhere.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

inline QString asUnprivilegedUser(const std::function<QString()> &check)
{
    if (::geteuid() != 0)
        return check();
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("(no pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // The conventional unprivileged user and group.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        const QByteArray said = dropped ? check().toUtf8() : QByteArray("(still root)");
        [[maybe_unused]] const ssize_t written = ::write(ends[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(ends[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, qsizetype(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(said);
}

} // namespace TestSupport
