#include "edit/TMyEdit.h"

#include "db/DatabaseError.h"
#include "db/FieldTable.h"
#include "edit/EditorControls.h"
#include "edit/RecordValidation.h"
#include "edit/TMyEditBox.h"
#include "edit/TMyOscarAward.h"
#include "platform/ErrorReport.h"
#include "platform/Text.h"
#include "settings/ui/WindowAppearance.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace edit {

namespace {

using platform::fromQString;
using platform::toQString;

enum EditCommand { Cut, Copy, Paste, Delete };

constexpr int RememberedDateLength = 10;
constexpr int RememberedNameLength = 30;

// Leaving these refreshes the title shown at the foot of the pages.
constexpr std::string_view TitleSources[] = {"Title",       "YearReleased", "KeyWords",
                                             "Description", "OscarAward",   "OscarNom",
                                             "Misc",        "UserDef1",     "UserDef2"};

bool isTitleSource(std::string_view name)
{
    for (std::string_view s : TitleSources)
        if (s == name)
            return true;
    return false;
}

// A date edit's text as the mask holds it: literals kept, empty positions as blanks.
QString maskedText(const QLineEdit *edit)
{
    QString text = edit->displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

void fillCombo(QComboBox *box, const std::vector<std::string> &values)
{
    // Refilling must not disturb what the user typed.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string &v : values)
        box->addItem(toQString(v));
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Room for about this many average characters.
int widthFor(const QWidget *w, int characters)
{
    return w->fontMetrics().averageCharWidth() * characters + 16;
}

} // namespace

TMyEdit::TMyEdit(app::ProgramState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName("TMyEdit");
    setWindowTitle("Edit");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    buildPages();
    buildMenu();
    applyBrowseOnly();

    // Every control's keys pass through the window first, for the Enter chain.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    m_lists.editor().setChangeListener([this](db::PickListId id) { fillEditorBoxes(id); });
    LoadAllList();
}

// ---- construction ------------------------------------------------------------------------

QLabel *TMyEdit::addLabel(const QString &name)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    return label;
}

QLineEdit *TMyEdit::addEdit(std::string_view name)
{
    const EditorControl *c = editorControl(name);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    edit->setMaxLength(db::fieldInfo(c->field).size);
    m_controls.emplace(std::string(name), edit);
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
    box->setMinimumContentsLength(std::min(db::fieldInfo(c->field).size, 20));
    box->lineEdit()->setMaxLength(db::fieldInfo(c->field).size);
    m_controls.emplace(std::string(name), box);
    if (!name.starts_with("Star"))
        m_fieldLabels[c->field] = addLabel(box->objectName() + "Label");
    return box;
}

QLineEdit *TMyEdit::addDateEdit(std::string_view name)
{
    QLineEdit *edit = addEdit(name);
    edit->setFixedWidth(widthFor(edit, 11));
    return edit;
}

QCheckBox *TMyEdit::addCheck(std::string_view name)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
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
    auto label = [this](std::string_view control) { return m_fieldLabels.at(editorControl(control)->field); };
    auto fixed = [](QWidget *w, int characters) {
        w->setFixedWidth(widthFor(w, characters));
        return w;
    };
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
    for (int i = 0; i < db::StarBoxCount; ++i)
        g0->addWidget(addCombo("Star" + std::to_string(i + 1)), 1 + i / 2, 1 + i % 2);
    g0->addWidget(fixed(addEdit("YearReleased"), 5), 4, 1, Qt::AlignLeft);
    g0->addWidget(label("YearReleased"), 4, 0);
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
        const int r = i < 5 ? i : i - 5;
        const int col = i < 5 ? 0 : 2;
        g1->addWidget(addCombo(attributes[i]), r, col + 1);
        g1->addWidget(label(attributes[i]), r, col);
    }
    g1->addWidget(addEdit("KeyWords"), 5, 1, 1, 3);
    g1->addWidget(label("KeyWords"), 5, 0);
    g1->addWidget(addEdit("Description"), 6, 1, 1, 3);
    g1->addWidget(label("Description"), 6, 0);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
    g1->setRowStretch(7, 1);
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
    g3->addWidget(titleLabel("WorthItem"), row + 1, 0, 1, 3);
    m_notebook->addTab(page3, "&Other");

    // The buttons below the notebook.
    auto *buttons = new QHBoxLayout;
    QPushButton *updateExit = addButton("UpdateExitButton", "&Update && Exit");
    QPushButton *update = addButton("UpdateButton", "Up&date");
    QPushButton *clear = addButton("ClearButton", "C&lear");
    QPushButton *cancel = addButton("CancelButton", "E&xit");
    QPushButton *prev = addButton("PrevButton", "&Previous");
    QPushButton *next = addButton("NextButton", "&Next");
    for (QPushButton *b : {updateExit, update, clear, cancel, prev, next})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notebook);
    layout->addLayout(buttons);

    connect(updateExit, &QPushButton::clicked, this, &TMyEdit::DoUpdateAndExit);
    connect(update, &QPushButton::clicked, this, &TMyEdit::DoAnUpdate);
    connect(clear, &QPushButton::clicked, this, &TMyEdit::DoClear);
    connect(cancel, &QPushButton::clicked, this, &TMyEdit::DoExit);
    connect(prev, &QPushButton::clicked, this, &TMyEdit::DoPreviousRecord);
    connect(next, &QPushButton::clicked, this, &TMyEdit::DoNextRecord);
    connect(blankCheckOut, &QPushButton::clicked, this, [this] { m_checkDate->clear(); });
    connect(blankPurchDate, &QPushButton::clicked, this, [this] { m_purchDate->clear(); });
    connect(m_checkOut, &QCheckBox::clicked, this, &TMyEdit::CheckOutClick);
    connect(selectButtons[0], &QPushButton::clicked, this, [this] { selectInto(PickerPurpose::Awards); });
    connect(selectButtons[1], &QPushButton::clicked, this,
            [this] { selectInto(PickerPurpose::Nominations); });
    connect(selectButtons[2], &QPushButton::clicked, this,
            [this] { selectInto(PickerPurpose::Miscellaneous); });
}

