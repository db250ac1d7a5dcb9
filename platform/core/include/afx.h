// MFC collections and basics used by the suite.
#pragma once

#include <algorithm>
#include <vector>

#include "afxstr.h"
#include "windows.h"

#define AFXAPI
#define PASCAL
// The argument is not evaluated, so a call whose effect is needed belongs in VERIFY, which still
// runs it.
#define ASSERT(x) ((void)0)
#define VERIFY(x) ((void)(x))
#define TRACE(...) ((void)0)

// CArray over std::vector; out-of-range reads give a default element and
// out-of-range writes are ignored, never undefined behaviour.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size counts as 0, new elements are value-initialised, and the second argument is
    // ignored.
    void SetSize(INT_PTR size, INT_PTR = -1) { m_data.resize(size > 0 ? static_cast<std::size_t>(size) : 0); }

    const TYPE& GetAt(INT_PTR i) const { return InRange(i) ? m_data[i] : Fallback(); }
    TYPE& ElementAt(INT_PTR i) { return InRange(i) ? m_data[i] : Fallback(); }
    void SetAt(INT_PTR i, ARG_TYPE v)
    {
        if (InRange(i)) m_data[i] = v;
    }
    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        // A negative index is dropped. An index past the end grows the array: with 2 elements,
        // index 5 gives a size of 6, and 2 to 4 hold defaults.
        if (i < 0) return;
        if (i >= GetSize()) SetSize(i + 1);
        m_data[i] = v;
    }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    // The pointer holds only until the array changes size.
    TYPE* GetData() { return m_data.data(); }
    const TYPE* GetData() const { return m_data.data(); }

    INT_PTR Add(ARG_TYPE v)
    {
        m_data.push_back(v);
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other)
    {
        INT_PTR at = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        // This is the index of the first element appended.
        return at;
    }
    void Copy(const CArray& other) { m_data = other.m_data; }
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1)
    {
        if (i < 0 || count <= 0) return;
        // Fills the gap first so that the insertion point exists: with 2 elements, inserting one
        // at 4 gives a size of 5.
        if (i > GetSize()) SetSize(i);
        m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (!InRange(i) || count <= 0) return;
        // The count is cut at the end: with 5 elements, RemoveAt(3, 10) removes 3 and 4.
        INT_PTR end = std::min(GetSize(), i + count);
        m_data.erase(m_data.begin() + i, m_data.begin() + end);
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

private:
    bool InRange(INT_PTR i) const { return i >= 0 && i < GetSize(); }
    static TYPE& Fallback()
    {
        // One spare element per thread and array type, reset at each miss. A write through an
        // out-of-range index lands here and is lost at the next miss, and references from two
        // misses name the same object.
        static thread_local TYPE value {};
        value = TYPE {};
        return value;
    }
    std::vector<TYPE> m_data;
};

using CStringArray = CArray<CString, const CString&>;
using CByteArray = CArray<BYTE, BYTE>;
using CWordArray = CArray<WORD, WORD>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CPtrArray = CArray<void*, void*>;
