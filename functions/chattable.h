#pragma once

// One chat entry per option code a selection list can hold (no cancel codes).
namespace generate {

struct ChatEntry {
    int code;
    const char *text;  // UTF-8, ends with the blank that separates entries
    const char *color;
    const char *hover;  // UTF-8; nullptr for the multiplier entries
};

// nullptr when the code has no entry.
const ChatEntry *findChatEntry(int code);

}  // namespace generate
