#pragma once
// Setting or changing one of the three passwords (TfQzSetPw's logic) and
// reading the entered configuration password (TfQzEntPw's). Every password
// text holds at most 16 characters: longer texts are cut, as the edits take
// no more.

#include <functional>
#include <string>

class QZConfigData;
class QZMenuItemData;

enum class PasswordFlow { Configuration, Boottime, Item };

class PasswordChange {
public:
    // What OK did: closed (the password is set), or stayed open with the
    // focus on the old or the new password after its box.
    enum class OkResult { Done, FocusOldPassword, FocusNewPassword };

    // `check` answers nonzero when a text is the stored password; `set`
    // stores a text (the empty one removes the protection).
    PasswordChange(PasswordFlow flow, std::function<int(const char*)> check, std::function<void(const char*)> set,
                   bool isSet);

    PasswordFlow flow() const { return flow_; }
    // UI text 103, 102 or 194.
    int captionId() const;
    // 13, 14 or 46.
    int helpContext() const;
    // edtOldPassword is enabled (window colour) only when a password is set;
    // disabled it has the button-face colour and stays empty.
    bool OldPasswordEnabled() const { return isSet_; }

    // btnOKClick: a wrong old password shows UI text 261 titled 255 (stop
    // icon), differing new passwords UI text 260 titled 254; else the new
    // password is set at once and nothing undoes it later.
    OkResult Ok(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation);

private:
    PasswordFlow flow_;
    std::function<int(const char*)> check_;
    std::function<void(const char*)> set_;
    bool isSet_;
};

// The three flows over their records.
PasswordChange ConfigurationPasswordChange(QZConfigData& config);
PasswordChange BoottimePasswordChange(QZConfigData& config);
PasswordChange ItemPasswordChange(QZMenuItemData& item);

// At most the first 16 characters of an edit's text, as TfQzEntPw's OK
// copies them into its 20-byte buffer.
std::string PasswordText(const std::string& editText);
