#include "gui/help/helpviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "gui/help/helpmessages.h"
#include "gui/help/helptopics.h"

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

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep the program running once its
    // last window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(CaptionPrefix);

    btnBack_ = new QPushButton(tr("&Back"), this);
    btnBack_->setObjectName(QStringLiteral("btnBack"));
    btnForward_ = new QPushButton(tr("&Forward"), this);
    btnForward_->setObjectName(QStringLiteral("btnForward"));
    btnContents_ = new QPushButton(tr("&Contents"), this);
    btnContents_->setObjectName(QStringLiteral("btnContents"));
    for (QPushButton* button : {btnBack_, btnForward_, btnContents_}) button->setAutoDefault(false);

    brwPage_ = new QTextBrowser(this);
    brwPage_->setObjectName(QStringLiteral("brwPage"));
    brwPage_->setOpenLinks(false);
    brwPage_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack_);
    buttons->addWidget(btnForward_);
    buttons->addWidget(btnContents_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(brwPage_, 1);

    btnBack_->setEnabled(false);
    btnForward_->setEnabled(false);
    connect(btnBack_, &QPushButton::clicked, brwPage_, &QTextBrowser::backward);
    connect(btnForward_, &QPushButton::clicked, brwPage_, &QTextBrowser::forward);
    connect(btnContents_, &QPushButton::clicked, this, &HelpViewer::OpenContents);
    connect(brwPage_, &QTextBrowser::backwardAvailable, btnBack_, &QPushButton::setEnabled);
    connect(brwPage_, &QTextBrowser::forwardAvailable, btnForward_, &QPushButton::setEnabled);
    connect(brwPage_, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
    connect(brwPage_, &QTextBrowser::sourceChanged, this, &HelpViewer::UpdateCaption);

    // Alt+Left and Alt+Right as in any browser; Esc closes the window.
    connect(new QShortcut(QKeySequence::Back, this), &QShortcut::activated, brwPage_, &QTextBrowser::backward);
    connect(new QShortcut(QKeySequence::Forward, this), &QShortcut::activated, brwPage_, &QTextBrowser::forward);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    // The application's end frees the window even while it is open.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });

    resize(640, 560);
}

void HelpViewer::Open(const QUrl& page)
{
    brwPage_->setSource(page);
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
    return brwPage_->source();
}

QString HelpViewer::pageTitle() const
{
    return brwPage_->documentTitle();
}

void HelpViewer::FollowLink(const QUrl& link)
{
    const QUrl target = brwPage_->source().resolved(link);
    if (!target.isLocalFile()) {
        ReportMissingHelpPage(target.toString().toStdString());
        return;
    }
    const QFileInfo file(target.toLocalFile());
    if (!file.isFile()) {
        ReportMissingHelpPage(file.filePath().toStdString());
        return;
    }
    brwPage_->setSource(target);
}

void HelpViewer::OpenContents()
{
    const QUrl here = brwPage_->source();
    const QUrl contents = here.resolved(QUrl(QString::fromUtf8(HelpTopics::ContentsPage.data(),
                                                               HelpTopics::ContentsPage.size())));
    FollowLink(contents);
}

void HelpViewer::UpdateCaption()
{
    const QString title = pageTitle();
    setWindowTitle(title.isEmpty() ? CaptionPrefix : CaptionPrefix + QStringLiteral(" - ") + title);
}
