// Records the sample page programme and shows page 1 in the preview at two zooms, side by side;
// with a name, also saves the two page bitmaps (NAME-100.png, NAME-50.png) and prints the
// programme into NAME.pdf.
#include "reports/engine/SampleProgramme.h"
#include "reports/engine/TPagePrinter.h"
#include "reports/engine/TPageRecorder.h"
#include "reports/engine/TStreamPreview.h"
#include "reports/engine/qt/QtImageDevice.h"
#include "reports/engine/qt/QtPreviewView.h"
#include "reports/engine/qt/QtPrinterDevice.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>

using namespace reports::engine;

namespace {
// Answers Ok to every request without showing anything, so the demo never waits on a dialog.
class NoMessages : public platform::Messages {
public:
    platform::Button show(const platform::MessageRequest &) override { return platform::Button::Ok; }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The recorder measures on a 96 dpi bitmap, so no printer is needed to record.
    QtImageDevice screen(96);
    TPageRecorder recorder(nullptr, &screen);
    connectSampleProgramme(recorder);
    recorder.Execute();

    QWidget window;
    window.setWindowTitle("Print preview");
    auto *layout = new QHBoxLayout(&window);
    NoMessages messages;
    const double zooms[] = {100, 50};
    // Each preview receives a raw pointer to its view, so both vectors live until app.exec
    // returns.
    std::vector<std::unique_ptr<QtPreviewView>> views;
    std::vector<std::unique_ptr<TStreamPreview>> previews;
    for (double zoom : zooms) {
        auto *box = new QScrollArea;
        box->setObjectName("ScrollBox1");
        layout->addWidget(box);
        views.push_back(std::make_unique<QtPreviewView>(*box));
        // Every preview replays the recorder's stream, so the recorder must outlive the previews.
        auto preview = std::make_unique<TStreamPreview>(nullptr, messages);
        preview->SetStream(&recorder.Stream());
        preview->SetScrollBox(views.back().get());
        preview->SetMarginPercent(2.5);
        preview->SetZoomFactor(zoom);
        preview->StartPreview();
        previews.push_back(std::move(preview));
    }
    window.resize(1100, 750);
    window.show();
    if (argc > 1) {
        // The images are saved before the event loop runs. They hold whatever each view last
        // showed.
        views[0]->image().save(QString(argv[1]) + "-100.png");
        views[1]->image().save(QString(argv[1]) + "-50.png");
        // The PDF comes from running the programme again on a printer device, not from the
        // recorded stream.
        QtPrinterDevice pdf(QString(argv[1]) + ".pdf");
        TPagePrinter printer(&pdf, messages);
        connectSampleProgramme(printer);
        printer.Execute();
    }
    return app.exec();
}
