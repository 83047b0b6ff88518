// The record editor's pages, the buttons below them and its menu.
#include "edit/TMyEdit.h"

#include "db/FieldTable.h"
#include "edit/EditorControls.h"
#include "platform/qt/Cp1252Validator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace edit {

namespace {

// Room for about this many average characters.
int widthFor(const QWidget *w, int characters)
{
    // The width comes from the widget's own font. For example, an average width of 7 pixels and 11
    // characters gives 7 × 11 + 16 = 93 pixels.
    return w->fontMetrics().averageCharWidth() * characters + 16;
}

} // namespace

QLabel *TMyEdit::addLabel(const QString &name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    return label;
}

// The table stores Windows-1252: a character it lacks is refused as it is typed or pasted.
QValidator *TMyEdit::textValidator()
{
    // The validator is made on first use as a child of the dialog, and every edit and combo box
    // shares this one.
    if (!m_textValidator)
        m_textValidator = new platform::Cp1252Validator(this);
    return m_textValidator;
}

QLineEdit *TMyEdit::addEdit(std::string_view name)
{
    const EditorControl *c = editorControl(name);
    auto *edit = new QLineEdit(this);
    // The object name is the control's name. moveOnEnter and editorControl look controls up by
    // this name, and applyBrowseOnly finds its buttons the same way.
    edit->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    // The edit cannot hold more characters than the table's field has room for.
    edit->setMaxLength(db::fieldInfo(c->field).size);
    edit->setValidator(textValidator());
    // Registering the control in m_controls is what lets textOf, setTextOf and focusControl reach
    // it.
    m_controls.emplace(std::string(name), edit);
    // The label is keyed by field number and named after the control. setFieldLabels fills in its
    // text on every show.
    m_fieldLabels[c->field] = addLabel(edit->objectName() + "Label");
    return edit;
}

QComboBox *TMyEdit::addCombo(std::string_view name)
{
    const EditorControl *c = editorControl(name);
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // lists grow only when a record is stored
    box->setCompleter(nullptr);                // typed text stays exactly as typed
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo box's width hint follows its field size but is capped at 20 characters, so a long
    // field does not stretch the page.
    box->setMinimumContentsLength(std::min(db::fieldInfo(c->field).size, 20));
    box->lineEdit()->setMaxLength(db::fieldInfo(c->field).size);
    box->setValidator(textValidator());
    m_controls.emplace(std::string(name), box);
    // The Star boxes get no label of their own, because the single m_starLabel names them all.
    if (!name.starts_with("Star"))
        m_fieldLabels[c->field] = addLabel(box->objectName() + "Label");
    return box;
}

QLineEdit *TMyEdit::addDateEdit(std::string_view name)
{
    // A date edit is a plain edit with a label. Its mask is set on each show by setDateMasks, and
    // 11 characters fit the ten-character masked date.
    QLineEdit *edit = addEdit(name);
    edit->setFixedWidth(widthFor(edit, 11));
    return edit;
}

QCheckBox *TMyEdit::addCheck(std::string_view name)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    // A check box gets no entry in m_fieldLabels. Its own text is set in setFieldLabels.
    m_controls.emplace(std::string(name), box);
    return box;
}

QPushButton *TMyEdit::addButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter belongs to the field chain
    return button;
}

