#pragma once

#include <QDialog>

namespace app {
struct ProgramState;
}

namespace help {

// "About": the program's name and version, the files it is using and where they are, and
// the licences of what it is built with.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(app::ProgramState &state, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    app::ProgramState &m_state;
};

} // namespace help
