#pragma once
// The help window: one per process, a page browser over the help folder
// with Back, Forward and Contents, captioned "Trelliq Help - <title>".
// It belongs to no window, so it stays open while the dialogs that asked
// for it come and go; closing it, or the end of the application, frees it.

#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui {
class HelpViewer;
}

class HelpViewer : public QWidget {
    Q_OBJECT

public:
    // The help window, made on the first call.
    static HelpViewer* Instance();
    // The help window when one exists, else null.
    static HelpViewer* Current();

    // Shows `page`, a local file that exists (an anchor may follow).
    void Open(const QUrl& page);
    // Brings the window to the front for `requester` (may be null). A modal
    // dialog that asks for help does not block the help window.
    void Present(QWidget* requester);

    QUrl source() const;
    // The page's own title, without the caption's prefix.
    QString pageTitle() const;

private:
    HelpViewer();
    ~HelpViewer() override;

    // Links are followed here, so that a link to a missing page gives the
    // same box as a missing page of a context.
    void FollowLink(const QUrl& link);
    void OpenContents();
    void UpdateCaption();

    std::unique_ptr<Ui::HelpViewer> ui_;
};