void TMyEdit::buildPages()
{
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName("MyTabbedNoteBook");
    // at throws if the control's label was never made, so each label call must come after the add
    // call for the same control.
    auto label = [this](std::string_view control) { return m_fieldLabels.at(editorControl(control)->field); };
    auto fixed = [](QWidget *w, int characters) {
        w->setFixedWidth(widthFor(w, characters));
        return w;
    };
    // A title label shows plain text, so a title is never read as markup. It joins m_titleLabels,
    // which SetTitleLabels updates.
    auto titleLabel = [this](const char *name) {
        QLabel *l = addLabel(name);
        l->setTextFormat(Qt::PlainText);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_titleLabels.push_back(l);
        return l;
    };

    // Page 0: particulars.
    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(addEdit("Title"), 0, 1, 1, 2);
    g0->addWidget(label("Title"), 0, 0);
    m_starLabel = addLabel("StarLabel");
    g0->addWidget(m_starLabel, 1, 0);
    // The Star boxes fill two columns from row 1. Box i goes to row 1 + i / 2 and column 1 + i %
    // 2, so box 0 sits at (1,1), box 1 at (1,2) and box 2 at (2,1).
    for (int i = 0; i < db::StarBoxCount; ++i)
        g0->addWidget(addCombo("Star" + std::to_string(i + 1)), 1 + i / 2, 1 + i % 2);
    // The year edit starts at row 4, below the Star rows, and is only five characters wide.
    g0->addWidget(fixed(addEdit("YearReleased"), 5), 4, 1, Qt::AlignLeft);
    g0->addWidget(label("YearReleased"), 4, 0);
    // Producer, Director, Writer and Released By take rows 5 to 8. The row after them stretches.
    int row = 5;
    for (std::string_view name : {"Producer", "Director", "Writer", "ReleasedBy"}) {
        g0->addWidget(addCombo(name), row, 1);
        g0->addWidget(label(name), row++, 0);
    }
    g0->setColumnStretch(1, 1);
    g0->setColumnStretch(2, 1);
    g0->setRowStretch(row, 1);
    m_notebook->addTab(page0, "Par&ticulars");

    // Page 1: attributes.
    auto *page1 = new QWidget;
    auto *g1 = new QGridLayout(page1);
    const std::string_view attributes[] = {"Category", "Rating",  "PersRating", "Format",     "LaserFormat",
                                           "Content",  "Picture", "Sound",      "RecordSpeed"};
    for (int i = 0; i < 9; ++i) {
        // The first five attributes fill rows 0 to 4 in columns 0 and 1, and the last four fill
        // rows 0 to 3 in columns 2 and 3. For example, Picture (i = 6) gets row 1, with its label
        // in column 2 and its box in column 3.
        const int r = i < 5 ? i : i - 5;
        const int col = i < 5 ? 0 : 2;
        g1->addWidget(addCombo(attributes[i]), r, col + 1);
        g1->addWidget(label(attributes[i]), r, col);
    }
    // Key Words and Description run under both columns, across columns 1 to 3.
    g1->addWidget(addEdit("KeyWords"), 5, 1, 1, 3);
    g1->addWidget(label("KeyWords"), 5, 0);
    g1->addWidget(addEdit("Description"), 6, 1, 1, 3);
    g1->addWidget(label("Description"), 6, 0);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    g1->setRowStretch(7, 1);
    // The record's title sits at the foot of the page, below the stretching row 7.
    g1->addWidget(titleLabel("WarrantyItem"), 8, 0, 1, 4);
    m_notebook->addTab(page1, "&Attributes");

    // Page 2: library.
    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(fixed(addEdit("MediaNumber"), 11), 0, 1, Qt::AlignLeft);
    g2->addWidget(label("MediaNumber"), 0, 0);
    g2->addWidget(fixed(addEdit("PlayTime"), 5), 0, 3, Qt::AlignLeft);
    g2->addWidget(label("PlayTime"), 0, 2);
    g2->addWidget(fixed(addEdit("CounterStart"), 9), 1, 1, Qt::AlignLeft);
    g2->addWidget(label("CounterStart"), 1, 0);
    g2->addWidget(fixed(addEdit("CounterStop"), 9), 1, 3, Qt::AlignLeft);
    g2->addWidget(label("CounterStop"), 1, 2);
    m_viewed = addCheck("Viewed");
    g2->addWidget(m_viewed, 2, 1);
    m_checkOut = addCheck("CheckOut");
    g2->addWidget(m_checkOut, 3, 1);
    // The check date is kept in m_checkDate for the date masks, CheckOutClick, the Blank Date
    // button and the cursor rule on focus.
    m_checkDate = addDateEdit("CheckDate");
    auto *checkDateRow = new QHBoxLayout;
    checkDateRow->addWidget(m_checkDate);
    QPushButton *blankCheckOut = addButton("BlankCheckOut", "Blan&k Date");
    checkDateRow->addWidget(blankCheckOut);
    checkDateRow->addStretch();
    g2->addLayout(checkDateRow, 4, 1, 1, 3);
    g2->addWidget(label("CheckDate"), 4, 0);
    g2->addWidget(addCombo("CheckName"), 5, 1, 1, 2);
    g2->addWidget(label("CheckName"), 5, 0);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);
    g2->setRowStretch(6, 1);
    g2->addWidget(titleLabel("LibraryItem"), 7, 0, 1, 4);
    m_notebook->addTab(page2, "Li&brary");

    // Page 3: other.
    auto *page3 = new QWidget;
    auto *g3 = new QGridLayout(page3);
    g3->addWidget(fixed(addEdit("ListPrice"), 13), 0, 1, Qt::AlignLeft);
    g3->addWidget(label("ListPrice"), 0, 0);
    g3->addWidget(fixed(addEdit("PurchPrice"), 13), 1, 1, Qt::AlignLeft);
    g3->addWidget(label("PurchPrice"), 1, 0);
    m_purchDate = addDateEdit("PurchDate");
    auto *purchDateRow = new QHBoxLayout;
    purchDateRow->addWidget(m_purchDate);
    QPushButton *blankPurchDate = addButton("BlankPurchDate", "Blan&k Date");
    purchDateRow->addWidget(blankPurchDate);
    purchDateRow->addStretch();
    g3->addLayout(purchDateRow, 2, 1);
    g3->addWidget(label("PurchDate"), 2, 0);
    g3->addWidget(addCombo("WherePurch"), 3, 1);
    g3->addWidget(label("WherePurch"), 3, 0);
    row = 4;
    // The order matters: the three Select buttons are connected by position at the end of this
    // method.
    const std::pair<std::string_view, const char *> selectable[] = {
        {"OscarAward", "SelectOscarAward"}, {"OscarNom", "SelectOscarNom"}, {"Misc", "SelectMisc"}};
    std::vector<QPushButton *> selectButtons;
    for (const auto &[field, button] : selectable) {
        g3->addWidget(addEdit(field), row, 1);
        g3->addWidget(label(field), row, 0);
        selectButtons.push_back(addButton(button, "Select"));
        g3->addWidget(selectButtons.back(), row++, 2);
    }
    for (std::string_view name : {"UserDef1", "UserDef2"}) {
        g3->addWidget(addEdit(name), row, 1);
        g3->addWidget(label(name), row++, 0);
    }
    g3->setColumnStretch(1, 1);
    g3->setRowStretch(row, 1);
    // The title label goes one row below the stretching row, spanning the three columns.
    g3->addWidget(titleLabel("WorthItem"), row + 1, 0, 1, 3);
    m_notebook->addTab(page3, "&Other");

    // The buttons below the notebook.
    struct Button {
        const char *name;
        const char *caption;
        void (TMyEdit::*command)();
    };
    // Each button calls its TMyEdit member through the pointer in this table, with no argument.
    const Button commands[] = {
        {"UpdateExitButton", "&Update && Exit", &TMyEdit::DoUpdateAndExit},
        {"UpdateButton", "Up&date", &TMyEdit::DoAnUpdate},
        {"ClearButton", "C&lear", &TMyEdit::DoClear},
        {"CancelButton", "E&xit", &TMyEdit::DoExit},
        {"PrevButton", "&Previous", &TMyEdit::DoPreviousRecord},
        {"NextButton", "&Next", &TMyEdit::DoNextRecord},
    };
    auto *buttons = new QHBoxLayout;
    for (const Button &b : commands) {
        QPushButton *button = addButton(b.name, b.caption);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.command);
    }

    // This sets the dialog's layout. buildMenu reaches it through layout(), so buildPages must run
    // first.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notebook);
    layout->addLayout(buttons);

    // Clearing a masked edit leaves only the mask's separators, and dateForStorage stores that as
    // empty text.
    connect(blankCheckOut, &QPushButton::clicked, this, [this] { m_checkDate->clear(); });
    connect(blankPurchDate, &QPushButton::clicked, this, [this] { m_purchDate->clear(); });
    // clicked is sent only by the user, not by setChecked, so loading or clearing a record does
    // not set off CheckOutClick.
    connect(m_checkOut, &QCheckBox::clicked, this, &TMyEdit::CheckOutClick);
    connect(selectButtons[0], &QPushButton::clicked, this, [this] { selectInto(PickerPurpose::Awards); });
    connect(selectButtons[1], &QPushButton::clicked, this,
            [this] { selectInto(PickerPurpose::Nominations); });
    connect(selectButtons[2], &QPushButton::clicked, this,
            [this] { selectInto(PickerPurpose::Miscellaneous); });
}

