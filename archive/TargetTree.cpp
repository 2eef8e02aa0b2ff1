#include "TargetTree.h"

#include "FileSystem.h"
#include "ZipReader.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvo {

namespace {

constexpr unsigned char NewName = 0xFF;

// True when made; false when something of that name exists.
bool MakeFolder(const QString &host)
{
    if (::mkdir(QFile::encodeName(host).constData(), 0777) == 0)
        return true;
    const int error = errno;
    if (error == EEXIST)
        return false;
    throw EZipError(QStringLiteral("Cannot create the folder %1: %2")
                        .arg(WindowsPath(host), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

struct TTargetTree::TFolder {
    QString Host;
    QHash<QString, unsigned char> Exact; // name: its kind (DT_DIR, DT_REG, DT_LNK, ...)
    QHash<QString, QString> Folded;
    // The sub-folders resolved so far, by case-folded name.
    QHash<QString, std::shared_ptr<TFolder>> Children;

    void Add(const QString &name, unsigned char kind)
    {
        Exact.insert(name, kind);
        Folded.insert(name.toCaseFolded(), name);
    }

    // The existing name matching `name`, preferring an exact match, with its kind in `kind`;
    // a new name is kept with the case given and the kind `kind` held, and `kind` becomes
    // NewName.
    QString Find(const QString &name, unsigned char *kind)
    {
        auto exact = Exact.constFind(name);
        if (exact != Exact.constEnd()) {
            *kind = exact.value();
            return name;
        }
        const QString found = Folded.value(name.toCaseFolded());
        if (!found.isEmpty()) {
            *kind = Exact.value(found);
            return found;
        }
        Add(name, *kind);
        *kind = NewName;
        return name;
    }

    void List()
    {
        DIR *dir = ::opendir(QFile::encodeName(Host).constData());
        if (!dir)
            return;
        while (const dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                Add(QFile::decodeName(e->d_name), e->d_type);
        }
        ::closedir(dir);
    }
};

TTargetTree::TTargetTree(const QString &destHost)
    : FDestHost(destHost), FRoot(QFileInfo(destHost).canonicalFilePath())
{
}

TTargetTree::~TTargetTree() = default;

QString TTargetTree::Folder(const QStringList &parts)
{
    return Resolve(parts, parts.size()).Host;
}

TTargetTree::TFile TTargetTree::File(const QStringList &parts)
{
    TFolder &folder = Resolve(parts, parts.size() - 1);
    unsigned char kind = DT_REG;
    const QString name = folder.Find(parts.last(), &kind);
    return {folder.Host + '/' + name, kind != NewName, kind == DT_DIR};
}

TTargetTree::TFolder &TTargetTree::Resolve(const QStringList &parts, qsizetype count)
{
    if (!FTop) {
        if (FRoot.isEmpty())
            throw EZipError(QStringLiteral("Cannot create the destination folder %1")
                                .arg(WindowsPath(FDestHost)));
        FTop = std::make_unique<TFolder>();
        FTop->Host = FRoot;
        FTop->List();
    }
    TFolder *folder = FTop.get();
    for (qsizetype i = 0; i < count; ++i)
        folder = &Child(*folder, parts.at(i));
    return *folder;
}

TTargetTree::TFolder &TTargetTree::Child(TFolder &parent, const QString &name)
{
    const QString key = name.toCaseFolded();
    auto known = parent.Children.constFind(key);
    if (known != parent.Children.constEnd())
        return *known.value();
    auto folder = std::make_shared<TFolder>();
    unsigned char kind = DT_DIR;
    folder->Host = parent.Host + '/' + parent.Find(name, &kind);
    // A folder of the listing is inside: its parent is, and it is no link.
    const bool made = kind != DT_DIR && MakeFolder(folder->Host);
    if (!made && kind != DT_DIR)
        CheckInside(folder->Host);
    if (!made) // a new folder is empty
        folder->List();
    parent.Children.insert(key, folder);
    return *folder;
}

// A name that exists in a folder already inside: a real folder is inside too; a link must
// lead to a folder inside.
void TTargetTree::CheckInside(const QString &host) const
{
    const QByteArray path = QFile::encodeName(host);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw EZipError(QStringLiteral("Cannot create the folder %1: a file of that name exists")
                            .arg(WindowsPath(host)));
    const QString real = QFileInfo(host).canonicalFilePath();
    if (real != FRoot && !real.startsWith(FRoot + '/'))
        throw EZipError(QStringLiteral("The folder %1 leads outside the destination")
                            .arg(WindowsPath(host)));
}

} // namespace zvo
