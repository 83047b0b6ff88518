#pragma once

#include <QValidator>

namespace platform {

// Refuses text the program's code page cannot store (Ł, Ω, 中, emoji): typed or pasted, such a
// character never enters the box, rather than being stored later as "?" unseen.
class Cp1252Validator : public QValidator {
public:
    explicit Cp1252Validator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // Whether every character of the text has a byte in the code page.
    static bool fits(const QString &text);
};

} // namespace platform
