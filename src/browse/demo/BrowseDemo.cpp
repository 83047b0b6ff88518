// browse_demo page0 .. page5 | sort: shows that dialog over default settings.

#include "state/ProgramState.h"
#include "browse/TMySortOrder.h"
#include "browse/TViewConfig.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const char *what = argc > 1 ? argv[1] : "page0";

    platform::QtPlatform services;
    platform::Platform platform = services.platform();
    app::ProgramState state(platform);
    state.settings.sortOrder = {1, 11, 0, 0};

    std::unique_ptr<QDialog> dialog;
    if (std::strcmp(what, "sort") == 0) {
        dialog = std::make_unique<browse::TMySortOrder>(state, nullptr);
    } else if (std::strncmp(what, "page", 4) == 0 && what[4] >= '0' && what[4] <= '5' && what[5] == 0) {
        auto config = std::make_unique<browse::TViewConfig>(state, nullptr);
        config->findChild<QTabWidget *>("MyTabbedPage")->setCurrentIndex(what[4] - '0');
        dialog = std::move(config);
    } else {
        std::fprintf(stderr, "usage: browse_demo page0..page5 | sort\n");
        return 2;
    }
    dialog->show();
    return application.exec();
}
