#include "tests/dialogs/dialogtestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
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
        QTest::keySequence(target, QKeySequence(key));
        // A mnemonic clicks its button after a short animation.
        if (key.startsWith("Alt+")) QTest::qWait(200);
    }
}

void WhenModal(std::function<void(QWidget& dialog)> act)
{
    WhenModalTitled(QString(), std::move(act));
}

void WhenModalTitled(const QString& title, std::function<void(QWidget& dialog)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, title, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!title.isEmpty() && modal->windowTitle() != title)) return;
        if (QApplication::activeWindow() != modal) {
            // Off screen no window manager activates a dialog that opens
            // as another closes; a person would click it.
            if (!title.isEmpty()) modal->activateWindow();
            return;
        }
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
    return QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size()));
}
