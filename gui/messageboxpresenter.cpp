/*
 * Turns a host message-box request into a QMessageBox. MakeBox maps the style's icon and button
 * bits, Show runs the box modally, and AnswerOf turns the clicked button back into the host's
 * answer code. After each box, Show queues a check that ends the application when an exit was
 * requested.
 */
#include "gui/messageboxpresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include <memory>

#include "gui/tlngform.h"

namespace {

QMessageBox::Icon IconOfStyle(uint32_t style)
{
    // Only the icon bits count; any other icon value shows no icon.
    switch (style & host::MB_ICONMASK) {
    case host::MB_ICONSTOP: return QMessageBox::Critical;
    case host::MB_ICONQUESTION: return QMessageBox::Question;
    case host::MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case host::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The engine's texts break lines with "\r\n"; a box shows "\n".
QString BoxText(const std::string& text)
{
    return FromWindowsText(text.c_str()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QMessageBox* QtMessageBoxPresenter::MakeBox(const std::string& title, const std::string& text, uint32_t style,
                                            bool ownerless)
{
    // Unless ownerless, the box's parent is whichever window is active now, possibly none.
    QWidget* owner = ownerless ? nullptr : QApplication::activeWindow();
    auto* box = new QMessageBox(IconOfStyle(style), BoxText(title), BoxText(text), QMessageBox::NoButton, owner);
    // Plain text, so markup-like characters in the engine's texts show as typed.
    box->setTextFormat(Qt::PlainText);
    switch (style & host::MB_BUTTONMASK) {
    case host::MB_OKCANCEL:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case host::MB_YESNO:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    // Any other button style, unknown ones included, gets a single OK that Escape also answers.
    default:
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    }
    return box;
}

int QtMessageBoxPresenter::AnswerOf(const QMessageBox& box)
{
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    switch (pressed) {
    case QMessageBox::Ok: return host::IDOK;
    case QMessageBox::Yes: return host::IDYES;
    case QMessageBox::No: return host::IDNO;
    case QMessageBox::Cancel: return host::IDCANCEL;
    default:
        // Closed without a button: the escape answer of its kind.
        return box.standardButtons().testFlag(QMessageBox::No)       ? host::IDNO
               : box.standardButtons().testFlag(QMessageBox::Cancel) ? host::IDCANCEL
                                                                     : host::IDOK;
    }
}

int QtMessageBoxPresenter::Show(const std::string& title, const std::string& text, uint32_t style, bool ownerless)
{
    // The unique_ptr deletes the box once its answer is read.
    std::unique_ptr<QMessageBox> box(MakeBox(title, text, style, ownerless));
    box->exec();
    const int answer = AnswerOf(*box);
    // The bridge asks for the end only after this returns; the check runs
    // from the event loop, once the reporting call has returned.
    QMetaObject::invokeMethod(
        qApp, [] {
            // Runs from the event loop after Show has returned to the reporter; ends with exit
            // status 1.
            if (host::ApplicationExitRequested()) QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    return answer;
}
