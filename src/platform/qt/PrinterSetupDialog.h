#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QPrinter;

namespace platform {

// What printer set-up chooses: the printer reports go to, its paper and the orientation.
struct PrinterChoice {
    QString printer; // empty: no printer is installed
    QPageSize::PageSizeId paper = QPageSize::Letter;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool operator==(const PrinterChoice &) const = default;
};

// Printer set-up: a printer from the list, a paper size and an orientation, with OK and
// Cancel. It only chooses; nothing is printed from here.
class PrinterSetupDialog : public QDialog {
public:
    PrinterSetupDialog(const QStringList &printers, const PrinterChoice &current, QWidget *parent = nullptr);

    PrinterChoice choice() const;

    // The paper sizes offered, most usual first.
    static const QList<QPageSize::PageSizeId> &paperSizes();

private:
    QComboBox *m_printers;
    QComboBox *m_papers;
    QButtonGroup *m_orientation;
};

#ifdef RELLDG_HAVE_PRINT_SUPPORT
PrinterChoice printerChoiceOf(const QPrinter &printer);
void applyPrinterChoice(QPrinter &printer, const PrinterChoice &choice);
#endif

} // namespace platform
