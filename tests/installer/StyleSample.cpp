/*
 * Builds a fixed sample window with a header, two side-by-side group boxes, a log memo, the bottom
 * bar and a status label, stacked top to bottom. The constructor places the parts in that order,
 * and a private helper builds each part with its widgets parented to this window. BottomBar keeps
 * its combo box in FStyleList, fills it through TAppearance::FillStyleList and is the only place
 * that sets it, so StyleList() is non-null once construction ends. Icons are set only when
 * dmImagesIcons exists, so the sample also builds without the images module.
 */
#include "StyleSample.h"

#include "Appearance.h"
#include "ImagesIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zvo::test {

namespace {

// Makes a named check box in the given state; the parent owns it, so callers never delete it.
QCheckBox *Check(const QString &name, const QString &text, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

} // namespace

TfrmStyleSample::TfrmStyleSample()
{
    setObjectName("frmStyleSample");
    setWindowTitle(" ZVO Software Installer   v12.0.0.0");
    QFont font("Segoe UI", 9);
    setFont(font);
    resize(720, 560);
    // Zero margins and spacing let the header and bottom bar reach the window's edges; the inner
    // rows add their own margins.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header());
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(10, 10, 10, 6);
    middle->setSpacing(10);
    // Equal stretch factors split the middle row's width evenly between the two groups, and the
    // stretch of 1 on the row itself at the next addLayout gives it all spare height.
    middle->addWidget(Catalogs(), 1);
    middle->addWidget(Components(), 1);
    layout->addLayout(middle, 1);
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName("memConfirm");
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono("Consolas", 10);
    mono.setStyleHint(QFont::Monospace);
    memo->setFont(mono);
    QString log;
    // Fills the memo with twelve sample lines. For i = 3 the time field is padded to "03", the
    // file is "SarvelCoreFiles_3.zip" and 3 * 3.5 is shown with three decimals as "10.500"; the
    // last line, i = 11, shows "38.500".
    for (int i = 0; i < 12; ++i)
        log += QString("12:00:%1   Downloading SarvelCoreFiles_%2.zip ... %3 MB of 42.000 MB done")
                   .arg(i, 2, 10, QChar('0')).arg(i).arg(i * 3.5, 0, 'f', 3) + '\n';
    memo->setPlainText(log);
    // A fixed height keeps the memo from competing with the middle row for stretch.
    memo->setFixedHeight(110);
    auto *memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(10, 0, 10, 8);
    memoRow->addWidget(memo);
    layout->addLayout(memoRow);
    layout->addWidget(BottomBar());
    auto *stats = new QLabel("Space required: 1,234.567 MB      Free on C: 98,765.432 MB", this);
    stats->setObjectName("pnlStats");
    QFont statsFont("Segoe UI", 11);
    stats->setFont(statsFont);
    stats->setFixedHeight(30);
    layout->addWidget(stats);
}

QWidget *TfrmStyleSample::Header()
{
    auto *header = new QWidget(this);
    header->setObjectName("pnlHeader");
    header->setFixedHeight(80);
    // A plain QWidget paints a style sheet background only with this attribute, so without it the
    // gradient would not show.
    header->setAttribute(Qt::WA_StyledBackground);
    // The header keeps its own colours under every style.
    header->setStyleSheet("#pnlHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                          " stop:0 #000000, stop:1 #000080); }"
                          " QLabel { color: white; background: transparent; }");
    auto *title = new QLabel("ZVO Software Installer", header);
    title->setObjectName("lblHeader");
    title->setFont(QFont("Segoe UI Black", 22, QFont::Bold));
    auto *subtitle = new QLabel("Version 12 of the ZVO family of photometry programs", header);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    return header;
}

QWidget *TfrmStyleSample::Catalogs()
{
    // A checkable group box disables its child widgets when unticked, which is the state styles
    // must also draw.
    auto *group = new QGroupBox(" Catalogs ", this);
    group->setObjectName("gbxCatalogs");
    group->setCheckable(true);
    group->setChecked(true);
    auto *grid = new QGridLayout(group);
    const struct {
        const char *name, *text, *folder;
        bool checked;
    } rows[] = {{"RIZOV3", "RIZOV3", "C:\\RIZOV3\\", true},
                {"ATLAS", "ATLAS2", "C:\\ZVOATLAS2\\", true},
                {"APASS", "APASS", "C:\\APASS\\", false},
                {"UCAC4", "UCAC4", "C:\\UCAC4\\", false}};
    // Each row puts the check box in column 0, the folder field in column 1 and the browse button
    // in column 2. Names are the prefix plus the name field, so {"ATLAS", "ATLAS2", ...} gives
    // ckbxATLAS, flxATLAS and btnATLAS, while the box shows "ATLAS2".
    int row = 0;
    for (const auto &r : rows) {
        grid->addWidget(Check(QString("ckbx") + r.name, r.text, r.checked, group), row, 0);
        auto *field = new QLineEdit(r.folder, group);
        field->setObjectName(QString("flx") + r.name);
        field->setToolTip("Directory for the catalog");
        grid->addWidget(field, row, 1);
        auto *browse = new QToolButton(group);
        browse->setObjectName(QString("btn") + r.name);
        // Skipped when the images module was not created, leaving the button without an icon.
        if (dmImagesIcons)
            dmImagesIcons->imgVList().SetButtonImage(browse, "Open Folder_48px");
        grid->addWidget(browse, row, 2);
        ++row;
    }
    // After the four rows row is 4: the disabled save box takes row 4 across two columns, README!
    // goes to row 5, and the stretch on row 6 keeps everything packed at the top.
    auto *save = Check("ckbxSaveATLAS", "SAVE ZIP files", false, group);
    save->setEnabled(false);
    grid->addWidget(save, row++, 0, 1, 2);
    auto *readme = new QPushButton("README!", group);
    readme->setObjectName("btnCatalogsInfo");
    QFont bold = readme->font();
    bold.setBold(true);
    readme->setFont(bold);
    readme->setToolTip("Show information on downloading V10 ISO and ZVO star catalogs");
    grid->addWidget(readme, row, 0);
    grid->setRowStretch(row + 1, 1);
    return group;
}

QWidget *TfrmStyleSample::Components()
{
    auto *group = new QGroupBox("  Programs ", this);
    group->setObjectName("gbxPrograms");
    group->setCheckable(true);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(Check("ckbxPgmSarvel", " V12 ZVO Sarvel/Kelmor", true, group));
    auto *fendral = Check("ckbxPgmFendral", " V12 ZVO Fendral", false, group);
    fendral->setEnabled(false);
    layout->addWidget(fendral);
    auto *tree = new QTreeWidget(group);
    tree->setObjectName("cktvComponents");
    tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(tree, {"ZVO Sarvel"});
    // With auto tristate the root's mark comes from its children; two checked and two unchecked
    // children make it partly checked, a state for the styles to draw.
    root->setFlags(root->flags() | Qt::ItemIsAutoTristate | Qt::ItemIsUserCheckable);
    const struct {
        const char *text;
        Qt::CheckState state;
    } children[] = {{"Core files", Qt::Checked},
                    {"Examples", Qt::Unchecked},
                    {"Databases", Qt::Checked},
                    {"Documentation", Qt::Unchecked}};
    for (const auto &c : children) {
        auto *item = new QTreeWidgetItem(root, {c.text});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, c.state);
    }
    // A second top-level item with no children, so the tree shows a plain checked node beside the
    // tristate one.
    auto *other = new QTreeWidgetItem(tree, {"Utilities"});
    other->setFlags(other->flags() | Qt::ItemIsUserCheckable);
    other->setCheckState(0, Qt::Checked);
    tree->expandAll();
    // Child 2 is "Databases"; making it current shows the styles' selection colours.
    tree->setCurrentItem(root->child(2));
    layout->addWidget(tree);
    return group;
}

