#pragma once
// A folder field with a browse button inside it at the right (the flx fields). What the
// button does belongs to whoever owns the field; the field only reports the click.
#include <QLineEdit>

class QAction;
class QLabel;

namespace zvo {

class TDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    // The field and its attached label (named Name + "Label1", with the field as buddy).
    TDirectoryEdit(const QString &Name, const QString &LabelCaption, QWidget *parent);

    QLabel *Label() const { return FLabel; }
    QAction *Button() const { return FButton; }
    // What a screen reader calls the field ("ATLAS2 catalog folder") and its button ("Browse
    // for the ATLAS2 catalog folder"); a field with a caption is named after it.
    void SetFolderName(const QString &name);

signals:
    void ButtonClick();

private:
    QLabel *FLabel;
    QAction *FButton;
};

// A hint as the controls show it: "\r" is a line break.
QString HintText(const QString &text);

} // namespace zvo
