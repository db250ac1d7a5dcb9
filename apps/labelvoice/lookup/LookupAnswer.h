// The product query's answer: a header (status code and hit count) and an item whose
// children carry the product's data under Japanese element names, turned into a one-line
// summary and a details text with a labelled line per field.
#pragma once

#include <string_view>
#include <vector>

#include "afx.h"

namespace labelvoice {

// One child of the item: its element name and its own text.
struct ProductField {
    CString name;
    CString text;
};

struct ProductFieldLabel {
    const char16_t* label;
    const char16_t* summaryPrefix; // null: the text alone
};

// The labels in display order, with their summary prefixes.
extern const ProductFieldLabel ProductFieldLabels[18];

struct LookupResult {
    int result = 1; // 0 the answer names a product, 1 it does not
    CString summary;
    CString details;
};

// The content of the first element of that name in text (see the .cpp), or empty.
CString ElementContent(const CString& text, std::u16string_view name);
// The item's children in document order; nested elements follow their parent.
std::vector<ProductField> ScanProductFields(const CString& item);
// True when an XML declaration in the bytes names "utf-8" (written exactly so).
bool DeclaresUtf8(std::string_view bytes);
// Reads a whole answer. An empty answer names no product.
LookupResult ParseLookupAnswer(std::string_view bytes);

} // namespace labelvoice