QWidget *TfrmStyleSample::BottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName("pnlBottom");
    bar->setFixedHeight(37);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 4, 10, 4);
    auto *label = new QLabel("Style", bar);
    // Stored so that StyleList() can hand out the combo box after construction.
    FStyleList = new QComboBox(bar);
    FStyleList->setObjectName("cmbxVclStyles");
    TAppearance::FillStyleList(*FStyleList);
    FStyleList->setMinimumWidth(130);
    auto *cancel = new QPushButton("Cancel", bar);
    cancel->setObjectName("btnCancel");
    if (dmImagesIcons)
        dmImagesIcons->imgVList().SetButtonImage(cancel, "Cancel_48px");
    auto *previous = new QPushButton("< Prev", bar);
    previous->setObjectName("btnPrevious");
    // Prev starts disabled and Next is the default button, so Enter presses Next; both show how
    // styles draw these states.
    previous->setEnabled(false);
    auto *next = new QPushButton("Next >", bar);
    next->setObjectName("btnNext");
    next->setDefault(true);
    layout->addWidget(label);
    layout->addWidget(FStyleList);
    // The stretch pushes the three buttons to the right end of the bar.
    layout->addStretch(1);
    layout->addWidget(cancel);
    layout->addWidget(previous);
    layout->addWidget(next);
    return bar;
}

} // namespace zvo::test
