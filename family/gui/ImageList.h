#pragma once
// Named images and the lists that show them on buttons. A collection holds each image once,
// drawn large; a virtual image list picks images from it by name and renders them at its own
// size, so one image serves every pixel density.
#include <QHash>
#include <QImage>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

class QAbstractButton;
class QLabel;

namespace zvo {

// Images addressed by name; names compare without regard to case.
class TImageCollection {
public:
    void Add(const QString &name, const QImage &image);
    // Adds every PNG of the folder (a resource folder too), named by its file name without
    // ".png"; returns how many were added.
    int LoadFolder(const QString &folder);

    int Count() const { return FNames.size(); }
    QStringList Names() const { return FNames; }
    bool Contains(const QString &name) const;
    // The image as drawn, or a null image for an unknown name.
    QImage Image(const QString &name) const;

private:
    QStringList FNames;
    QList<QImage> FImages;
    QHash<QString, int> FIndex; // folded name -> position
};

// The images of a collection, chosen by name, at one size. Buttons and labels handed to it
// keep showing their image at the list's size when the size changes.
class TVirtualImageList : public QObject {
    Q_OBJECT
public:
    explicit TVirtualImageList(const TImageCollection *collection, QObject *parent = nullptr);

    void Clear();
    // Adds an entry for an image of the collection; false for a name it does not hold.
    bool Add(const QString &name);
    // Adds the other list's entries that this one lacks.
    void Merge(const TVirtualImageList &other);

    int Count() const { return FNames.size(); }
    QStringList Names() const { return FNames; }
    int IndexOf(const QString &name) const;

    // The size in device pixels at which the images are rendered (18 x 18 at start).
    int Width() const { return FSize.width(); }
    int Height() const { return FSize.height(); }
    void SetSize(int width, int height);

    // The named image scaled to the list's size, for a screen of the given pixel ratio;
    // a null pixmap for a name that is not in the list.
    QPixmap Pixmap(const QString &name, qreal devicePixelRatio = 1.0) const;
    // Shows the named image on the button (or label) and keeps it at the list's size;
    // false for a name that is not in the list.
    bool SetButtonImage(QAbstractButton *button, const QString &name);
    bool SetLabelImage(QLabel *label, const QString &name);

signals:
    void SizeChanged();

private:
    struct TUser {
        QPointer<QWidget> Widget;
        QString Name;
    };
    void Show(const TUser &user) const;
    void Remember(QWidget *widget, const QString &name);

    const TImageCollection *FCollection;
    QStringList FNames;
    QSize FSize{18, 18};
    QList<TUser> FUsers;
};

} // namespace zvo
