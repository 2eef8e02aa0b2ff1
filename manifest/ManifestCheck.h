#pragma once
// The files on disk against the installation's record of them: which are missing and which
// are no longer what was installed, package by package. Quick by default: a file whose size
// and last-write time are as recorded is taken as it was, and only the others are hashed;
// a full check hashes every file.
#include "InstallManifest.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace zvo {

struct TPackageCheck {
    TManifestPackage Package;
    int Files = 0;       // in the record
    QStringList Missing; // Windows paths
    QStringList Changed;

    bool Intact() const { return Missing.isEmpty() && Changed.isEmpty(); }
};

enum class TCheckDepth { SizeAndTime, Full };

// One package of the record.
TPackageCheck CheckPackage(const TInstallManifest &Manifest, const TManifestPackage &Package,
                           TCheckDepth Depth);

// Every package of the record, in the order they were installed. Called with the count of
// files checked so far after each file, for progress; ESQLiteError when the record cannot be
// read.
QList<TPackageCheck> CheckInstallation(const TInstallManifest &Manifest, TCheckDepth Depth,
                                       const std::function<void(int Checked)> &Progress = {});

// What a check found, for the user: a line per package that is not as installed, with its
// missing and changed files below it, then the sum ("All 212 files of 48 packages are as
// installed" or "3 files of 2 packages are missing or changed").
QStringList CheckReport(const QList<TPackageCheck> &Checks);
// The node paths of the packages that are not as installed: what a repair installs again.
QStringList DamagedPackages(const QList<TPackageCheck> &Checks);

} // namespace zvo
