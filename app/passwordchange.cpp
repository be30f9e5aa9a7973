/*
 * Runs the password dialog's OK rule for the configuration, boot-time and item passwords. Each
 * PasswordChange holds a flow, which picks the caption text and help context, plus check and set
 * callbacks. The factory functions bind those callbacks by reference to a configuration or item
 * record, so the record must outlive the object. Ok checks the old password, compares the two new
 * entries after each is cut to PasswordMaxLength, then stores the new text.
 */
#include "app/passwordchange.h"

#include "engine/config/passwords.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int TextOldInvalidTitle = 255;
constexpr int TextOldInvalid = 261;       // "The old password is invalid."
constexpr int TextNoMatchTitle = 254;
constexpr int TextNoMatch = 260;          // "The new passwords do not match."

}  // namespace

std::string PasswordText(const std::string& editText)
{
    // Texts no longer than PasswordMaxLength come back unchanged.
    return editText.substr(0, PasswordMaxLength);
}

PasswordChange::PasswordChange(PasswordFlow flow, std::function<int(const char*)> check,
                               std::function<void(const char*)> set, bool isSet)
    : flow_(flow), check_(std::move(check)), set_(std::move(set)), isSet_(isSet)
{
}

int PasswordChange::captionId() const
{
    switch (flow_) {
    case PasswordFlow::Configuration: return 103;
    case PasswordFlow::Boottime: return 102;
    case PasswordFlow::Item: return 194;
    }
    // Reached only for a value outside the three flows.
    return 0;
}

int PasswordChange::helpContext() const
{
    switch (flow_) {
    case PasswordFlow::Configuration: return 13;
    case PasswordFlow::Boottime: return 14;
    case PasswordFlow::Item: return 46;
    }
    return 0;
}

PasswordChange::OkResult PasswordChange::Ok(const std::string& oldPassword, const std::string& newPassword,
                                            const std::string& confirmation)
{
    // With no password set the old field is disabled and empty, and the
    // empty text is the stored empty password.
    const std::string old = isSet_ ? PasswordText(oldPassword) : std::string();
    // With no password set, check is asked about the empty text.
    if (!check_(old.c_str())) {
        gUIBridge->ShowStopBox(TextOldInvalidTitle, gUIBridge->GetString(TextOldInvalid), false);
        return OkResult::FocusOldPassword;
    }
    const std::string wanted = PasswordText(newPassword);
    // Both entries are cut before comparing, so two that differ only past the limit count as
    // matching.
    if (wanted != PasswordText(confirmation)) {
        gUIBridge->ShowStopBox(TextNoMatchTitle, gUIBridge->GetString(TextNoMatch), false);
        return OkResult::FocusNewPassword;
    }
    set_(wanted.c_str());
    // Storing the empty text counts as no password, so a later Ok on this object ignores the old
    // field.
    isSet_ = !wanted.empty();
    return OkResult::Done;
}

PasswordChange ConfigurationPasswordChange(QZConfigData& config)
{
    // The lambdas keep a reference to config, not a copy.
    return PasswordChange(
        PasswordFlow::Configuration, [&config](const char* text) { return config.CheckConfigPassword(text); },
        [&config](const char* text) { config.SetConfigPassword(text); }, config.ConfigPasswordIsSet());
}

PasswordChange BoottimePasswordChange(QZConfigData& config)
{
    return PasswordChange(
        PasswordFlow::Boottime, [&config](const char* text) { return config.CheckBootPassword(text); },
        [&config](const char* text) { config.SetBootPassword(text); }, config.BootPasswordIsSet());
}

PasswordChange ItemPasswordChange(QZMenuItemData& item)
{
    return PasswordChange(
        PasswordFlow::Item, [&item](const char* text) { return item.CheckItemPassword(text); },
        [&item](const char* text) { item.SetPassword(text); }, item.PasswordIsSet());
}
