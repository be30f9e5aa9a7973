#pragma once
// Driving a dialog the way a person does: shown (on an owner window or on
// its own), keys typed into whatever has the focus, the grab written to the
// test's output folder; the help pages of this build.

#include <QAbstractButton>
#include <QDialog>
#include <functional>
#include <QImage>
#include <QString>
#include <QStringList>

// Shows `dialog` without a nested event loop and waits until it is the
// active window. False when it never became active.
bool ShowActive(QDialog& dialog);

// Types `keys` in turn into the focused widget (else into `window`): an
// entry starting with "=" is text typed character by character, any other
// entry a key sequence ("Alt+A", "Ctrl+Alt+L", "Return", "Escape", "Tab").
// After an accelerator it lets the button's animated click happen.
void Press(QWidget& window, const QStringList& keys);

// Runs `act` on the modal dialog once one is shown and active: for the
// calls that show a dialog with its own event loop.
void WhenModal(std::function<void(QWidget& dialog)> act);
// The same for the modal dialog titled `title` only (for dialogs that open
// one another), which is activated when it is not yet.
void WhenModalTitled(const QString& title, std::function<void(QWidget& dialog)> act);

// The object name of the widget with the focus, empty for none.
QString FocusName();

// Writes the window's grab as NAME.png into the test output folder; the path.
QString SaveGrab(QWidget& window, const QString& name);

// ---- what every dialog does alike ------------------------------------------
// The accelerator letter of a text ("Con&firm" -> 'f'), null for none.
QChar Accelerator(const QString& text);
// The object names of the controls the focus visits: the focused one, then
// one per Tab for `steps` presses.
QStringList TabWalk(QWidget& dialog, int steps);
// The object names of the default push buttons.
QStringList DefaultButtons(QWidget& dialog);
// How far the dialog's centre is from its owner's, as "dx,dy"; "0,0" when
// within two pixels.
QString OffCentre(QWidget& dialog, QWidget& owner);
// What breaks "one accelerator per letter, on every button, and labels with
// one have a buddy"; empty when nothing does. Buttons for which `skip`
// answers true are left out (texts that are data, arrows without text).
QString AcceleratorFault(QWidget& dialog, const std::function<bool(QAbstractButton*)>& skip = {});
// The visible buttons (and labels, with `labelsToo`, but for those that wrap
// their text) narrower than their text asks for, by object name.
QStringList CutOff(QWidget& dialog, bool labelsToo = true);

// The help window reads the pages this build lays out.
void UseBuildHelpPages();
// The file name of help context `context`'s page.
QString PageName(int context);
// The file name of the page the help window shows, empty when none is open.
QString ShownHelpPage();
