#include "gui/help/helpviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QWindow>

#include "gui/help/helpmessages.h"
#include "gui/help/helptopics.h"
#include "ui_helpviewer.h"

namespace {

QPointer<HelpViewer>& TheViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

const QString CaptionPrefix = QStringLiteral("Trelliq Help");

}  // namespace

HelpViewer* HelpViewer::Instance()
{
    if (!TheViewer()) TheViewer() = new HelpViewer;
    return TheViewer();
}

HelpViewer* HelpViewer::Current()
{
    return TheViewer();
}

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window), ui_(std::make_unique<Ui::HelpViewer>())
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep the program running once its
    // last window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    QTextBrowser* page = ui_->brwPage;
    connect(ui_->btnBack, &QPushButton::clicked, page, &QTextBrowser::backward);
    connect(ui_->btnForward, &QPushButton::clicked, page, &QTextBrowser::forward);
    connect(ui_->btnContents, &QPushButton::clicked, this, &HelpViewer::OpenContents);
    connect(page, &QTextBrowser::backwardAvailable, ui_->btnBack, &QPushButton::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, ui_->btnForward, &QPushButton::setEnabled);
    connect(page, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
    connect(page, &QTextBrowser::sourceChanged, this, &HelpViewer::UpdateCaption);

    // Alt+Left and Alt+Right as in any browser; Esc closes the window.
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, page, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, page, &QTextBrowser::forward);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // A program that leaves its loop with exit() closes no windows; the
    // help window goes all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::Open(const QUrl& page)
{
    ui_->brwPage->setSource(page);
    UpdateCaption();
}

void HelpViewer::Present(QWidget* requester)
{
    QWidget* owner = requester ? requester->window() : QApplication::activeModalWidget();
    if (owner == this) owner = nullptr;
    // A transient child of the asking window: a modal dialog blocks every
    // window but its own children, and its Help button must give a help
    // window that can be read and scrolled.
    create();
    if (QWindow* handle = windowHandle()) {
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QUrl HelpViewer::source() const
{
    return ui_->brwPage->source();
}

QString HelpViewer::pageTitle() const
{
    return ui_->brwPage->documentTitle();
}

void HelpViewer::FollowLink(const QUrl& link)
{
    const QUrl target = ui_->brwPage->source().resolved(link);
    if (!target.isLocalFile()) {
        ReportMissingHelpPage(target.toString().toStdString());
        return;
    }
    const QFileInfo file(target.toLocalFile());
    if (!file.isFile()) {
        ReportMissingHelpPage(file.filePath().toStdString());
        return;
    }
    ui_->brwPage->setSource(target);
}

void HelpViewer::OpenContents()
{
    const QUrl here = ui_->brwPage->source();
    const QUrl contents = here.resolved(QUrl(QString::fromUtf8(HelpTopics::ContentsPage.data(),
                                                               HelpTopics::ContentsPage.size())));
    FollowLink(contents);
}

void HelpViewer::UpdateCaption()
{
    const QString title = pageTitle();
    setWindowTitle(title.isEmpty() ? CaptionPrefix : CaptionPrefix + QStringLiteral(" - ") + title);
}
