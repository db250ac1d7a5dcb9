// The library's forms: one pass over a form's HTML into its fields, and the POST body built
// from the fields as the user left them.
#pragma once

#include <vector>

#include "afx.h"

namespace tomeport {

enum FieldKind {
    KindText = 0, // input type="text" with class="IMEON": Japanese input
    KindTextAscii = 1, // input type="text" without it
    KindTextarea = 2, // never made by the parser; shown like text
    KindPassword = 3,
    KindSubmit = 4,
    KindReset = 5,
    KindSelect = 6,
    KindOption = 7, // one per option of a named select, after it
    KindRadio = 8,
    KindCheckbox = 9,
    KindHidden = 10,
    KindClose = 11, // appended after the last field
};

struct FormField {
    int kind = KindHidden;
    CString label;
    CString name; // an option's is its select's
    CString value; // as read, later as the user chose or typed
    int checked = 0;
    int shown = 0; // a focus stop of the form screen
};

void ResetFormField(FormField& field);

// Text, text_asc, textarea and password: fields written in the edit.
inline bool IsEditKind(int kind)
{
    return kind == KindText || kind == KindTextAscii || kind == KindTextarea || kind == KindPassword;
}

struct HtmlForm {
    std::vector<FormField> fields; // in document order
    CString method;
    CString action; // absolute
};

// The name of a kind in the field listing ("text", "text_asc", ...); empty for the close field.
const char16_t* FieldKindName(int kind);

// Empties the form and fills it from html, the text of one form from its "<form" (to its
// "</form>", or only its start). Attributes count only as name="value" with nothing around
// them. A relative action is resolved against requestUrl. Returns 1.
int ParseHtmlForm(HtmlForm& form, const CString& html, const CString& requestUrl);

// The POST body of the form sent with the submit or reset field at submitIndex (or, when that
// is none, the first one): "name=value" pairs joined by "&". The label of the submit used
// goes to submitLabel (left alone when there is none). A form whose text fields with names
// hold fewer than 2 characters of Japanese input gives the empty text.
//
// Names and values are encoded each on its own: a character above U+00FF as its Shift_JIS
// bytes, "&", "=", "+", "%", control characters and U+0080 to U+00FF also, each byte as
// "%XX"; a blank as "+"; everything else as it stands.
CString EncodeHtmlForm(const HtmlForm& form, int submitIndex, CString& submitLabel);

} // namespace tomeport
