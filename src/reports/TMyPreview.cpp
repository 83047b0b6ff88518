/*
 * Builds the print-preview dialog around two engine objects that read one recorded page stream. A
 * TStreamPreview draws pages into a QtPreviewView inside the scroll box, and a TStreamPrinter
 * prints from the same bytes. Tool buttons and menu actions route to the preview engine or to the
 * print handlers. The engine's zoom and page callbacks write back into the zoom box and the page
 * label. While a report records, pagesRecorded() re-points both engines at the grown stream and
 * supplies the page count; recordingFinished() hands the count to the engine and unlocks
 * whole-report and range printing.
 */
#include "reports/TMyPreview.h"

#include "platform/ErrorReport.h"
#include "reports/ReportDevices.h"
#include "reports/TPrintRange.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/TStreamPrinter.h"
#include "reports/engine/qt/QtPreviewView.h"
#include "settings/ui/WindowAppearance.h"
#include "state/ProgramState.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

QKeySequence ctrl(Qt::Key key)
{
    // Qt::CTRL combined with a letter gives the Ctrl shortcuts of the menu items below.
    return QKeySequence(Qt::CTRL | key);
}

} // namespace

TMyPreview::TMyPreview(app::ProgramState &state, const engine::PageStreamBytes &stream, bool labels,
                       QWidget *parent)
    : QDialog(parent), m_state(state), m_stream(stream), m_labels(labels)
{
    setObjectName("TMyPreview");
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // ---- tool panel ----
    auto *panel = new QWidget;
    panel->setObjectName("Panel2");
    auto *tools = new QHBoxLayout(panel);
    tools->setContentsMargins(4, 2, 4, 2);
    // Each button shows its hint both as tooltip and as text. The slot is connected with this as
    // context, so clicks stop reaching it once the dialog is gone.
    const auto button = [&](const char *name, const char *hint, QStyle::StandardPixmap icon, auto slot) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setText(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    // m_preview is created further down, but these slots run only on clicks, after the constructor
    // has finished.
    button("SBZoomIn", "Zoom In", QStyle::SP_ArrowUp, [this] { m_preview->ZoomIn(); });
    button("SBZoomOut", "Zoom Out", QStyle::SP_ArrowDown, [this] { m_preview->ZoomOut(); });
    QToolButton *prev =
        button("SBPrevPage", "Prev Page", QStyle::SP_ArrowLeft, [this] { m_preview->PrevPage(); });
    QToolButton *next =
        button("SBNextPage", "Next Page", QStyle::SP_ArrowRight, [this] { m_preview->NextPage(); });
    button("SBDone", "Done", QStyle::SP_DialogCloseButton, [this] { close(); });
    button("SBPrint", "Print Page", QStyle::SP_FileIcon, [this] { SBPrintClick(); });
    button("SBZoomPageWidth", "Zoom Page Width", QStyle::SP_ToolBarHorizontalExtensionButton,
           [this] { m_preview->ZoomToPageWidth(); });
    button("SBZoomPage", "Zoom Whole Page", QStyle::SP_TitleBarNormalButton,
           [this] { m_preview->ZoomToWholePage(); });
    tools->addSpacing(12);
    auto *zoomLabel = new QLabel("Zoom %");
    zoomLabel->setObjectName("ZoomLabel");
    tools->addWidget(zoomLabel);
    m_zoomEdit = new QLineEdit;
    m_zoomEdit->setObjectName("ZoomEdit");
    m_zoomEdit->setMaxLength(10);
    m_zoomEdit->setFixedWidth(60);
    connect(m_zoomEdit, &QLineEdit::editingFinished, this, &TMyPreview::ZoomEditExit);
    tools->addWidget(m_zoomEdit);
    auto *pageLabel = new QLabel("Page #");
    pageLabel->setObjectName("PageNumberLabel");
    tools->addWidget(pageLabel);
    m_pageEdit = new QLineEdit;
    m_pageEdit->setObjectName("PageEdit");
    m_pageEdit->setFixedWidth(60);
    connect(m_pageEdit, &QLineEdit::editingFinished, this, &TMyPreview::PageEditExit);
    tools->addWidget(m_pageEdit);
    m_pageLabel = new QLabel("Page 1 of 1");
    m_pageLabel->setObjectName("PageLabel");
    tools->addSpacing(8);
    tools->addWidget(m_pageLabel);
    tools->addStretch();

    m_scrollBox = new QScrollArea;
    m_scrollBox->setObjectName("ScrollBox1");
    m_scrollBox->setBackgroundRole(QPalette::Dark);

    // ---- menu ----
    auto *menuBar = new QMenuBar;
    // Each action is also added to the dialog itself, so with Qt::WindowShortcut its key works
    // anywhere in this window, not only while the menu is open.
    const auto item = [this](QMenu *menu, const char *name, const char *caption, QKeySequence key,
                             auto slot) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    QMenu *file = menuBar->addMenu("&File");
    file->setObjectName("MenuFile");
    item(file, "MenuPrintPage", "&Print Page", ctrl(Qt::Key_P), [this] { SBPrintClick(); });
    m_menuPrintReport =
        item(file, "MenuPrintReport", "Print &Report", ctrl(Qt::Key_R), [this] { MenuPrintReportClick(); });
    m_menuPrintRange =
        item(file, "MenuPrintRange", "Print Ran&ge", ctrl(Qt::Key_G), [this] { MenuPrintRangeClick(); });
    item(file, "MenuPrintSetup", "Printer &Setup", ctrl(Qt::Key_S), [this] { MenuPrintSetupClick(); });
    file->addSeparator();
    item(file, "MenuExit", "E&xit", ctrl(Qt::Key_X), [this] { close(); });
    QMenu *navigate = menuBar->addMenu("&Navigate");
    navigate->setObjectName("MenuNavigate");
    item(navigate, "MenuPrevPage", "&Previous Page", ctrl(Qt::Key_E), [this] { m_preview->PrevPage(); });
    item(navigate, "MenuNextPage", "&Next Page", ctrl(Qt::Key_N), [this] { m_preview->NextPage(); });
    navigate->addSeparator();
    item(navigate, "MenuFirstPage", "&First Page", ctrl(Qt::Key_F),
         [this] { m_preview->GoToPage(m_firstPage); });
    item(navigate, "MenuLastPage", "&Last Page", ctrl(Qt::Key_L), [this] {
        // The last page's number is the first page's number plus the count minus one. While
        // recording, the count comes from the recorder: first page 1 with 12 recorded pages goes
        // to page 12.
        m_preview->GoToPage(m_firstPage + (m_recording ? m_recordedPages : m_preview->PageCount()) - 1);
    });
    QMenu *view = menuBar->addMenu("&View");
    view->setObjectName("MenuView");
    m_menuColor = item(view, "MenuColor", "Use Color", ctrl(Qt::Key_C), [this] { MenuColorClick(); });
    m_menuColor->setCheckable(true);
    view->addSeparator();
    QMenu *zoomIn = view->addMenu("Zoom &In");
    zoomIn->setObjectName("MenuZoomIn");
    zoomIn->menuAction()->setShortcut(ctrl(Qt::Key_I));
    item(zoomIn, "ZoomIn1", "&1 : 1", {}, [this] { setZoom(100); });
    item(zoomIn, "ZoomIn2", "&2 : 1", {}, [this] { setZoom(200); });
    QMenu *zoomOut = view->addMenu("Zoom &Out");
    zoomOut->setObjectName("MenuZoomOut");
    zoomOut->menuAction()->setShortcut(ctrl(Qt::Key_O));
    // 100.0 / 3 gives the 1 : 3 ratio as about 33.3 percent.
    const double outs[] = {100, 50, 100.0 / 3, 25, 20};
    const char *outNames[] = {"ZoomOut1", "ZoomOut2", "ZoomOut3", "ZoomOut4", "ZoomOut5"};
    const char *outCaptions[] = {"1 : &1", "1 : &2", "1 : &3", "1 : &4", "1 : &5"};
    for (int i = 0; i < 5; ++i) {
        const double zoom = outs[i];
        // zoom is copied into each lambda because outs ends with the constructor.
        item(zoomOut, outNames[i], outCaptions[i], {}, [this, zoom] { setZoom(zoom); });
    }
    item(view, "ZoomPageWidth", "Zoom &Page Width", ctrl(Qt::Key_Z),
         [this] { m_preview->ZoomToPageWidth(); });
    item(view, "ZoomWholePage", "Zoom &Whole Page", ctrl(Qt::Key_W),
         [this] { m_preview->ZoomToWholePage(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(panel);
    layout->addWidget(m_scrollBox, 1);

    // ---- engine ----
    engine::PageDevice *printer = state.reportDevices ? &state.reportDevices->printer() : nullptr;
    m_view = std::make_unique<engine::QtPreviewView>(*m_scrollBox);
    m_preview = std::make_unique<engine::TStreamPreview>(printer, state.platform.messages);
    m_streamPrinter = std::make_unique<engine::TStreamPrinter>(printer, state.platform.messages);
    m_preview->SetStreamMode(engine::smUser);
    m_streamPrinter->SetStreamMode(engine::smUser);
    m_preview->SetScrollBox(m_view.get());
    m_preview->SetMarginMethod(2);
    m_preview->SetMarginPercent(2.5);
    m_preview->OnZoomChange = [this](engine::TStreamPreview &) { MyStreamPreviewZoomChange(); };
    m_preview->OnPageChange = [this](engine::TStreamPreview &) { MyStreamPreviewPageChange(); };
    // refreshStream calls both engines, so it must follow their creation.
    refreshStream();

    FormCreate();
    // A label run disables the page arrows here; FormCreate disables the matching menu items.
    if (m_labels)
        for (QWidget *w : std::initializer_list<QWidget *>{prev, next})
            w->setEnabled(false);
}

TMyPreview::~TMyPreview() = default;

void TMyPreview::FormCreate()
{
    const settings::Bounds &b = m_state.settings.reports.viewingWindow;
    // A stored width or height of zero or less falls back to 640 by 480; left and top are used as
    // stored.
    setGeometry(b.left, b.top, b.width > 0 ? b.width : 640, b.height > 0 ? b.height : 480);
    if (m_labels) {
        setWindowTitle("Label Printing");
        for (const char *name : {"MenuPrintReport", "MenuPrintRange"})
            findChild<QAction *>(name)->setEnabled(false);
        findChild<QMenu *>("MenuNavigate")->menuAction()->setEnabled(false);
        for (const char *name : {"MenuPrevPage", "MenuNextPage", "MenuFirstPage", "MenuLastPage"})
            findChild<QAction *>(name)->setEnabled(false);
    } else {
        setWindowTitle(QString::fromLatin1(m_state.currentReport.ReportName.c_str()));
    }
    // MenuColorClick later sets this check from the engine's Monochrome() flag.
    m_menuColor->setChecked(true);
}

void TMyPreview::refreshStream()
{
    // The stream may have moved as it grew: the engines read it afresh.
    m_preview->SetStream(&m_stream);
    m_streamPrinter->SetStream(&m_stream);
}

void TMyPreview::pagesRecorded(int pages)
{
    m_recording = true;
    m_recordedPages = pages;
    refreshStream();
    enablePrinting();
    // The page label is only written once the preview is running, which FormActivate starts on
    // first show.
    if (m_preview->Previewing())
        showPageLabel(pages);
}

void TMyPreview::recordingFinished()
{
    // From here on, the page count shown comes from the engine's PageCount() instead of
    // m_recordedPages.
    m_recording = false;
    refreshStream();
    enablePrinting();
    if (m_preview->Previewing())
        MyStreamPreviewPageChange();
}

void TMyPreview::enablePrinting()
{
    // A part of a report is not the report: whole-report and range printing wait for the end.
    const bool whole = !m_labels && !m_recording;
    // For labels both items stay disabled; for a report they open only once m_recording is false.
    m_menuPrintReport->setEnabled(whole);
    m_menuPrintRange->setEnabled(whole);
}

void TMyPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system shows, such as a restore after minimizing, are ignored. m_activated lets only
    // the first programmatic show run the setup.
    if (event->spontaneous() || m_activated)
        return;
    m_activated = true;
    appearance::showWindow(*this, m_state, settings::ReportGroup);
    // Where it was last time, not centred.
    FormCreate();
    FormActivate();
}

void TMyPreview::FormActivate()
{
    platform::runReportingErrors(m_state.platform.messages, [this] {
        m_preview->StartPreview();
        // m_firstPage is read after StartPreview; every page number shown, navigated to or printed
        // is offset by it.
        m_firstPage = m_preview->FirstPageNumber();
        MyStreamPreviewZoomChange();
    });
}

void TMyPreview::done(int result)
{
    // accept() and reject() both end here, so the bounds are saved however the dialog closes
    // through them.
    FormClose();
    QDialog::done(result);
}

void TMyPreview::FormClose()
{
    m_preview->FinishPreview();
    settings::Bounds &b = m_state.settings.reports.viewingWindow;
    const QRect g = geometry();
    // These are the bounds FormCreate restores the next time a preview opens.
    b = settings::Bounds{g.left(), g.top(), g.width(), g.height()};
}

void TMyPreview::setZoom(double percent)
{
    m_preview->SetZoomFactor(percent);
}

void TMyPreview::MyStreamPreviewZoomChange()
{
    // One decimal, cut to the edit's 10 characters: a zoom of 33.333 shows as "33.3".
    m_zoomEdit->setText(QString::number(m_preview->ZoomFactor(), 'f', 1).left(10));
    platform::runReportingErrors(m_state.platform.messages, [this] { m_preview->Redraw(); });
}

void TMyPreview::showPageLabel(int pageCount)
{
    // While the recording grows, the count comes from the recorder: reading the stream for it
    // after every page would cost more the longer the report.
    m_pageEdit->setText(QString::number(m_preview->CurrentPage()));
    // The edit shows the engine's page number, while the label counts from 1. With first page 5
    // and current page 7, the label reads "Page 3 of" the count.
    m_pageLabel->setText(
        QString("Page %1 of %2").arg(m_preview->CurrentPage() - m_firstPage + 1).arg(pageCount));
}

void TMyPreview::MyStreamPreviewPageChange()
{
    showPageLabel(m_recording ? m_recordedPages : m_preview->PageCount());
}

void TMyPreview::ZoomEditExit()
{
    bool ok = false;
    const double zoom = m_zoomEdit->text().trimmed().toDouble(&ok);
    // Text that does not parse is ignored and stays as typed; an unchanged value causes no zoom
    // change.
    if (ok && zoom != m_preview->ZoomFactor())
        setZoom(zoom);
}

void TMyPreview::PageEditExit()
{
    bool ok = false;
    const int page = m_pageEdit->text().trimmed().toInt(&ok);
    // The number typed is the engine's page number, not the 1-based position shown in the label.
    if (ok && page != m_preview->CurrentPage())
        platform::runReportingErrors(m_state.platform.messages, [&] { m_preview->GoToPage(page); });
}

bool TMyPreview::readyToPrint()
{
    // A job still printing refuses the new one with a message; otherwise the printer choice
    // decides.
    if (m_streamPrinter->Printing()) {
        platform::MessageRequest request;
        request.text = "Previous print job has not yet finished.  Try again later.";
        request.caption = "Error";
        request.buttons = platform::Button::Ok;
        m_state.platform.messages.show(request);
        return false;
    }
    return m_state.platform.printerSetup.choosePrinter();
}

void TMyPreview::print(int first, int last)
{
    platform::runReportingErrors(m_state.platform.messages,
                                 [&] { m_streamPrinter->PrintPages(first, last, 1); });
}

void TMyPreview::SBPrintClick()
{
    if (!readyToPrint())
        return;
    const int page = m_preview->CurrentPage();
    // Print Page prints only the page on view, and it stays available for labels and while
    // recording.
    print(page, page);
}

void TMyPreview::MenuPrintReportClick()
{
    // The same conditions that enablePrinting uses to disable the menu item are checked again
    // here.
    if (m_labels || m_recording || !readyToPrint())
        return;
    platform::runReportingErrors(m_state.platform.messages, [&] { m_streamPrinter->PrintAll(1); });
}

void TMyPreview::MenuPrintRangeClick()
{
    if (m_labels || m_recording)
        return;
    // The range dialog counts from 1 at the first recorded page, and the result is shifted by
    // m_firstPage - 1: a range of 2 to 4 with first page 10 prints pages 11 to 13.
    TPrintRange range(m_state, m_preview->PageCount(), this);
    range.exec();
    if (range.confirmed() && readyToPrint())
        print(m_firstPage + range.firstPage() - 1, m_firstPage + range.lastPage() - 1);
    // Back from another window, the preview starts again on page 1.
    FormActivate();
}

void TMyPreview::MenuPrintSetupClick()
{
    m_state.platform.printerSetup.setupPrinter();
    // After the setup dialog, the preview is started again; this also rereads m_firstPage and
    // redraws at the current zoom.
    FormActivate();
}

void TMyPreview::MenuColorClick()
{
    // The preview is finished before the monochrome flag flips and restarted by FormActivate. The
    // check mark then follows the engine's new flag, not the old check state.
    m_preview->FinishPreview();
    m_preview->SetMonochrome(!m_preview->Monochrome());
    m_menuColor->setChecked(!m_preview->Monochrome());
    FormActivate();
}

} // namespace reports
