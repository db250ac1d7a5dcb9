// Web forms on the converter's element list (HtmlText.h): the data a form sends, its
// encoding in the page's charset, and the field actions that change the list.
#pragma once

#include "HtmlText.h"
#include "afx.h"

namespace pagewalk {

// The masked type of an element: its type AND PE_FIELD_MASK.
inline std::int32_t MaskedType(const PageElement& e)
{
    return e.type & PE_FIELD_MASK;
}
inline bool IsFormStart(const PageElement* e)
{
    return e && (e->type == PE_FORM_GET || e->type == PE_FORM_POST);
}
// A Shift-JIS text of the list as wide text (null reads as empty).
CString ElementText(const char* text);

// A text as a form sends it, in the page's charset ("utf-8", "euc-jp", "iso-2022-jp" as JIS
// row and cell bytes without escape sequences, else Shift-JIS): a blank as "+", "-", "_",
// ".", digits and ASCII letters as they are, every other byte as "%XX". A UTF-16 surrogate
// pair is one character.
CString UrlEncodeForPage(const CString& text, const CString& charset);

// The data of the form starting at element `form`: "name=value" pairs joined by "&" for the
// fields from it to its end that are on, or that are the clicked element (-1: none, in which
// case the form's default submit button counts as clicked), and that have a name; an image
// button sends "name.x=0&name.y=0". Empty when `form` is no form start. sentPassword (when
// given) tells whether a password field with a value was among them.
CString BuildFormData(int form, int clicked, const CString& charset, bool* sentPassword = nullptr);

// Reset: every field of the form back to its initial value and state.
void ResetForm(int form);
// The radio button `index` on, every other radio button of the form with the same name
// (any case) off.
void SelectRadio(int form, const char* name, int index);
// The option `option` chosen among the options right after the select list `select`.
void SelectOption(int select, int option);
// Replaces a field's value by a copy of a Shift-JIS text (empty: no value).
void SetElementValue(PageElement& e, const std::string& sjis);

} // namespace pagewalk
