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

// Every package of the record, in the order they were installed. Called with the count of
// files checked so far after each file, for progress; ESQLiteError when the record cannot be
// read.
QList<TPackageCheck> CheckInstallation(const TInstallManifest &Manifest, TCheckDepth Depth,
                                       const std::function<void(int Checked)> &Progress = {});

} // namespace zvo
