#pragma once

#include "edit/AwardPickerModel.h"

#include <QDialog>
#include <QString>

#include <string>

class QListWidget;

namespace app {
struct ProgramState;
}

namespace edit {

// Picks award names, nominations or miscellaneous notes from their list file for one field
// of the record editor.
class TMyOscarAward : public QDialog {
    Q_OBJECT
public:
    // The target text is what the editor's field holds now.
    TMyOscarAward(app::ProgramState &state, PickerPurpose purpose, const QString &targetText,
                  QWidget *parent = nullptr);
    Q_DISABLE_COPY(TMyOscarAward)

    // What Ok puts into the field: the ticked entries joined, at most 255 characters.
    QString resultText() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void applyWindowAppearance();
    void OkButtonClick();

    app::ProgramState &m_state;
    PickerPurpose m_purpose;
    QString m_targetText;
    AwardPickerModel m_model;
    QListWidget *m_list = nullptr;
    QString m_result;
};

} // namespace edit
