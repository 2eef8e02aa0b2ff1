#pragma once
// Folders below an extraction's destination, found without regard to case as every path of
// the system is, and made with the case given when missing. Each folder is listed once, with
// the kind of each name from the listing, so a large archive costs no listing or stat per
// file. A folder reached through a link that leads out of the destination is refused.
//
// The folders form a tree walked down part by part, so an entry's folders cost time in
// proportion to the number of its parts, however deep it goes.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace zvo {

class TTargetTree {
public:
    explicit TTargetTree(const QString &destHost);
    ~TTargetTree();
    TTargetTree(const TTargetTree &) = delete;
    TTargetTree &operator=(const TTargetTree &) = delete;

    struct TFile {
        QString Host;
        bool Exists = false;   // a file or link of that name is replaced
        bool IsFolder = false; // a folder has the name
    };

    // The host path of the folder made of the parts, created with its parents. Raises
    // EZipError when a folder cannot be made or leads outside the destination.
    QString Folder(const QStringList &parts);

    // Where the file of the parts is written; its folders are created.
    TFile File(const QStringList &parts);

private:
    struct TFolder;

    TFolder &Resolve(const QStringList &parts, qsizetype count);
    TFolder &Child(TFolder &parent, const QString &name);
    void CheckInside(const QString &host) const;

    QString FDestHost;
    QString FRoot;
    std::unique_ptr<TFolder> FTop;
};

} // namespace zvo
