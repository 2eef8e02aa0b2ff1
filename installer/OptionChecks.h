#pragma once
// The folder fields' buttons and the checks before a run, in the window: the checks
// themselves (TempDirCheck) are the ones the console makes too; here they answer with boxes.
#include <QString>

#include <optional>

namespace zvo {

class TDirectoryEdit;
class TfrmZVOV12Installer;

class TOptionChecks {
public:
    static const QString &TmpDirCreateError;
    static const QString &TmpDirEmptyError;
    static const QString &TmpDirDriveRootError;   // %1: the folder
    static const QString &TmpDirRootDirError;     // %1
    static const QString &TmpDirHomeError;        // %1
    static const QString &TmpDirProgramError;     // %1
    static const QString &TmpDirNotEmptyQuestion;
    static const QString NewFolderQuestion;   // %1: the folder
    static const QString NewFolderError;      // %1: the folder

    // The checks read the window's pages as they are when asked.
    explicit TOptionChecks(TfrmZVOV12Installer &Window) : w(Window) {}

    // What the buttons of the folder fields do, for the pages that own the fields.
    // The root, temporary and backup fields: Cancel keeps the field's text.
    static void SetDirectory(TDirectoryEdit &Field);
    // The catalog fields: Cancel empties the field.
    static void CatalogSelect(TDirectoryEdit &Field);
    // True when the run may be offered; fixes TmpDLDir only for a folder that passed.
    bool ValidateOptions();

private:
    TfrmZVOV12Installer &w;
};

// The folder picker on Initial, or on the nearest folder above it that exists; a chosen
// folder that does not exist yet is created after asking. The chosen folder with a trailing
// "\", or nothing for Cancel.
std::optional<QString> PickFolder(const QString &Caption, const QString &Initial);

} // namespace zvo