void TMyEdit::buildMenu()
{
    struct Item {
        const char *name; // empty for a separator
        const char *caption;
        QKeySequence keys;
        std::function<void()> command;
    };
    // An item with an empty name becomes a separator. Every other item is an action named, given
    // keys and connected to its command.
    auto addItems = [this](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &item : items) {
            if (!*item.name) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(item.caption);
            a->setObjectName(item.name);
            a->setShortcut(item.keys);
            connect(a, &QAction::triggered, this, item.command);
        }
    };
    auto *bar = new QMenuBar(this);
    bar->setObjectName("MainMenu");

    QMenu *file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    addItems(file,
             {
                 {"MenuNew", "N&ew Record", QKeySequence("Ctrl+E"), [this] { DoNewRecord(); }},
                 {"MenuClear", "&Clear Record", QKeySequence("Ctrl+L"), [this] { DoClear(); }},
                 {"MenuUpdate", "Up&date Record", QKeySequence("Ctrl+R"), [this] { DoAnUpdate(); }},
                 {"MenuUpdateExit", "&Update && Exit", QKeySequence("Ctrl+U"), [this] { DoUpdateAndExit(); }},
                 {"", "", {}, {}},
                 {"MenuPrevious", "&Previous Record", QKeySequence("Ctrl+P"), [this] { DoPreviousRecord(); }},
                 {"MenuNext", "&Next Record", QKeySequence("Ctrl+N"), [this] { DoNextRecord(); }},
                 {"", "", {}, {}},
                 {"MenuExit", "E&xit", QKeySequence(), [this] { DoExit(); }},
             });

    QMenu *edit = bar->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    addItems(edit, {
                       {"MenuCut", "Cu&t", QKeySequence("Ctrl+X"), [this] { editCommand(Cut); }},
                       {"MenuCopy", "&Copy", QKeySequence("Ctrl+C"), [this] { editCommand(Copy); }},
                       {"MenuPaste", "&Paste", QKeySequence("Ctrl+V"), [this] { editCommand(Paste); }},
                       {"MenuDelete", "&Delete", QKeySequence("Ctrl+D"), [this] { editCommand(Delete); }},
                   });

    // Help is an action placed directly on the bar, with no menu of its own.
    QAction *help = bar->addAction("&Help");
    help->setObjectName("MenuHelp");
    help->setShortcut(QKeySequence("Ctrl+H"));
    connect(help, &QAction::triggered, this, &TMyEdit::MenuHelpClick);

    // The bar sits above the notebook in the dialog's layout.
    layout()->setMenuBar(bar);
}

void TMyEdit::applyBrowseOnly()
{
    // This runs after the menu is built and again on each show, so a change to browse-only mode
    // takes effect the next time the editor opens. Exit, Previous, Next and Help are never turned
    // off here.
    const bool enabled = !m_state.browseOnly;
    for (const char *name : {"MenuNew", "MenuClear", "MenuUpdate", "MenuUpdateExit", "MenuCut", "MenuCopy",
                             "MenuPaste", "MenuDelete"})
        findChild<QAction *>(name)->setEnabled(enabled);
    for (const char *name : {"UpdateExitButton", "UpdateButton", "ClearButton"})
        findChild<QPushButton *>(name)->setEnabled(enabled);
}

} // namespace edit
