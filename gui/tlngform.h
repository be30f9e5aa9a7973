#pragma once
// The base of every window of the configuration program but the splash: a
// form whose run-time texts come from the message tables through the bridge.

#include <QDialog>
#include <QString>

#include <string>

class TlngForm : public QDialog {
    Q_OBJECT
public:
    explicit TlngForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // UI text `id` (gUIBridge->GetString), Windows characters turned into
    // the toolkit's text.
    static QString GetLangString(int id);
};

// Windows text (code page 1252 bytes) to the toolkit's text and back; the
// engine keeps names and passwords as the Windows side has them.
QString FromWindowsText(const char* text);
std::string ToWindowsText(const QString& text);
