// Cuts a prepared entry into braille display lines: one call builds the one line that starts
// at an offset and tells where it ended. Each dictionary kind has its builder (a table of
// small rules over one common algorithm); kind 32 has its own layout; the raw view shows the
// text as stored.
#pragma once

#include <string>
#include <string_view>

namespace taclex {

enum class Layout {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    Kind32,
    Raw,
};

// The layout of a dictionary kind; display mode 1 is the raw view.
Layout LayoutFor(int dicNo, int displayMode);
// Whether a line of the layout depends on the lines before it.
bool UsesFirstHash(Layout layout);
bool UsesSpan(Layout layout);

// What a line needs to know of the lines before it, as reading the entry from offset 0 in
// order finds it.
struct LineContext {
    // Offset of the entry's first "# " (builders Q and R show it as one blank), -1 for none.
    int firstHash = -1;
    // The first "# " is not known yet: the first one met becomes it.
    bool discovering = false;
    // Kind 32: inside a "#?/".."#/?" span; in: at the line's start, out: where the line ended.
    bool span = false;
    // Kind 32: stop reading at this offset (to learn the span flag there); -1 not.
    int stopAt = -1;
};

struct BuiltLine {
    std::u16string text;
    int end = 0; // offset after the last character the line consumed
};

// Widths below this are laid out as this.
constexpr int kMinLayoutWidth = 10;

// The line of the layout that starts at lineStart.
BuiltLine BuildLine(Layout layout, std::u16string_view text, int width, int lineStart, LineContext& context);

} // namespace taclex
