#include "ImagesIcons.h"

#include <QtGlobal>

// The icons are compiled into this static library; a static library has to ask for its
// resources to be registered.
static void InitFamilyIcons()
{
    Q_INIT_RESOURCE(family_icons);
}

namespace zvo {

TdmImagesIcons *dmImagesIcons = nullptr;

TdmImagesIcons::TdmImagesIcons(QObject *parent)
    : QObject(parent), FimgVList(new TVirtualImageList(&FimgColl, this))
{
    setObjectName(QStringLiteral("dmImagesIcons"));
    InitFamilyIcons();
    FimgColl.LoadFolder(QStringLiteral(":/zvo/icons"));
    FimgVList->setObjectName(QStringLiteral("imgVList"));
    for (const QString &name : FimgColl.Names())
        FimgVList->Add(name);
    dmImagesIcons = this;
}

TdmImagesIcons::~TdmImagesIcons()
{
    if (dmImagesIcons == this)
        dmImagesIcons = nullptr;
}

} // namespace zvo
