#pragma once

#include "platform/ColorDialog.h"
#include "platform/DiskSpace.h"
#include "platform/FileDialogs.h"
#include "platform/FontDialog.h"
#include "platform/HelpViewer.h"
#include "platform/Messages.h"
#include "platform/PrinterSetup.h"
#include "platform/RegionalSettings.h"
#include "platform/Screen.h"

namespace platform {

// Every service of the platform, passed around as one object. It refers to implementations
// owned elsewhere (QtPlatform in the program, ScriptedPlatform in tests).
struct Platform {
    Messages &messages;
    FileDialogs &fileDialogs;
    FontDialog &fontDialog;
    ColorDialog &colorDialog;
    PrinterSetup &printerSetup;
    HelpViewer &helpViewer;
    Screen &screen;
    DiskSpace &diskSpace;
    Regional &regional;
};

} // namespace platform
