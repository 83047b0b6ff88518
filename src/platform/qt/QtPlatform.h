/*
 * Holds one Qt-based implementation of each platform service, plus the system disk-space query,
 * and bundles them into a Platform value on request.
 */
#pragma once

#include "platform/Platform.h"
#include "platform/qt/QtColorDialog.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/QtFontDialog.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessages.h"
#include "platform/qt/QtPrinterSetup.h"
#include "platform/qt/QtRegional.h"
#include "platform/qt/QtScreen.h"

namespace platform {

// The program's platform: every service on Qt and the real file systems. Needs a
// QApplication.
class QtPlatform {
public:
    QtPlatform() = default;
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    // Passes the members in this order: messages, file dialogs, font, colour, printer setup, help,
    // screen, disk space, regional.
    Platform platform()
    {
        return Platform{m_messages,   m_fileDialogs, m_fontDialog, m_colorDialog, m_printerSetup,
                        m_helpViewer, m_screen,      m_diskSpace,  m_regional};
    }
    // Gives the concrete QtPrinterSetup so callers can reach its printer().
    QtPrinterSetup &printerSetup() { return m_printerSetup; }

private:
    QtMessages m_messages;
    QtFileDialogs m_fileDialogs;
    QtFontDialog m_fontDialog;
    QtColorDialog m_colorDialog;
    QtPrinterSetup m_printerSetup;
    QtHelpViewer m_helpViewer;
    QtScreen m_screen;
    SystemDiskSpace m_diskSpace;
    QtRegional m_regional;
};

} // namespace platform
