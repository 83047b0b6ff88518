/*
 * Builds the printer set-up dialog and converts between its PrinterChoice and a QPrinter. The
 * constructor fills the printer list, the paper list and the orientation buttons from a current
 * choice. choice() reads them back after the dialog closes. printerChoiceOf and applyPrinterChoice
 * exist only with print support; they take a choice from a printer and put one onto it.
 */
#include "platform/qt/PrinterSetupDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#ifdef RELLDG_HAVE_PRINT_SUPPORT
#include <QPrinter>
#endif

namespace platform {

const QList<QPageSize::PageSizeId> &PrinterSetupDialog::paperSizes()
{
    // Built once, on the first call, and then shared; the constructor copies it before adding to
    // it.
    static const QList<QPageSize::PageSizeId> sizes = {
        QPageSize::Letter, QPageSize::Legal,     QPageSize::A4,      QPageSize::A5,      QPageSize::A3,
        QPageSize::B5,     QPageSize::Executive, QPageSize::Tabloid, QPageSize::Comm10E, QPageSize::DLE,
    };
    return sizes;
}

PrinterSetupDialog::PrinterSetupDialog(const QStringList &printers, const PrinterChoice &current,
                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName("PrinterSetupDialog");
    setWindowTitle("Printer Setup");

    m_printers = new QComboBox;
    m_printers->setObjectName("PrinterCombo");
    // With no printers, the list holds a disabled placeholder, which choice() reports as an empty
    // printer name.
    if (printers.isEmpty()) {
        m_printers->addItem("(no printer installed)");
        m_printers->setEnabled(false);
    } else {
        m_printers->addItems(printers);
        // A current printer missing from the list gives index -1, which is clamped to the first
        // printer.
        m_printers->setCurrentIndex(std::max(0, int(printers.indexOf(current.printer))));
    }

    m_papers = new QComboBox;
    m_papers->setObjectName("PaperCombo");
    QList<QPageSize::PageSizeId> sizes = paperSizes();
    // A current paper outside the offered sizes is appended, so it stays selected instead of
    // leaving the list with nothing chosen.
    if (!sizes.contains(current.paper))
        sizes.append(current.paper);
    for (QPageSize::PageSizeId id : sizes)
        m_papers->addItem(QPageSize::name(id), int(id));
    m_papers->setCurrentIndex(m_papers->findData(int(current.paper)));

    auto *portrait = new QRadioButton("&Portrait");
    portrait->setObjectName("PortraitRadio");
    auto *landscape = new QRadioButton("&Landscape");
    landscape->setObjectName("LandscapeRadio");
    m_orientation = new QButtonGroup(this);
    // The button ids are the orientation values, so checkedId converts straight back. One button
    // is checked from the start, and the exclusive group keeps one checked.
    m_orientation->addButton(portrait, int(QPageLayout::Portrait));
    m_orientation->addButton(landscape, int(QPageLayout::Landscape));
    (current.orientation == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch();

    auto *form = new QFormLayout;
    form->addRow("P&rinter:", m_printers);
    form->addRow("Paper &size:", m_papers);
    form->addRow("Orientation:", orientation);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName("PrinterSetupButtons");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Installing the layout on the dialog makes the dialog the parent of the widgets created above
    // without one.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PrinterChoice PrinterSetupDialog::choice() const
{
    PrinterChoice out;
    if (m_printers->isEnabled())
        out.printer = m_printers->currentText();
    out.paper = QPageSize::PageSizeId(m_papers->currentData().toInt());
    out.orientation = QPageLayout::Orientation(m_orientation->checkedId());
    return out;
}

#ifdef RELLDG_HAVE_PRINT_SUPPORT

PrinterChoice printerChoiceOf(const QPrinter &printer)
{
    PrinterChoice out;
    out.printer = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    out.paper = layout.pageSize().id();
    // A custom page size has no entry in the paper list, so it is read as Letter, the choice's
    // default.
    if (out.paper == QPageSize::Custom)
        out.paper = QPageSize::Letter;
    out.orientation = layout.orientation();
    return out;
}

void applyPrinterChoice(QPrinter &printer, const PrinterChoice &choice)
{
    // An empty name leaves the printer as it is; page size and orientation are set in every case.
    if (!choice.printer.isEmpty() && choice.printer != printer.printerName())
        printer.setPrinterName(choice.printer);
    printer.setPageSize(QPageSize(choice.paper));
    printer.setPageOrientation(choice.orientation);
}

#endif

} // namespace platform
