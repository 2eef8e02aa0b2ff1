// Schemist, the family's database creator.
#include "FamilyFormats.h"
#include "QtDialogs.h"
#include "RootDirs.h"
#include "SchemistApp.h"

#include <QApplication>

// Family formats and the program's identity are set before QApplication is made, and the Qt
// dialogs after. Run's result becomes the exit code.
int main(int argc, char **argv)
{
    zvo::InitFamilyFormats();
    zvo::SetFamilyProgram(zvo::TFamilyProgram::DatabaseCreator);
    QApplication app(argc, argv);
    zvo::UseQtDialogs();
    zvo::TSchemistApp schemist;
    return schemist.Run();
}
