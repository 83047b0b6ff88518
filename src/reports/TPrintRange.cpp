/*
 * Asks for a page range to print and checks it against the page count given at construction. Each
 * non-spontaneous show refills the fields with 1 and the page count and clears the confirmation.
 * Print reads both fields, reports the first bad one in an error box and leaves the dialog open
 * with focus on that field; otherwise it stores the range, sets the confirmation and accepts.
 * Cancel clears the confirmation and rejects, so the caller reads confirmed(), firstPage() and
 * lastPage() after the dialog ends.
 */
#include "reports/TPrintRange.h"

#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace reports {

namespace {
// The text as a whole number, blanks around ignored; 0 when it is none.
int pageNumberOf(const QLineEdit *edit)
{
    bool ok = false;
    // A failed parse of empty or non-numeric text gives 0, which the range checks in
    // PrintButtonClick refuse, just as they refuse negative numbers.
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

TPrintRange::TPrintRange(app::ProgramState &state, int pageCount, QWidget *parent)
    : QDialog(parent), m_state(state), m_pageCount(pageCount)
{
    setObjectName("TPrintRange");
    setWindowTitle("Page Printing");
    m_startPage = new QLineEdit;
    m_startPage->setObjectName("StartPage");
    // Three characters allow typed page numbers up to 999.
    m_startPage->setMaxLength(3);
    m_endPage = new QLineEdit;
    m_endPage->setObjectName("EndPage");
    m_endPage->setMaxLength(3);
    auto *startLabel = new QLabel("Starting Page");
    startLabel->setObjectName("StartLabel");
    auto *endLabel = new QLabel("Ending Page");
    endLabel->setObjectName("EndLabel");
    auto *print = new QPushButton("&Print");
    print->setObjectName("PrintButton");
    print->setDefault(true);
    auto *cancel = new QPushButton("&Cancel");
    cancel->setObjectName("CancelButton");
    connect(print, &QPushButton::clicked, this, &TPrintRange::PrintButtonClick);
    connect(cancel, &QPushButton::clicked, this, &TPrintRange::CancelButtonClick);

    auto *grid = new QGridLayout;
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_startPage, 0, 1);
    grid->addWidget(endLabel, 1, 0);
    grid->addWidget(m_endPage, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TPrintRange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program itself causes reset the fields, so a range typed before the window
    // was minimised survives its restore.
    if (!event->spontaneous())
        FormShow();
}

void TPrintRange::FormShow()
{
    appearance::showWindow(*this, m_state, settings::ReportGroup);
    m_startPage->setText("1");
    m_endPage->setText(QString::number(m_pageCount));
    // Cleared on each show so that a range confirmed in an earlier showing does not carry over.
    m_confirmed = false;
}

void TPrintRange::message(const char *text)
{
    platform::MessageRequest request;
    request.text = text;
    request.caption = "Error";
    request.buttons = platform::Button::Ok;
    m_state.platform.messages.show(request);
}

void TPrintRange::PrintButtonClick()
{
    const int first = pageNumberOf(m_startPage);
    // With a page count of 12, a start of 0, 13 or blank text is refused here.
    if (first <= 0 || first > m_pageCount) {
        message("Invalid Starting Page specified. Please correct.");
        m_startPage->setFocus();
        return;
    }
    const int last = pageNumberOf(m_endPage);
    // The end may equal the start; with start 5 and 12 pages, an end of 4 or 13 is refused.
    if (last < first || last > m_pageCount) {
        message("Invalid Ending Page specified.  Please correct.");
        m_endPage->setFocus();
        return;
    }
    // The range is stored only after both checks pass, so a refused click leaves the previous
    // values in place.
    m_first = first;
    m_last = last;
    m_confirmed = true;
    accept();
}

void TPrintRange::CancelButtonClick()
{
    m_confirmed = false;
    reject();
}

} // namespace reports
