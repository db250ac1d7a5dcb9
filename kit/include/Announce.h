// What the kit asks of every program's main frame: speak and show a message.
#pragma once

#include "afx.h"

class CAnnouncer {
public:
    virtual ~CAnnouncer() = default;
    // Clears the braille line, shows the text from the position in the mode and
    // speaks it (synchronously when wait is TRUE); nothing while output is off.
    virtual void Announce(const CString& text, int position, int mode, BOOL wait) = 0;
    // The same, in braille only.
    virtual void AnnounceBrailleOnly(const CString& text, int position, int mode) = 0;
};

// The frames' common body of Announce on their output edit.
template <class Edit>
void AnnounceOnEdit(
    Edit& edit, bool outputOn, const CString& text, int position, int mode, BOOL wait, bool speak)
{
    if (!outputOn) return;
    edit.SetAsciiOnly(0);
    edit.SetControl(4);
    edit.PlayBrl(0, CString(u""), 0);
    edit.PlayBrl(position, text, mode);
    if (!speak) return;
    if (wait) edit.SetSync(1);
    edit.PlayTts(text);
    if (wait) edit.SetSync(0);
}

// The body of Announce for the frames that leave the braille line and the edit's settings as
// they are: shows the text, then speaks it unless braille only is asked for.
template <class Edit>
void PlayOnEdit(Edit& edit, bool outputOn, const CString& text, int position, int mode, BOOL wait, bool speak)
{
    if (!outputOn) return;
    edit.PlayBrl(position, text, mode);
    if (!speak) return;
    if (wait) edit.SetSync(1);
    edit.PlayTts(text);
    if (wait) edit.SetSync(0);
}
