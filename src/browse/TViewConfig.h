#pragma once

#include "browse/ViewerConfigRules.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace app {
struct ProgramState;
}

namespace browse {

// "Viewer Configuration": what the viewer grid shows and how. Fonts, colours, alignment and
// check boxes change the settings at once; the field pages are stored on closing, which
// rebuilds the grid through the callback given.
class TViewConfig : public QDialog {
    Q_OBJECT
public:
    TViewConfig(app::ProgramState &state, std::function<void()> rebuildGrid, QWidget *parent = nullptr);

    // Every way of closing ends here; a refusal keeps the dialog open.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeTitlePage();
    QWidget *makeLookPage();
    QWidget *makeShowPage();
    QWidget *makeWidthsPage();
    QWidget *makeOrderPage();
    QWidget *makeNamesPage();
    QTableWidget *makeFieldGrid(const char *name, const QString &second, bool secondEditable);
    void fillFromSettings();
    FieldPages readPages() const;
    FieldCells orderRows() const;
    void setOrderRows(const FieldCells &rows, int selected);
    void showColors();

    void TitleFontButtonClick();
    void Button1Click();
    void NewColorBUttonClick();
    void NewFontButtonClick();
    void FieldsToDisplayDblClick(int row, int column);
    void OrderUpClick();
    void OrderDownClick();
    void OrderDefaultsClick();
    void HelpButtonClick();
    bool FormCloseQuery();

    app::ProgramState &m_state;
    std::function<void()> m_rebuildGrid;
    ViewerConfigRules m_rules;

    QTabWidget *m_pages = nullptr;
    QCheckBox *m_showGridTitle = nullptr;
    QLineEdit *m_titleFont = nullptr;
    QFrame *m_titleShape = nullptr;
    QRadioButton *m_titleLeft = nullptr;
    QRadioButton *m_titleCenter = nullptr;
    QRadioButton *m_titleRight = nullptr;
    QCheckBox *m_columnLines = nullptr;
    QCheckBox *m_rowLines = nullptr;
    QCheckBox *m_rowIndicator = nullptr;
    QCheckBox *m_fieldEditing = nullptr;
    QFrame *m_cellColorShape = nullptr;
    QLineEdit *m_gridFont = nullptr;
    QTableWidget *m_fieldsToDisplay = nullptr;
    QTableWidget *m_fieldWidthGrid = nullptr;
    QTableWidget *m_fieldOrderGrid = nullptr;
    QTableWidget *m_fieldNameGrid = nullptr;
};

} // namespace browse
