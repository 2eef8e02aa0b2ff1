#pragma once
// The shared image module: every icon of the family's programs, drawn once for 48 pixels,
// and the one image list that buttons of all windows take their images from by name. The
// program entry creates the single instance before any window.
#include "ImageList.h"

#include <QObject>

namespace zvo {

class TdmImagesIcons : public QObject {
    Q_OBJECT
public:
    // Loads the icons and makes itself dmImagesIcons for its lifetime.
    explicit TdmImagesIcons(QObject *parent = nullptr);
    ~TdmImagesIcons() override;
    TdmImagesIcons(const TdmImagesIcons &) = delete;
    TdmImagesIcons &operator=(const TdmImagesIcons &) = delete;

    const TImageCollection &imgColl() const { return FimgColl; }
    // An entry for every icon of the collection, 18 x 18 pixels at start.
    TVirtualImageList &imgVList() { return *FimgVList; }

private:
    TImageCollection FimgColl;
    TVirtualImageList *FimgVList;
};

// The program's instance, or nullptr before it is created and after it is gone.
extern TdmImagesIcons *dmImagesIcons;

} // namespace zvo
