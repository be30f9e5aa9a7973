#pragma once
// The label of every form: once loaded it takes its face from the form's
// font, which the language layer sets, and keeps its own style, colour and
// size.

#include <QLabel>

class TIntlLabel : public QLabel {
    Q_OBJECT

public:
    explicit TIntlLabel(QWidget* parent = nullptr);

    // The form has set the label's properties. Runs by itself when the label
    // is polished before it is first shown.
    void Loaded();

protected:
    bool event(QEvent* event) override;
};
