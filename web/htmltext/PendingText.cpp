// Where the pending text of a page goes when a tag ends it.
#include "HtmlScan.h"

#include "HtmlString.h"

namespace htmltext {

namespace {

bool IsCheckOrRadio(const PageElement* element)
{
    std::int32_t field = element->type & PE_FIELD_MASK;
    return field == PE_INPUT_CHECKBOX || field == PE_INPUT_RADIO;
}

// A label after a check box or radio button that has none yet becomes its text.
bool GiveToCheckBox(HtmlScan& scan, PageElement* last)
{
    if (!IsCheckOrRadio(last) || last->text || IsBlank(scan.pending)) return false;
    return (last->text = CopyText(scan.pending)) != nullptr;
}

// An option's label arrives with the next flush; an option without a value submits it.
bool GiveToOption(HtmlScan& scan, PageElement* last)
{
    if (last->type != PE_OPTION) return false;
    bool filled = false;
    if (!last->text) filled = (last->text = CopyText(scan.pending)) != nullptr;
    if (!last->value && (last->value = CopyText(scan.pending))) {
        // Kept as the initial value too, so that a form reset gives the label back.
        HtmlFreeMem(last->initialValue);
        last->initialValue = CopyText(scan.pending);
        filled = true;
    }
    return filled;
}

void PendingToElements(HtmlScan& scan, bool withFlags)
{
    if (IsBlank(scan.pending)) return;
    NewElement element;
    element.text = scan.pending;
    element.textLength = static_cast<std::int32_t>(scan.pending.size());
    if (withFlags && scan.flags) {
        element.type = scan.flags;
        HtmlAppendElement(element);
        scan.flags = 0;
    } else {
        HtmlAppendSentences(element);
    }
}

} // namespace

void FlushPending(HtmlScan& scan)
{
    if (PageElement* last = Elements().Last();
        last && (GiveToCheckBox(scan, last) || GiveToOption(scan, last)))
        scan.pending.clear();
    PendingToElements(scan, true);
    scan.pending.clear();
    if (scan.name || scan.id) {
        NewElement anchor;
        anchor.type = PE_ANCHOR;
        anchor.name = scan.name;
        anchor.value = scan.id;
        HtmlAppendElement(anchor);
    }
}

void FlushAtEnd(HtmlScan& scan)
{
    PendingToElements(scan, false);
    scan.pending.clear();
    if (scan.refresh) {
        NewElement refresh;
        refresh.type = PE_REFRESH;
        refresh.href = scan.refresh;
        HtmlAppendElement(refresh);
    }
}

} // namespace htmltext
