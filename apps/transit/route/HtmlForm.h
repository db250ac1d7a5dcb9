// The route site's forms: the records of a form read from a page, the small scanner that
// finds a form and reads its fields, and the changes the screens make to field values.
// Texts are the decoded page text (UTF-16).
#pragma once

#include <vector>

#include "afx.h"

// Field codes.
enum FormFieldType {
    FieldText = 0,
    FieldText2 = 1, // a second text kind, treated as text everywhere
    FieldPassword = 3,
    FieldSubmit = 4,
    FieldImage = 5,
    FieldReset = 6,
    FieldButton = 7,
    FieldSelect = 8,
    FieldOption = 9,
    FieldRadio = 10,
    FieldRadioChecked = 11,
    FieldCheckbox = 12,
    FieldCheckboxChecked = 13,
    FieldHidden = 14, // also the code of a cleared field
};

struct FormField {
    int Type = FieldHidden;
    CString Label;
    CString Name;
    CString Value;

    void Clear() { *this = FormField(); }
};

struct HtmlForm {
    std::vector<FormField> Fields;
    CString Method;
    CString Action;
    int Current = 0;

    void Clear() { *this = HtmlForm(); }
    bool HasFields() const { return !Fields.empty(); }
};

namespace transit {

inline bool IsTextField(int type)
{
    return type == FieldText || type == FieldText2;
}
inline bool IsButtonField(int type)
{
    return type >= FieldSubmit && type <= FieldButton;
}

// The first form of the page whose action and name match (an empty wanted value matches
// anything); relative actions are resolved against baseUrl. Empty when none matches.
HtmlForm FindForm(const CString& page, const CString& action, const CString& name, const CString& baseUrl);
// Reads the fields of a form text ("<form " through "</form>").
HtmlForm ParseForm(const CString& formText, const CString& baseUrl);
// True when the tag's attribute (found without regard to case) has exactly that value.
bool TagAttributeIs(const CString& tag, const CString& attribute, const CString& value);

// Field names that are never focused ("Czu", "Sop").
bool IsUnfocusedName(const CString& name);
// Whether field navigation passes over the field at the index.
bool IsSkippedField(const HtmlForm& form, int index);
// Labels of the site's date and time lists.
void LabelDateTimeLists(HtmlForm& form);

// The first text field (codes 0 to 3) of that name gets the value.
void SetFieldValue(HtmlForm& form, const CString& name, const CString& value);
// The value of option number n of that name goes to the last select of that name.
void SelectOption(HtmlForm& form, const CString& name, int n);
// Radio buttons and check boxes of that name: the one at the index checked, the others
// not; -1 unchecks them all.
void SetChecked(HtmlForm& form, const CString& name, int index);

// ASCII letters lower-cased; every other unit kept, so positions stay the same.
std::u16string AsciiLower(std::u16string_view text);

} // namespace transit
