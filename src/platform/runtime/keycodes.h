// Key codes as the window code tests them: a key's code plus 0x100 for Shift, 0x200 for Ctrl
// and 0x400 for Alt (Ctrl+F8 = 631, Ctrl+H = 584), and the mouse "keys" a click or
// double-click reports. A display back end reports every key in this numbering.
#pragma once

namespace cb {

inline constexpr int kShiftMask = 0x100;
inline constexpr int kCtrlMask = 0x200;
inline constexpr int kAltMask = 0x400;

constexpr int Shift(int key) {
    return key | kShiftMask;
}
constexpr int Ctrl(int key) {
    return key | kCtrlMask;
}
constexpr int Alt(int key) {
    return key | kAltMask;
}

// Mouse buttons: what KeyCode() reads after a click or double-click on a control.
inline constexpr int kMouseLeft = 1;
inline constexpr int kMouseRight = 2;
inline constexpr int kMouseLeft2 = 5;  // left double-click
inline constexpr int kMouseRight2 = 6;

inline constexpr int kBackspaceKey = 8;
inline constexpr int kTabKey = 9;
inline constexpr int kEnterKey = 13;
inline constexpr int kEscKey = 27;
inline constexpr int kSpaceKey = 32;
inline constexpr int kPgUpKey = 33;
inline constexpr int kPgDnKey = 34;
inline constexpr int kEndKey = 35;
inline constexpr int kHomeKey = 36;
inline constexpr int kLeftKey = 37;
inline constexpr int kUpKey = 38;
inline constexpr int kRightKey = 39;
inline constexpr int kDownKey = 40;
inline constexpr int kInsertKey = 45;
inline constexpr int kDeleteKey = 46;
// Letters A..Z are 65..90 and digits 0..9 are 48..57, as their upper-case characters.
constexpr int LetterKey(char upper) {
    return static_cast<int>(upper);
}
inline constexpr int kF1Key = 112;  // F1..F12 are 112..123
constexpr int FunctionKey(int n) {
    return kF1Key + n - 1;
}
inline constexpr int kQuoteKey = 222;  // the ' key

inline constexpr int kCtrlF8 = Ctrl(FunctionKey(8));  // 631: opens the rights editor
inline constexpr int kCtrlQuote = Ctrl(kQuoteKey);    // 734: restores a field from history
inline constexpr int kCtrlH = Ctrl(LetterKey('H'));   // 584: the same, in some forms

static_assert(kCtrlF8 == 631 && kCtrlQuote == 734 && kCtrlH == 584);

}  // namespace cb
