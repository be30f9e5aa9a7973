/*
 * Counts consecutive Ctrl+Alt letter presses against Letters and reports the completing press.
 */
#include "app/secretsequence.h"

bool SecretSequence::Key(char key, bool ctrl, bool alt)
{
    if (!ctrl || !alt) return false;
    if (key == 0 || key != Letters[count_]) {
        count_ = 0;
        return false;
    }
    if (++count_ < Length) return false;
    count_ = 0;
    return true;
}
