#pragma once

#include <QDialog>

class QLineEdit;

namespace app {
struct ProgramState;
}

namespace reports {

// "Page Printing": asks for the first and last page to print, within the page count.
class TPrintRange : public QDialog {
    Q_OBJECT
public:
    TPrintRange(app::ProgramState &state, int pageCount, QWidget *parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    int firstPage() const { return m_first; }
    int lastPage() const { return m_last; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void PrintButtonClick();
    void CancelButtonClick();
    void message(const char *text);

    app::ProgramState &m_state;
    int m_pageCount;
    QLineEdit *m_startPage = nullptr;
    QLineEdit *m_endPage = nullptr;
    bool m_confirmed = false;
    int m_first = 0;
    int m_last = 0;
};

} // namespace reports
