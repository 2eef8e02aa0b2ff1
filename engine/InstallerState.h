#pragma once
// The installer window's run state that the engine reads and writes. The window owns it and
// the engine holds it by reference; Processing and Abort are the only coordination between
// the wizard and a run.
#include "ExtractedFiles.h"
#include "FolderListings.h"
#include "FtpListing.h"
#include "ManifestCheck.h"
#include "RunMeter.h"
#include "SourceRetry.h"

#include <QString>
#include <memory>

namespace zvo {

class TAheadFetches;
class TInstallManifest;
class TSourceChain;

struct TInstallerState {
    bool Processing = false;  // a run is under way: no page navigation, no closing
    bool Abort = false;       // the user confirmed Stop: every loop stops at its next check
    QString TmpDLDir;         // the temporary download folder, with trailing "\"
    bool CheckSSL = false;    // left by the package installer after the common files
    QString XferPreString;    // put before the byte count in the status panel
    double CurFileSize = 0;   // size of the file being fetched, 0 outside a download
    TFtpListItem LI;          // the listing entry being processed
    bool NoZIPATLAS = false;  // the ATLAS2 archives are not kept
    bool NoZIPUCAC4 = false;  // the UCAC4 archives are not kept
    TRunMeter Meter;          // the whole run's progress, told by the steps as they go
    TRetryPolicy Retry;       // the pauses before a download is tried again
    TFolderListings Listings; // the server folders the run listed, on any of its connections
    std::shared_ptr<TAheadFetches> Ahead; // the run's early fetches, once a step asked for them
    // Where the release tree is fetched from, in order; none set: the download server alone.
    std::shared_ptr<TSourceChain> Sources;
    // The record of what the run installs, open while it runs; none: nothing is recorded.
    std::shared_ptr<TInstallManifest> Manifest;
    // The files the item under way (a package, a catalog) has written so far, for the manifest.
    TExtractedFiles Written;
    // How a package in the manifest is found still installed, and so not fetched again.
    TCheckDepth InstalledCheck = TCheckDepth::SizeAndTime;
};

} // namespace zvo