void TMyEdit::buildMenu()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName("MainMenu");
    auto action = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys,
                         auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    action(file, "MenuNew", "N&ew Record", QKeySequence("Ctrl+E"), &TMyEdit::DoNewRecord);
    action(file, "MenuClear", "&Clear Record", QKeySequence("Ctrl+L"), &TMyEdit::DoClear);
    action(file, "MenuUpdate", "Up&date Record", QKeySequence("Ctrl+R"), &TMyEdit::DoAnUpdate);
    action(file, "MenuUpdateExit", "&Update && Exit", QKeySequence("Ctrl+U"), &TMyEdit::DoUpdateAndExit);
    file->addSeparator();
    action(file, "MenuPrevious", "&Previous Record", QKeySequence("Ctrl+P"), &TMyEdit::DoPreviousRecord);
    action(file, "MenuNext", "&Next Record", QKeySequence("Ctrl+N"), &TMyEdit::DoNextRecord);
    file->addSeparator();
    action(file, "MenuExit", "E&xit", QKeySequence(), &TMyEdit::DoExit);

    QMenu *edit = bar->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    action(edit, "MenuCut", "Cu&t", QKeySequence("Ctrl+X"), [this] { editCommand(Cut); });
    action(edit, "MenuCopy", "&Copy", QKeySequence("Ctrl+C"), [this] { editCommand(Copy); });
    action(edit, "MenuPaste", "&Paste", QKeySequence("Ctrl+V"), [this] { editCommand(Paste); });
    action(edit, "MenuDelete", "&Delete", QKeySequence("Ctrl+D"), [this] { editCommand(Delete); });

    QAction *help = bar->addAction("&Help");
    help->setObjectName("MenuHelp");
    help->setShortcut(QKeySequence("Ctrl+H"));
    connect(help, &QAction::triggered, this, &TMyEdit::MenuHelpClick);

    layout()->setMenuBar(bar);
}

void TMyEdit::applyBrowseOnly()
{
    const bool enabled = !m_state.browseOnly;
    for (const char *name : {"MenuNew", "MenuClear", "MenuUpdate", "MenuUpdateExit", "MenuCut", "MenuCopy",
                             "MenuPaste", "MenuDelete"})
        findChild<QAction *>(name)->setEnabled(enabled);
    for (const char *name : {"UpdateExitButton", "UpdateButton", "ClearButton"})
        findChild<QPushButton *>(name)->setEnabled(enabled);
}

// ---- showing -----------------------------------------------------------------------------

int TMyEdit::execute()
{
    return exec();
}

int TMyEdit::execute(app::EditorMode mode)
{
    m_state.editorMode = mode;
    return exec();
}

void TMyEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The program-wide show routine (interface fonts, window-size factor, centring on the
// screen, the editor's colour scheme) is called here and nowhere else.
void TMyEdit::applyWindowAppearance()
{
    // The record's title at the foot of three pages is the heading.
    appearance::showWindow(*this, m_state, settings::EditGroup, {"LibraryItem", "WorthItem", "WarrantyItem"});
}

void TMyEdit::FormShow()
{
    applyWindowAppearance();
    if (y() > 10)
        move(x(), y() - 10);
    setFieldLabels();
    applyBrowseOnly();
    setDateMasks();
    m_notebook->setCurrentIndex(0);
    if (m_state.editorMode == app::EditorMode::Add)
        DoClear();
    else
        LoadInData();
    SetTitleLabels();
    SaveValues();
    focusControl("Title");
}

std::string TMyEdit::displayName(int field) const
{
    const std::string &name = m_state.settings.fields[size_t(field - 1)].displayName;
    return name.empty() ? std::string(db::fieldInfo(field).displayName) : name;
}

void TMyEdit::setFieldLabels()
{
    for (const auto &[field, label] : m_fieldLabels)
        label->setText(toQString(displayName(field)));
    m_starLabel->setText(toQString(displayName(editorControl("Star1")->field)));
    m_viewed->setText(toQString(displayName(editorControl("Viewed")->field)));
    m_checkOut->setText(toQString(displayName(editorControl("CheckOut")->field)));
}

void TMyEdit::setDateMasks()
{
    // Two digits, separator, two digits, separator, four digits; the separator is literal.
    const QString sep = QStringLiteral("\\") + QLatin1Char(m_state.table.textFormat().date.separator);
    const QString mask = "99" + sep + "99" + sep + "9999;_";
    for (QLineEdit *edit : {m_checkDate, m_purchDate})
        if (edit->inputMask() != mask)
            edit->setInputMask(mask);
}

void TMyEdit::SetTitleLabels()
{
    const QString text = toQString(displayName(1) + ": ") + textOf(*editorControl("Title"));
    for (QLabel *label : m_titleLabels)
        label->setText(text);
}

// ---- fields ------------------------------------------------------------------------------

QString TMyEdit::textOf(const EditorControl &c) const
{
    QWidget *w = m_controls.find(c.name)->second;
    switch (c.kind) {
    case ControlKind::Edit:
        return static_cast<QLineEdit *>(w)->text();
    case ControlKind::Combo:
        return static_cast<QComboBox *>(w)->currentText();
    case ControlKind::Date:
        return maskedText(static_cast<QLineEdit *>(w));
    case ControlKind::Check:
        return static_cast<QCheckBox *>(w)->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    return {};
}

void TMyEdit::setTextOf(const EditorControl &c, const QString &text)
{
    QWidget *w = m_controls.find(c.name)->second;
    switch (c.kind) {
    case ControlKind::Edit:
    case ControlKind::Date:
        static_cast<QLineEdit *>(w)->setText(text);
        static_cast<QLineEdit *>(w)->setCursorPosition(0); // long values show their start
        break;
    case ControlKind::Combo:
        static_cast<QComboBox *>(w)->setEditText(text.left(db::fieldInfo(c.field).size));
        break;
    case ControlKind::Check:
        static_cast<QCheckBox *>(w)->setChecked(text == QLatin1String("Yes"));
        break;
    }
}

std::string TMyEdit::controlText(std::string_view name) const
{
    return fromQString(textOf(*editorControl(name)));
}

std::vector<QString> TMyEdit::currentValues() const
{
    std::vector<QString> values;
    for (const EditorControl &c : editorControls())
        values.push_back(textOf(c).left(db::fieldInfo(c.field).size));
    return values;
}

void TMyEdit::LoadInData()
{
    db::Table &table = m_state.table;
    const bool hasRecord = table.isOpen() && table.recNo() != 0;
    const db::TextFormat &format = table.textFormat();
    for (const EditorControl &c : editorControls()) {
        std::string text;
        if (hasRecord) {
            const db::FieldInfo &f = db::fieldInfo(c.field);
            const db::Record record = table.current();
            const int column = record.index(f.columnName);
            if (c.kind == ControlKind::Date)
                text = RecordValidation::maskText(record.date(column), format.date);
            else if (f.kind == db::StorageKind::Float && !record.isEmpty(column))
                text = db::formatNumber(record.number(column)); // prices are typed with a full stop
            else
                text = record.text(column);
        }
        setTextOf(c, toQString(text));
    }
    m_rememberedCheckDate = maskedText(m_checkDate).left(RememberedDateLength);
    m_rememberedCheckName = textOf(*editorControl("CheckName")).left(RememberedNameLength);
}

void TMyEdit::SaveValues()
{
    m_snapshot = currentValues();
}

bool TMyEdit::ValuesChanged() const
{
    return currentValues() != m_snapshot;
}

void TMyEdit::DoClear()
{
    for (const EditorControl &c : editorControls()) {
        const bool zero = c.name == "PlayTime" || c.name == "ListPrice" || c.name == "PurchPrice";
        setTextOf(c, zero ? QStringLiteral("0") : QString());
    }
    SetTitleLabels();
}

// ---- storing -----------------------------------------------------------------------------

bool TMyEdit::DoUpdate()
{
    const UpdateTexts texts{controlText("CheckDate"),  controlText("PurchDate"), controlText("ListPrice"),
                            controlText("PurchPrice"), controlText("PlayTime"),  controlText("YearReleased")};
    db::Table &table = m_state.table;
    if (const auto failure = RecordValidation::check(texts, table.textFormat().date)) {
        platform::MessageRequest request;
        request.text = failure->message;
        request.caption = "Error";
        request.buttons = platform::Button::Ok;
        request.icon = platform::Icon::Error;
        m_state.platform.messages.show(request);
        m_notebook->setCurrentIndex(failure->page);
        focusControl(failure->control);
        return false;
    }

    db::RecordListValues values;
    values.producer = controlText("Producer");
    values.director = controlText("Director");
    values.writer = controlText("Writer");
    for (int i = 0; i < db::StarBoxCount; ++i)
        values.stars[size_t(i)] = controlText("Star" + std::to_string(i + 1));
    values.releasedBy = controlText("ReleasedBy");
    values.rating = controlText("Rating");
    values.category = controlText("Category");
    values.picture = controlText("Picture");
    values.sound = controlText("Sound");
    values.format = controlText("Format");
    values.laserFormat = controlText("LaserFormat");
    values.persRating = controlText("PersRating");
    values.recordSpeed = controlText("RecordSpeed");
    values.content = controlText("Content");
    values.checkName = controlText("CheckName");
    values.wherePurch = controlText("WherePurch");
    m_lists.addRecord(values);
    fillWriterBox();

    const app::EditorMode previousMode = m_state.editorMode;
    try {
        if (previousMode == app::EditorMode::Edit)
            table.edit();
        else
            table.append();
        m_state.editorMode = app::EditorMode::Edit;
        for (const EditorControl &c : editorControls()) {
            std::string text = controlText(c.name);
            if (c.kind == ControlKind::Date)
                text = RecordValidation::dateForStorage(text);
            else if (db::fieldInfo(c.field).kind == db::StorageKind::Float)
                text = RecordValidation::priceForStorage(text);
            table.setText(db::fieldInfo(c.field).columnName, text);
        }
        table.post();
    } catch (const db::DatabaseError &error) {
        // Leave the table as it was and the window as the user left it.
        if (table.isOpen() &&
            (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert))
            table.cancel();
        m_state.editorMode = previousMode;
        platform::reportError(m_state.platform.messages, error);
        return false;
    }
    return true;
}

void TMyEdit::DoAnUpdate()
{
    if (DoUpdate())
        SaveValues();
}

void TMyEdit::DoUpdateAndExit()
{
    if (DoUpdate())
        done(Accepted);
}

platform::Button TMyEdit::askWarning(const std::string &question, platform::Button buttons)
{
    platform::MessageRequest request;
    request.text = question;
    request.caption = "Warning";
    request.buttons = buttons;
    request.defaultButton = platform::Button::No;
    request.icon = platform::Icon::Question;
    request.beep = true;
    return m_state.platform.messages.show(request);
}

void TMyEdit::moveRecord(bool forward)
{
    using platform::Button;
    if (!m_state.browseOnly) {
        const std::string where = forward ? "next" : "previous";
        std::string question;
        if (m_state.editorMode != app::EditorMode::Edit)
            question = "This record has not been updated yet.  Update this record before moving to the " +
                       where + " record?";
        else if (ValuesChanged())
            question = "Data has changed.  Update this record before moving to the " + where + " record?";
        if (!question.empty()) {
            const Button answer = askWarning(question, Button::Yes | Button::No | Button::Cancel);
            if (answer == Button::Cancel || (answer == Button::Yes && !DoUpdate()))
                return;
        }
    }
    db::Table &table = m_state.table;
    if (!table.isOpen())
        return;
    if (table.recNo() == 0)
        table.first();
    if (table.recNo() == 0)
        return; // an empty table has no record to show
    if (forward)
        table.next();
    else
        table.prior();
    LoadInData();
    SetTitleLabels();
    SaveValues();
    m_state.editorMode = app::EditorMode::Edit;
}

void TMyEdit::DoPreviousRecord()
{
    moveRecord(false);
}

void TMyEdit::DoNextRecord()
{
    moveRecord(true);
}

void TMyEdit::DoNewRecord()
{
    using platform::Button;
    if (ValuesChanged()) {
        const Button answer = askWarning("Data has changed.  Update this record before creating new one?",
                                         Button::Yes | Button::No | Button::Cancel);
        if (answer == Button::Cancel || (answer == Button::Yes && !DoUpdate()))
            return;
    }
    DoClear();
    m_state.editorMode = app::EditorMode::Add;
    SaveValues();
    focusControl("Title");
}

void TMyEdit::DoExit()
{
    using platform::Button;
    if (!m_state.browseOnly && ValuesChanged() &&
        askWarning("Data has changed.  Do you want to exit without updating?", Button::Yes | Button::No) !=
            Button::Yes)
        return;
    done(Rejected);
}

void TMyEdit::reject()
{
    // Escape and the close box leave the way the Exit button does.
    DoExit();
}

void TMyEdit::done(int result)
{
    QDialog::done(result);
    SaveAllLists();
}

// ---- lists -------------------------------------------------------------------------------

void TMyEdit::LoadAllList()
{
    m_lists.loadAllList(m_state.programDirectory);
}

void TMyEdit::SaveAllLists()
{
    m_lists.saveAllLists(m_state.programDirectory);
}

void TMyEdit::fillEditorBoxes(db::PickListId id)
{
    const db::PickListInfo &info = db::pickListInfo(id);
    for (std::string_view box : info.editorBoxes)
        fillCombo(static_cast<QComboBox *>(m_controls.find(box)->second), m_lists.editor().list(id).values());
}

void TMyEdit::fillWriterBox()
{
    fillCombo(static_cast<QComboBox *>(m_controls.find("Writer")->second), m_lists.writers().values());
}

bool TMyEdit::maintainList(int number, QWidget *parent)
{
    return TMyEditBox::execute(parent, m_state, m_lists, number);
}

// ---- keys and commands -------------------------------------------------------------------

void TMyEdit::focusControl(std::string_view name)
{
    const EditorControl *c = editorControl(name);
    m_notebook->setCurrentIndex(c->page);
    m_controls.find(name)->second->setFocus();
}

void TMyEdit::moveOnEnter()
{
    // The named control holding the focus, or the one whose part holds it.
    for (QWidget *w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (!editorControl(w->objectName().toStdString()))
            continue;
        const std::string_view target = enterTarget(w->objectName().toStdString());
        if (!target.empty())
            focusControl(target);
        return;
    }
}

bool TMyEdit::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Drop-down lists are windows of their own and keep their keys.
    if (widget && widget->window() == this) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                moveOnEnter();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isTitleSource(widget->objectName().toStdString())) {
            SetTitleLabels();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMyEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never a default button
    QDialog::keyPressEvent(event);
}

void TMyEdit::CheckOutClick(bool checked)
{
    auto *name = static_cast<QComboBox *>(m_controls.find("CheckName")->second);
    if (checked) {
        m_checkDate->setText(m_rememberedCheckDate);
        name->setEditText(m_rememberedCheckName);
    } else {
        m_rememberedCheckDate = maskedText(m_checkDate).left(RememberedDateLength);
        m_rememberedCheckName = name->currentText().left(RememberedNameLength);
        m_checkDate->clear();
        name->setEditText(QString());
    }
}

void TMyEdit::selectInto(PickerPurpose purpose)
{
    const PickerPurposeInfo &info = pickerPurposeInfo(purpose);
    auto *target = static_cast<QLineEdit *>(m_controls.find(info.targetControl)->second);
    TMyOscarAward picker(m_state, purpose, target->text(), this);
    if (picker.exec() == Accepted)
        target->setText(picker.resultText());
}

void TMyEdit::editCommand(int command)
{
    QWidget *w = focusWidget();
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (auto *box = qobject_cast<QComboBox *>(w))
        edit = box->lineEdit();
    if (!edit || edit == m_checkDate || edit == m_purchDate)
        return;
    switch (command) {
    case Cut:
        edit->cut();
        break;
    case Copy:
        edit->copy();
        break;
    case Paste:
        edit->paste();
        break;
    case Delete:
        if (edit->hasSelectedText())
            edit->del();
        break;
    }
}

void TMyEdit::MenuHelpClick()
{
    std::string path = m_state.programDirectory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    m_state.platform.helpViewer.showHelpKeyword(path + "RELLDG.HLP", "Input Window");
}

} // namespace edit
