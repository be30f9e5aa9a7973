#pragma once
// "Show Changes...": the list of what a save would write, read-only, in a
// small window of its own. Escape and Close close it.

#include <QDialog>

#include "app/savechanges.h"

class QPlainTextEdit;

class SaveChangesWindow : public QDialog {
    Q_OBJECT
public:
    explicit SaveChangesWindow(const SaveChangeList& list, QWidget* parent = nullptr);

    // The list as shown, one line per entry.
    QString text() const;

private:
    QPlainTextEdit* changes_;
};
