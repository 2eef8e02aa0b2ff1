/*
 * Holds images once by case-folded name and lets lists pick them by name and render them at one
 * size. A collection maps each folded name to a position in its parallel name and image lists. A
 * virtual image list keeps only names, fetches the image from its collection whenever it renders,
 * and remembers the buttons and labels it has served through guarded pointers. Each of those
 * widgets is drawn again whenever the list's size changes.
 */
#include "ImageList.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

namespace zvo {

namespace {

QString Folded(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

void TImageCollection::Add(const QString &name, const QImage &image)
{
    // A name that is already held, in any case, gets the new image but keeps the spelling it was
    // first added with.
    const auto found = FIndex.constFind(Folded(name));
    if (found != FIndex.constEnd()) {
        FImages[*found] = image;
        return;
    }
    FIndex.insert(Folded(name), FNames.size());
    FNames << name;
    FImages << image;
}

int TImageCollection::LoadFolder(const QString &folder)
{
    int added = 0;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const QImage image(dir.filePath(file));
        if (image.isNull())
            continue;
        // chopped(4) drops the ".png". A file whose name matches one already held replaces that
        // image and is still counted.
        Add(file.chopped(4), image);
        ++added;
    }
    return added;
}

bool TImageCollection::Contains(const QString &name) const
{
    return FIndex.contains(Folded(name));
}

QImage TImageCollection::Image(const QString &name) const
{
    const auto found = FIndex.constFind(Folded(name));
    return found == FIndex.constEnd() ? QImage() : FImages.at(*found);
}

TVirtualImageList::TVirtualImageList(const TImageCollection *collection, QObject *parent)
    : QObject(parent), FCollection(collection)
{
}

void TVirtualImageList::Clear()
{
    FNames.clear();
}

bool TVirtualImageList::Add(const QString &name)
{
    if (!FCollection || !FCollection->Contains(name))
        return false;
    // A name that is already in the list still returns true, but it gets no second entry.
    if (IndexOf(name) < 0)
        FNames << name;
    return true;
}

void TVirtualImageList::Merge(const TVirtualImageList &other)
{
    for (const QString &name : other.FNames)
        if (IndexOf(name) < 0 && FCollection && FCollection->Contains(name))
            FNames << name;
}

int TVirtualImageList::IndexOf(const QString &name) const
{
    for (int i = 0; i < FNames.size(); ++i)
        if (FNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TVirtualImageList::SetSize(int width, int height)
{
    const QSize size(qMax(1, width), qMax(1, height));
    if (size == FSize)
        return;
    FSize = size;
    // Widgets that have been destroyed have null pointers and are dropped here, because Show
    // dereferences each one.
    FUsers.removeIf([](const TUser &user) { return user.Widget.isNull(); });
    for (const TUser &user : FUsers)
        Show(user);
    emit SizeChanged();
}

QPixmap TVirtualImageList::Pixmap(const QString &name, qreal devicePixelRatio) const
{
    if (IndexOf(name) < 0)
        return QPixmap();
    // An entry can only exist if FCollection was non-null, since both Add and Merge check for it,
    // so this dereference follows from IndexOf succeeding.
    const QImage image = FCollection->Image(name);
    // Smooth scaling both ways: the drawings are 48 pixels, the largest size asked is 54.
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

bool TVirtualImageList::SetButtonImage(QAbstractButton *button, const QString &name)
{
    if (!button || IndexOf(name) < 0)
        return false;
    Remember(button, name);
    return true;
}

bool TVirtualImageList::SetLabelImage(QLabel *label, const QString &name)
{
    if (!label || IndexOf(name) < 0)
        return false;
    Remember(label, name);
    return true;
}

void TVirtualImageList::Remember(QWidget *widget, const QString &name)
{
    FUsers.removeIf([widget](const TUser &user) {
        return user.Widget.isNull() || user.Widget == widget;
    });
    FUsers << TUser{widget, name};
    Show(FUsers.last());
}

// The list's size is in device pixels, as the density rule gives it; a widget measures in
// device-independent pixels, so it shows the image at the size divided by its pixel ratio.
void TVirtualImageList::Show(const TUser &user) const
{
    QWidget *widget = user.Widget.data();
    const qreal ratio = widget->devicePixelRatioF();
    const QPixmap pixmap = Pixmap(user.Name, ratio);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setIcon(QIcon(pixmap));
        // Example: at size 36 on a screen with a ratio of 2, the pixmap is 36 device pixels wide
        // and the icon size is 18.
        button->setIconSize((QSizeF(FSize) / ratio).toSize());
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setPixmap(pixmap);
    }
}

} // namespace zvo
