/*
 * PrinterSetupDialog offers a printer, a paper size and an orientation with only OK and Cancel,
 * and choice() reads the current widget settings as a PrinterChoice. The tests find the widgets by
 * object name and set them directly. applyPrinterChoice and printerChoiceOf carry a choice into a
 * QPrinter and back. QtPrinterSetup::setupPrinter shows the dialog modally, so a timer drives it
 * from inside its event loop and changes the printer only on OK.
 */
#include "platform/qt/PrinterSetupDialog.h"
#include "platform/qt/QtPrinterSetup.h"

#include "TestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#ifdef RELLDG_HAVE_PRINT_SUPPORT
#include <QPrinter>
#endif

using namespace platform;

// Printer set-up chooses and nothing else: OK and Cancel, no Print, OK the default.
TEST(PrinterSetupDialogTest, OffersPrinterPaperAndOrientationWithOkAndCancelOnly)
{
    application();
    const PrinterChoice current{"Lab", QPageSize::A4, QPageLayout::Portrait};
    PrinterSetupDialog dialog({"Office", "Lab"}, current);
    QStringList captions;
    QPushButton *defaultButton = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        // The & mnemonic markers are removed so the captions compare as plain words.
        captions << button->text().remove('&');
        if (button->isDefault())
            defaultButton = button;
    }
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Cancel", "OK"}));
    ASSERT_NE(defaultButton, nullptr);
    EXPECT_EQ(defaultButton->text().remove('&'), "OK");
    // Before any change the dialog hands back the choice it was opened with.
    EXPECT_EQ(dialog.choice(), current);

    struct Case {
        QString printer;
        QPageSize::PageSizeId paper;
        const char *orientation;
        PrinterChoice chosen;
    };
    const Case cases[] = {
        {"Office",
         QPageSize::Letter,
         "LandscapeRadio",
         {"Office", QPageSize::Letter, QPageLayout::Landscape}},
        {"Lab", QPageSize::Legal, "PortraitRadio", {"Lab", QPageSize::Legal, QPageLayout::Portrait}},
    };
    for (const Case &c : cases) {
        auto *printers = dialog.findChild<QComboBox *>("PrinterCombo");
        printers->setCurrentIndex(printers->findText(c.printer));
        auto *papers = dialog.findChild<QComboBox *>("PaperCombo");
        // The paper list holds each page size id as item data, so it is found by id rather than by
        // caption.
        papers->setCurrentIndex(papers->findData(int(c.paper)));
        dialog.findChild<QRadioButton *>(c.orientation)->setChecked(true);
        EXPECT_EQ(dialog.choice(), c.chosen);
    }

    // Without printers the list says so and the choice names none.
    PrinterSetupDialog none({}, {"", QPageSize::A5, QPageLayout::Landscape});
    EXPECT_FALSE(none.findChild<QComboBox *>("PrinterCombo")->isEnabled());
    EXPECT_EQ(none.choice(), (PrinterChoice{"", QPageSize::A5, QPageLayout::Landscape}));
}

#ifdef RELLDG_HAVE_PRINT_SUPPORT
TEST(PrinterSetupDialogTest, TheChoiceGoesToThePrinter)
{
    application();
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterChoice(printer, {"", QPageSize::Legal, QPageLayout::Landscape});
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const PrinterChoice back = printerChoiceOf(printer);
    EXPECT_EQ(back.paper, QPageSize::Legal);
    EXPECT_EQ(back.orientation, QPageLayout::Landscape);
}

// Ctrl+U's set-up shows this dialog, not the print dialog; OK hands the choice to the printer
// reports use, Cancel leaves it alone.
TEST(PrinterSetupDialogTest, PrinterSetupChoosesWithoutPrinting)
{
    application();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QtPrinterSetup setup;
        const PrinterChoice before = printerChoiceOf(*setup.printer());
        // A paper different from the current one is picked so that a change is visible after OK.
        const QPageSize::PageSizeId other = before.paper == QPageSize::A5 ? QPageSize::Legal : QPageSize::A5;
        QString shown;
        QTimer timer;
        // setupPrinter blocks in the dialog's own event loop, so this polls every 10 ms until the
        // modal dialog appears, then acts on it once.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer.stop();
            shown = modal->objectName();
            if (auto *papers = modal->findChild<QComboBox *>("PaperCombo"))
                papers->setCurrentIndex(papers->findData(int(other)));
            auto *buttons = modal->findChild<QDialogButtonBox *>("PrinterSetupButtons");
            // If the button box is missing the dialog is rejected so the loop cannot hang; the
            // name check below then reports the wrong dialog.
            if (buttons)
                buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            else
                qobject_cast<QDialog *>(modal)->reject();
        });
        timer.start(10);
        EXPECT_EQ(setup.setupPrinter(), ok);
        EXPECT_EQ(shown, "PrinterSetupDialog");
        // OK applies the new paper, while Cancel leaves the printer's paper as it was.
        EXPECT_EQ(printerChoiceOf(*setup.printer()).paper, ok ? other : before.paper);
    }
}
#endif
