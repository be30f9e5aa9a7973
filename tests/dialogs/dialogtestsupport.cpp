/*
 * Helpers that drive dialogs through the real event loop: showing one and waiting until it is
 * active, sending keys to whatever holds the focus, and reaching a modal dialog from a polling
 * timer that fires inside that dialog's own event loop. The checks every dialog shares (tab order,
 * default buttons, centring, accelerators, cut-off text) walk the widget tree with findChildren.
 * They return names or a fault text, so a failing QCOMPARE shows the cause. The help helpers point
 * the help folder at the build tree and turn a context number, or the open help window, into a
 * page file name.
 */
#include "tests/dialogs/dialogtestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>

#include "gui/help/helpfolder.h"
#include "gui/help/helptopics.h"
#include "gui/help/helpviewer.h"

bool ShowActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    // A dialog over an active owner counts as active for its window before
    // it has the focus itself: wait until it is the application's window.
    return QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; });
}

void Press(QWidget& window, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Chosen again for each key, because the previous key may have moved the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        if (key.startsWith('=')) {
            for (const QChar c : key.mid(1)) {
                // keyClicks takes ASCII only; other letters come as the text
                // of a key without a code, as a keyboard layout sends them.
                if (c.unicode() < 0x80) QTest::keyClick(target, c.toLatin1());
                else QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            continue;
        }
        // QKeySequence parses names such as "Alt+A" or "Return" into the key and its modifiers.
        QTest::keySequence(target, QKeySequence(key));
        // A mnemonic clicks its button after a short animation.
        if (key.startsWith("Alt+")) QTest::qWait(200);
    }
}

void WhenModal(std::function<void(QWidget& dialog)> act)
{
    // An empty title matches whichever modal dialog is active.
    WhenModalTitled(QString(), std::move(act));
}

void WhenModalTitled(const QString& title, std::function<void(QWidget& dialog)> act)
{
    // Must be started before the call that opens the dialog, because that call blocks in the
    // dialog's own event loop, and the timer fires inside it.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, title, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!title.isEmpty() && modal->windowTitle() != title)) return;
        // Acting before the dialog is active would send keys to the wrong window.
        if (QApplication::activeWindow() != modal) {
            // Off screen no window manager activates a dialog that opens
            // as another closes; a person would click it.
            if (!title.isEmpty()) modal->activateWindow();
            return;
        }
        // Stopped before act runs, because act may run nested event loops (Press waits after
        // mnemonics) in which the timer would otherwise fire again and act twice.
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
}

QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

QString SaveGrab(QWidget& window, const QString& name)
{
    QDir().mkpath(TRELLIQ_TEST_OUTPUT_DIR);
    const QString path = QString(TRELLIQ_TEST_OUTPUT_DIR) + "/" + name + ".png";
    window.grab().toImage().save(path);
    return path;
}

QChar Accelerator(const QString& text)
{
    // An '&' at the end has no letter after it and is ignored. "&&" is a literal ampersand and is
    // stepped over whole. For example, "Save && &Quit" gives 'q', lowercased.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

QStringList TabWalk(QWidget& dialog, int steps)
{
    // The starting focus comes first, so `steps` presses give steps + 1 names.
    QStringList order{FocusName()};
    for (int i = 0; i < steps; ++i) {
        Press(dialog, {"Tab"});
        order << FocusName();
    }
    return order;
}

QStringList DefaultButtons(QWidget& dialog)
{
    QStringList defaults;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault()) defaults << button->objectName();
    }
    return defaults;
}

QString OffCentre(QWidget& dialog, QWidget& owner)
{
    const QPoint off = dialog.frameGeometry().center() - owner.frameGeometry().center();
    // The two-pixel tolerance absorbs rounding. An offset of (1, 1) reads "0,0", while (3, 0)
    // reads "3,0".
    return off.manhattanLength() <= 2 ? QStringLiteral("0,0") : QString("%1,%2").arg(off.x()).arg(off.y());
}

QString AcceleratorFault(QWidget& dialog, const std::function<bool(QAbstractButton*)>& skip)
{
    QString letters;
    // One letter set is shared by buttons and then labels, so a label repeating a button's letter
    // is reported too.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (skip && skip(button)) continue;
        const QChar letter = Accelerator(button->text());
        if (letter.isNull()) return button->objectName() + " has no accelerator";
        if (letters.contains(letter)) return QString("'%1' again in %2").arg(letter).arg(button->text());
        letters += letter;
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        const QChar letter = Accelerator(label->text());
        // A label must have an accelerator exactly when it has a buddy; either one without the
        // other is a fault.
        if (letter.isNull() != (label->buddy() == nullptr)) {
            return label->text() + (letter.isNull() ? " has a buddy but no accelerator" : " has no buddy");
        }
        if (letter.isNull()) continue;
        if (letters.contains(letter)) return QString("'%1' again in %2").arg(letter).arg(label->text());
        letters += letter;
    }
    return QString();
}

QStringList CutOff(QWidget& dialog, bool labelsToo)
{
    QStringList narrow;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        const bool text = qobject_cast<QAbstractButton*>(widget) || (labelsToo && label);
        // Hidden widgets are skipped, and so are wrapping labels, whose text is allowed to break
        // across lines.
        if (!text || !widget->isVisible() || (label && label->wordWrap())) continue;
        if (widget->width() < widget->sizeHint().width()) narrow << widget->objectName();
    }
    return narrow;
}

void UseBuildHelpPages()
{
    SetHelpFolder(std::filesystem::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "help");
}

QString ShownHelpPage()
{
    HelpViewer* viewer = HelpViewer::Current();
    return viewer ? QFileInfo(viewer->source().toLocalFile()).fileName() : QString();
}

QString PageName(int context)
{
    const std::string_view page = HelpTopics::PageOf(context);
    // A string_view need not end in a null, so its size is passed explicitly.
    return QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size()));
}
