#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Acts on the next modal dialog once its event loop runs; the step is expected to close it. A
// dialog left open fails the test and is closed, so the test never waits in its event loop.
// The step dies with context.
template <typename Dialog> void onNextModal(QObject *context, std::function<void(Dialog &)> step)
{
    QTimer::singleShot(0, context, [step] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        EXPECT_NE(dialog, nullptr) << "expected a " << Dialog::staticMetaObject.className();
        if (dialog)
            step(*dialog);
        if (auto *open = qobject_cast<QDialog *>(modal); open && open->isVisible()) {
            ADD_FAILURE() << open->metaObject()->className() << " was left open";
            open->done(QDialog::Rejected);
            open->hide(); // even a dialog that refuses to close ends its event loop
        }
    });
}
