// tqcfg32: the configuration program. Edits the boot menu of the machine
// that the description names (--machine FILE, else $TRELLIQ_MACHINE, else
// ./machine.toml) and saves it.
//
// Exit status: 0 after the window closed, or after an unattended save (/SX)
// with every part written, or when a running program on the same machine
// was asked to show its window instead; 1 when the save was refused or a
// part was not written, or a critical error ended the program; 2 when the
// machine description cannot be read; 3 when the start-up ended the program.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/configurationprogram.h"
#include "app/unattendedrun.h"
#include "engine/messages/bebuibridge.h"
#include "engine/messages/messagetables.h"
#include "gui/messageboxpresenter.h"
#include "gui/programdialogsfactory.h"
#include "gui/singleinstance.h"
#include "gui/tfqzmain.h"
#include "gui/tfqzsplash.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"

namespace {

constexpr int ExitMachine = 2;
constexpr const char* ScreenshotOption = "--screenshot";
constexpr const char* VersionOption = "--version";

// Takes "--screenshot FILE" (or "--screenshot=FILE") out of `arguments`.
std::optional<std::string> TakeScreenshotOption(std::vector<std::string>& arguments)
{
    std::optional<std::string> file;
    const std::string withValue = std::string(ScreenshotOption) + "=";
    for (size_t i = 0; i < arguments.size();) {
        if (arguments[i] == ScreenshotOption && i + 1 < arguments.size()) {
            file = arguments[i + 1];
            arguments.erase(arguments.begin() + i, arguments.begin() + i + 2);
        } else if (arguments[i].rfind(withValue, 0) == 0) {
            file = arguments[i].substr(withValue.size());
            arguments.erase(arguments.begin() + i);
        } else {
            ++i;
        }
    }
    return file;
}

// Without a display the program runs on Qt's offscreen platform (the
// unattended run, scripts, tests).
void ChoosePlatformWithoutDisplay()
{
    const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

bool Trace()
{
    const char* trace = std::getenv("TQCFG32_TRACE");
    return trace && *trace && std::string(trace) != "0";
}

int StatusOfSave(SaveOutcome save)
{
    switch (save) {
    case SaveOutcome::Complete: return UnattendedSaved;
    case SaveOutcome::NotAttempted: return UnattendedStartupEnded;
    default: return UnattendedNotSaved;
    }
}

bool SaveScreenshot(TfQzMain& window, const std::string& file)
{
    window.show();
    QApplication::processEvents();
    if (window.grab().save(QString::fromStdString(file), "PNG")) return true;
    std::cerr << "tqcfg32: cannot write the screenshot " << file << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything else: the version needs no display and no machine.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == VersionOption) {
            std::cout << "tqcfg32 " TRELLIQ_VERSION "\n";
            return 0;
        }
    }
    ChoosePlatformWithoutDisplay();
    QApplication application(argc, argv);   // takes Qt's own options out
    QCoreApplication::setApplicationName(QStringLiteral("Trelliq"));

    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) arguments.push_back(argument.toStdString());
    const std::optional<std::string> screenshot = TakeScreenshotOption(arguments);
    const SplitCommandLine commandLine = SplitHostOptions(arguments);

    std::string error;
    auto machine = host::LoadResolvedMachine(host::ResolveMachinePath(commandLine.machine.value_or("")), error);
    if (!machine) {
        std::cerr << "tqcfg32: " << error << "\n";
        // Started from the desktop menu nobody reads standard error.
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && !screenshot) {
            QMessageBox::critical(nullptr, QString::fromLatin1(UITexts[ConfigurationProgram::ApplicationTitleText]),
                                  QString::fromStdString(error + "\n\nName a machine description with --machine FILE "
                                                         "or TRELLIQ_MACHINE, or write one for this computer with "
                                                         "\"trelliq machine describe-host --out ~/machine.toml\"."));
        }
        return ExitMachine;
    }
    for (const std::string& warning : machine->warnings) std::cerr << "tqcfg32: warning: " << warning << "\n";
    const std::filesystem::path objects = machine->objects;
    const std::string programPath = machine->program;
    host::UseMachine(std::move(*machine));

    SingleInstance instance(objects);
    if (instance.AskRunningToShow()) return 0;
    instance.Listen();

    TfQzSplash splash;
    splash.show();
    QApplication::processEvents();

    // Off screen no one can answer a box: it goes to standard error, and a
    // question is answered No (in log mode the bridge answers Yes itself).
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        host::SetMessageBoxPresenter(std::make_unique<host::ConsolePresenter>(false));
    } else {
        host::SetMessageBoxPresenter(std::make_unique<QtMessageBoxPresenter>());
    }
    std::unique_ptr<ProgramDialogs> dialogs = MakeProgramDialogs(nullptr);
    ConfigurationProgram program(*dialogs, std::make_unique<BEB_UIBRIDGE>());
    SetProgramDialogsProgram(*dialogs, program);
    TfQzMain window(program, &splash);
    SetProgramDialogsOwner(*dialogs, &window);

    const StartupOutcome outcome = window.Start({programPath, commandLine.arguments});
    if (screenshot && !SaveScreenshot(window, *screenshot)) return UnattendedNotSaved;
    if (outcome == StartupOutcome::Ended) return StatusOfSave(program.lastSave());
    if (host::ApplicationExitRequested()) return UnattendedNotSaved;
    if (screenshot) return 0;

    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&window] {
        if (Trace()) std::cerr << "tqcfg32: a second start asked for this window\n";
        if (window.isMinimized()) window.showNormal();
        else window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&window, &QDialog::finished, &application, [] { QCoreApplication::exit(0); });
    window.show();
    window.activateWindow();
    const int status = QApplication::exec();
    return host::ApplicationExitRequested() ? UnattendedNotSaved : status;
}
