#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace app {
struct ProgramState;
}

namespace browse {

// "Search Options": the operators of a number or date row, or the values of a text row's
// pick list, to choose one from.
class TSearchOptions : public QDialog {
    Q_OBJECT
public:
    TSearchOptions(app::ProgramState &state, int fieldNo, QWidget *parent = nullptr);

    int fieldNo() const { return m_fieldNo; }
    // The values the record editor offers for the field.
    void LoadList(const std::vector<std::string> &values);
    // The values of a pick-list file of the program directory.
    void LoadList2(const std::string &fileName);
    void select(int position);
    // The chosen position, -1 for none.
    int selectedPosition() const;
    std::string selectedText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    app::ProgramState &m_state;
    int m_fieldNo;
    QLabel *m_fieldNameLabel = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace browse
