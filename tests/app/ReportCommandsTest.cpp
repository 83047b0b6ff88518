#include "AppTestSupport.h"
#include "ModalDialogs.h"

#include "app/CommandAvailability.h"

#include "reports/TMyReport.h"

#include <QAction>
#include <QListWidget>

namespace {

// Reports and Print from the main window open the Reports window on the report definitions.
class ReportCommandsTest : public AppTest {
protected:
    void SetUp() override
    {
        makeVideoDatabase(master(), {"Charlie", "Alpha"});
        ASSERT_TRUE(start().started());
    }
};

TEST_F(ReportCommandsTest, ReportsAndPrintOpenTheReportsWindow)
{
    // The lettered ReportButton follows the button bar; with speed buttons it is hidden.
    EXPECT_TRUE(app::isAvailable("ReportButton"));
    for (const char *name : {"MenuReports", "MenuPrint", "ReportSpeed"}) {
        QObject *control = m_main->findChild<QObject *>(name);
        ASSERT_NE(control, nullptr) << name;
        if (auto *action = qobject_cast<QAction *>(control))
            EXPECT_TRUE(action->isEnabled()) << name;
        else
            EXPECT_TRUE(qobject_cast<QWidget *>(control)->isEnabled()) << name;
    }
    for (const char *command : {"MenuReports", "MenuPrint"}) {
        int listed = 0;
        onNextModal<reports::TMyReport>(m_main.get(), [&](reports::TMyReport &window) {
            listed = window.findChild<QListWidget *>("ReportBox")->count();
            window.reject();
        });
        m_main->findChild<QAction *>(command)->trigger();
        EXPECT_EQ(listed, 6) << command; // the default reports start-up wrote
    }
}

} // namespace
