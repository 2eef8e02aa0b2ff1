/*
 * Looks up the installer's own style definitions by name, without regard to case, and applies one,
 * or the platform's plain style, through Apply, which sets the application's style, palette and
 * style sheet in that order. The name of the style applied last is kept in ActiveName for
 * ActiveStyleName. Each sheet is read from the compiled resources, which are registered before
 * every read.
 */
#include "VisualStyles.h"

#include "StyleDefinitions.h"
#include "ThemeStyle.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

// The style sheets are compiled into this static library, which has to register them.
static void InitInstallerStyles()
{
    Q_INIT_RESOURCE(installer_styles);
}

namespace zvo {

namespace {

// The definition's own spelling of the style last applied; empty until a TrySetStyle call
// succeeds.
QString ActiveName;

const TStyleDefinition *DefinitionOf(const QString &name)
{
    for (const TStyleDefinition &definition : OwnStyleDefinitions())
        if (definition.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    return nullptr;
}

QString ReadSheet(const QString &resource)
{
    InitInstallerStyles();
    QFile file(resource);
    // A sheet that cannot be opened gives an empty string, so the style is applied with no sheet
    // rather than failing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void Apply(QStyle *style, const QPalette &palette, const QString &sheet)
{
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    qApp->setStyleSheet(sheet);
}

} // namespace

const QString TVisualStyles::PlatformStyleName = QStringLiteral("Windows");

QStringList TVisualStyles::StyleNames()
{
    QStringList names{PlatformStyleName};
    for (const TStyleDefinition &definition : OwnStyleDefinitions())
        names << definition.Name;
    // The platform's name is sorted in with the others, not kept first.
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool TVisualStyles::IsRegistered(const QString &name)
{
    return name.compare(PlatformStyleName, Qt::CaseInsensitive) == 0 || DefinitionOf(name);
}

bool TVisualStyles::TrySetStyle(const QString &name)
{
    // Own definitions are tried before the platform's name, so a call with "windows10" applies
    // that definition and stores its own spelling.
    if (const TStyleDefinition *definition = DefinitionOf(name)) {
        Apply(new TThemeStyle(*definition), PaletteOf(definition->Colours),
              ReadSheet(definition->SheetResource));
        ActiveName = definition->Name;
        return true;
    }
    if (name.compare(PlatformStyleName, Qt::CaseInsensitive) != 0)
        return false;
    QStyle *plain = QStyleFactory::create(PlatformStyleName);
    // When the platform cannot make the style, false is returned before anything is applied.
    if (!plain)
        return false;
    // The empty sheet clears the sheet of any own style applied before.
    Apply(plain, plain->standardPalette(), QString());
    ActiveName = PlatformStyleName;
    return true;
}

QString TVisualStyles::ActiveStyleName()
{
    return ActiveName;
}

QString TVisualStyles::StyleSheetOf(const QString &name)
{
    const TStyleDefinition *definition = DefinitionOf(name);
    return definition ? ReadSheet(definition->SheetResource) : QString();
}

} // namespace zvo
