/*
 * Applies a changed reading option to the controls it concerns. The option is looked up in a
 * table, and its handler passes the value to those controls that are present; null pointers are
 * skipped.
 */
#include "ReadingOptions.h"

#include <initializer_list>

#include "tivctrl.h"

namespace {

void SetBrailleGrade(const ReadingOptionControls& c, int value)
{
    // Naming the base type lets pointers to different control classes share one loop.
    for (CTivCtrlBase* control : std::initializer_list<CTivCtrlBase*> { c.edit, c.menu, c.prompt })
        if (control) control->SetReadingGrade(value);
}

void SetAdvanceVoice(const ReadingOptionControls& c, int value)
{
    if (c.edit) c.edit->SetAdvanceVoice(value);
}

void SetJapaneseLanguage(const ReadingOptionControls& c, int value)
{
    if (c.edit) c.edit->SetJpnLangMode(value);
    if (c.fileDialog) c.fileDialog->SetJpnLangMode(value);
}

void SetJapaneseKeys(const ReadingOptionControls& c, int value)
{
    if (c.edit) c.edit->SetJpnKeyMode(value);
    if (c.fileDialog) c.fileDialog->SetJpnKeyMode(value);
}

struct OptionHandler {
    WPARAM option;
    void (*apply)(const ReadingOptionControls&, int);
};

// A new option needs a row here as well as its function; without the row it is ignored.
constexpr OptionHandler kHandlers[] = {
    { kReadingOptionBrailleGrade, SetBrailleGrade },
    { kReadingOptionAdvanceVoice, SetAdvanceVoice },
    { kReadingOptionJapaneseLanguage, SetJapaneseLanguage },
    { kReadingOptionJapaneseKeys, SetJapaneseKeys },
};

} // namespace

LRESULT ApplyReadingOption(const ReadingOptionControls& controls, WPARAM option, LPARAM value)
{
    // An option without a row changes nothing, and the result is still 0.
    for (const OptionHandler& handler : kHandlers)
        if (handler.option == option) handler.apply(controls, static_cast<int>(value));
    return 0;
}
