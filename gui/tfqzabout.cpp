#include "gui/tfqzabout.h"

#include <QDesktopServices>
#include <QShortcut>
#include <QStandardPaths>

#include <filesystem>
#include <vector>

#include "engine/messages/uibridge.h"
#include "gui/help/helpfolder.h"
#include "gui/help/helpmessages.h"
#include "gui/help/helptopics.h"
#include "gui/help/showhelp.h"
#include "gui/programresources.h"
#include "ui_tfqzabout.h"

namespace {

constexpr int TextProductAndMaker = 20;
constexpr int TextSupportQuestion = 21;    // names the support page, asks to open it
constexpr int TextSupportTitle = 22;       // "Technical Support Help"
constexpr int TextVersion = 25;            // "Version 6.0  (Build 102)"
constexpr int TextLegalNotice = 26;
constexpr int TextCannotOpen = 5;          // "Error: Could not load Web Browser"
constexpr int TextCannotOpenTitle = 28;    // "Web Browser Loader"
constexpr int TextNoOpener = 6;            // "Error: Could not load Web Browser"
constexpr int TextNoOpenerTitle = 27;      // "Web Browser Loader"

// The desktop's opener of documents and addresses, which Qt runs for a
// file: address on a Linux desktop.
constexpr const char* DesktopOpener = "xdg-open";

constexpr int IconSide = 32;

// The support page's file, or an empty path after the help's box saying
// what is missing.
std::filesystem::path SupportPageFile()
{
    std::vector<std::filesystem::path> looked;
    const std::filesystem::path folder = HelpFolder(&looked);
    if (folder.empty()) {
        ReportMissingHelpFolder(looked);
        return {};
    }
    const std::filesystem::path file = folder / HelpTopics::SupportPage;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        ReportMissingHelpPage(file.string());
        return {};
    }
    return file;
}

}  // namespace

TfQzAbout::TfQzAbout(QWidget* owner) : TlngForm(owner), ui_(std::make_unique<Ui::TfQzAbout>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("fQzAbout"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QIcon icon = ProgramIcon();
    setWindowIcon(icon);
    ui_->imgProgramIcon->setPixmap(icon.pixmap(IconSide, IconSide));
    ui_->lblProductName->setText(GetLangString(TextProductAndMaker));
    ui_->Version->setText(GetLangString(TextVersion));
    ui_->lblLegalNotice->setText(GetLangString(TextLegalNotice));
    ui_->btnOKButton->setFocus();

    connect(ui_->btnOKButton, &QPushButton::clicked, this, [this] { done(Ok); });
    connect(ui_->btnTechSupport, &QPushButton::clicked, this, &TfQzAbout::btnTechSupportClick);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(HelpContext, this); });
}

TfQzAbout::~TfQzAbout() = default;

void TfQzAbout::btnTechSupportClick()
{
    if (gUIBridge->AskOkCancel(TextSupportTitle, TextSupportQuestion, KindInformation, nullptr) != 0) return;
    const std::filesystem::path file = SupportPageFile();
    if (file.empty()) return;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())))) return;
    // Nothing took the address: no opener on this desktop at all, or one
    // that could not open the page.
    if (QStandardPaths::findExecutable(QString::fromLatin1(DesktopOpener)).isEmpty()) {
        gUIBridge->ShowMessage(TextNoOpenerTitle, TextNoOpener, KindInformation, nullptr);
    } else {
        gUIBridge->ShowMessage(TextCannotOpenTitle, TextCannotOpen, KindInformation, nullptr);
    }
}
