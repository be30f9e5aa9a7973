#pragma once
// MessageBoxA and the application's exit request. Where a box appears is the
// presenter's business: the terminal for command-line programs, a Qt dialog
// in the configuration program, a script in tests.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_OKCANCEL = 0x01;
inline constexpr uint32_t MB_YESNO = 0x04;
inline constexpr uint32_t MB_ICONSTOP = 0x10;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_BUTTONMASK = 0x0F;
inline constexpr uint32_t MB_ICONMASK = 0xF0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows one box and returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO).
    // `ownerless`: the box has no owner window.
    virtual int Show(const std::string& title, const std::string& text, uint32_t style,
                     bool ownerless) = 0;
};

// Writes boxes to standard error. A question is asked on the controlling
// terminal; without one it is answered No (Cancel), unless `assumeYes`.
class ConsolePresenter : public MessageBoxPresenter {
public:
    explicit ConsolePresenter(bool assumeYes) : assumeYes_(assumeYes) {}
    int Show(const std::string& title, const std::string& text, uint32_t style,
             bool ownerless) override;

private:
    bool assumeYes_;
};

// The process-wide presenter; the host starts with a ConsolePresenter that
// answers No.
void SetMessageBoxPresenter(std::unique_ptr<MessageBoxPresenter> presenter);
MessageBoxPresenter& CurrentMessageBoxPresenter();

int MessageBoxA(const std::string& text, const std::string& title, uint32_t style,
                bool ownerless = false);

// PostQuitMessage's stand-in: the application is asked to terminate once
// control is back in its loop. The program reads the request and ends.
void RequestApplicationExit();
bool ApplicationExitRequested();
void ClearApplicationExitRequest();

}  // namespace host
