#pragma once
// The six letter keys that, typed in the menu list with Ctrl and Alt held,
// show the two hidden menu items ("&Testing..." and "C&hange Background
// Bitmap..."). None of them is a letter the window's own Ctrl+Alt keys use
// (A, I, N, L).

class SecretSequence {
public:
    static constexpr char Letters[] = "ZVTEST";
    static constexpr int Length = 6;

    // One key down in the list: `key` is the upper-case letter of a letter
    // key, 0 for any other key (modifier keys on their own are not passed).
    // Keys without both Ctrl and Alt leave the count alone; with both, the
    // expected letter advances it and any other key sets it back to 0.
    // True when this key completed the sequence (the count starts again).
    bool Key(char key, bool ctrl, bool alt);

    int count() const { return count_; }

private:
    int count_ = 0;
};
