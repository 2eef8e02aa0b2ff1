#pragma once
// The single-instance test: a named lock held for the life of the process. The first instance
// of a program takes it; a later one started from a file of the same name finds it taken.
// POSIX: flock on a lock file named after the key in the user's runtime folder (the kernel
// drops the lock when the process ends, however it ends).
#include <QString>

namespace zvo {

// The application's default title: the program file's name up to its first full stop, every
// character after the first in lower case ("ZVOV12Installer" gives "Zvov12installer").
QString DefaultApplicationTitle(const QString &programFileName);

class TSingleInstanceLock {
public:
    // Tries to take the lock named Key ("PREVINST:" + title); RuntimeDir is the folder of
    // the lock files (the user's runtime folder unless told otherwise).
    explicit TSingleInstanceLock(const QString &Key, const QString &RuntimeDir = QString());
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock &) = delete;
    TSingleInstanceLock &operator=(const TSingleInstanceLock &) = delete;

    // True when this process holds the lock: no other instance had it.
    bool IsFirstInstance() const { return FFd >= 0; }
    QString LockFilePath() const { return FPath; }

    // The key of this program: "PREVINST:" + its default title.
    static QString ProgramKey();

private:
    QString FPath;
    int FFd = -1;
};

} // namespace zvo
