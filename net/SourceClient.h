#pragma once
// One connection to one source of the release tree, in the server's terms whatever the kind:
// folders named by server paths ("/ZVODL/Docs/"), files by their listing entries. The FTPS
// server, a web server's copy and a local folder each serve through it, so a caller fetches
// the same way from any of them. Failures raise EFtpError with the faults every client uses.
#include "FtpListing.h"
#include "PartialDownload.h"
#include "SaveFile.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zvo {

struct TSourceSettings;

class TSourceClient {
public:
    virtual ~TSourceClient() = default;

    // How the log names the source: "ftps://host:21", the base address, or the folder.
    virtual QString Name() const = 0;
    // Makes the connection now where the source has one to make (the FTPS server logs in),
    // so that a source out of reach is known before anything is asked of it; a later call
    // would make it too. Raises as the calls do.
    virtual void Connect() {}
    // False where a folder cannot be listed (a web server): a file is then asked for by the
    // name the install list gives it.
    virtual bool CanList() const = 0;
    // The files and folders of ServerDir.
    virtual QList<TFtpListItem> List(const QString &ServerDir) = 0;
    // Entry of ServerDir (from List, or made from a name by EntryNamed) into LocalPath, as
    // every download: beside its name first, checked against ExpectedSha256 when given, then
    // in place. What a broken transfer received stays in Partial for the next try, which goes
    // on from there where the source can. Returns the file's SHA-256.
    virtual QString Get(const QString &ServerDir, const TFtpListItem &Entry,
                        const QString &LocalPath, TDurability Durability,
                        TPartialDownload &Partial, const QString &ExpectedSha256 = QString()) = 0;
    // Stops the transfer under way, which then raises; may be called from OnWait.
    virtual void Abort() = 0;
    // Lets go of the connection, if any; the next call makes a new one.
    virtual void Disconnect() = 0;

    // Bytes of the current download so far, after each piece.
    std::function<void(qint64 WorkCount)> OnWork;
    // Called at least every few tens of milliseconds while a call is under way.
    std::function<void()> OnWait;

    // A listing entry for a file known only by name: size unknown.
    static TFtpListItem EntryNamed(const QString &Name);

protected:
    // The inner client's progress and waits reach this source's listeners.
    template <class TClient> void ForwardCallbacks(TClient &Client)
    {
        Client.OnWork = [this](qint64 n) {
            if (OnWork)
                OnWork(n);
        };
        Client.OnWait = [this] {
            if (OnWait)
                OnWait();
        };
    }
};

std::unique_ptr<TSourceClient> MakeSourceClient(const TSourceSettings &Settings);

} // namespace zvo
