// The device's data-access objects for its small databases (ADOCE 3.1 with ADOXCE 3.1), over
// SQLite: a catalog that creates or opens a database file, a connection that runs statements,
// a recordset that reads rows, and the fields of its current row. Only the members a caller
// of the suite uses are here.
//
// Differences from the device, for safety: a database is created and opened by its device
// path, never by a connection text; statements take their values as bound parameters ("?" in
// the text), one statement per call; a connection runs transactions. A file that is not a
// database does not open and is left untouched.
//
// Values come out as the device's provider gives them: a column declared BIGINT, and any
// whole number beyond 32 bits, as VT_DECIMAL (scale 0); other whole numbers as VT_I4; reals as
// VT_R8; texts as VT_BSTR; NULL as VT_NULL; binary data as VT_ARRAY | VT_UI1 (without its
// bytes, which no caller reads).
//
// Every call returns an HRESULT and throws nothing. Objects are shared: each smart pointer
// holds one reference. A connection and what it made are used by one thread at a time.
#pragma once

#include "afxstr.h"
#include "windows.h"

#include <memory>
#include <vector>

// ---- COM start-up: nothing to do on this platform ----

#define COINIT_MULTITHREADED 0x0u
inline HRESULT CoInitializeEx(void*, DWORD)
{
    return S_OK;
}
inline void CoUninitialize()
{
}

// ---- Values ----

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_UI1 = 17,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_ARRAY = 0x2000
};

#define DECIMAL_NEG static_cast<BYTE>(0x80)

// A 96-bit whole number (Hi32 above Lo64) divided by 10 to the power of scale.
struct DECIMAL {
    USHORT wReserved = 0;
    BYTE scale = 0;
    BYTE sign = 0; // DECIMAL_NEG for a negative value
    ULONG Hi32 = 0;
    ULONGLONG Lo64 = 0;
};

// An object handed out as a value (a connection, in VT_DISPATCH).
class IDispatch {
public:
    virtual ~IDispatch() = default;
};

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        SHORT iVal;
        BYTE bVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        float fltVal;
        double dblVal = 0;
        VARIANT_BOOL boolVal;
    };
    DECIMAL decVal;
    CString bstrVal;
    std::shared_ptr<IDispatch> pdispVal;
};

void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);

// Values to bind or to pass.
VARIANT MakeBstrVariant(const CString& text);
VARIANT MakeI2Variant(SHORT value);
VARIANT MakeI4Variant(LONG value);

// ---- Results ----

#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154L)
// A statement that did not run (bad text, a missing table, a failed constraint, a full disk).
#define DB_E_ERRORSINCOMMAND static_cast<HRESULT>(0x80040E14L)
// The database could not be created or opened (a file already there for Create; a missing
// file, a file that is not a database or a folder that cannot be reached for the others).
#define DB_E_CANNOTOPEN static_cast<HRESULT>(0x80040E21L)
// A call that needs an open connection or recordset, or a current row.
#define ADO_E_OBJECT_CLOSED static_cast<HRESULT>(0x800A0E78L)
#define ADO_E_NO_CURRENT_RECORD static_cast<HRESULT>(0x800A0BCDL)
#define ADO_E_BAD_ARGUMENT static_cast<HRESULT>(0x800A0BB9L)

inline bool FAILED(HRESULT hr)
{
    return hr < 0;
}
inline bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}

// ---- Smart pointers ----

// One reference on an object, as the device's generated smart pointers hold it.
// CreateInstance makes a new object of a creatable class from its ProgID.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(std::shared_ptr<T> object)
        : m_object(std::move(object))
    {
    }

    HRESULT CreateInstance(const char16_t* progId)
    {
        if (!progId || CString(progId) != T::kProgId) return REGDB_E_CLASSNOTREG;
        m_object = std::make_shared<T>();
        return S_OK;
    }
    // The object of a VT_DISPATCH value when it is a T; S_OK, or E_FAIL with nothing held.
    HRESULT QueryFrom(const VARIANT& value)
    {
        m_object = value.vt == VT_DISPATCH ? std::dynamic_pointer_cast<T>(value.pdispVal) : nullptr;
        return m_object ? S_OK : E_FAIL;
    }
    void Release() { m_object.reset(); }

    T* operator->() const { return m_object.get(); }
    explicit operator bool() const { return m_object != nullptr; }
    const std::shared_ptr<T>& Get() const { return m_object; }

private:
    std::shared_ptr<T> m_object;
};

namespace tivdb {
struct Database;
struct Query;
} // namespace tivdb

namespace ADOCE {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CursorTypeEnum { adOpenForwardOnly = 0, adOpenStatic = 3 };
enum LockTypeEnum { adLockReadOnly = 1 };
enum CommandTypeEnum { adCmdText = 1 };

// A connection to one database file.
class _Connection : public IDispatch {
public:
    static constexpr const char16_t* kProgId = u"ADOCE.Connection.3.1";

    _Connection() = default;
    explicit _Connection(std::shared_ptr<tivdb::Database> database);
    ~_Connection() override;

    // Runs one statement with its values bound to the "?" in its text, in order; rows a query
    // gives are passed over. rowsAffected (VT_I4) gets the number of rows changed.
    HRESULT Execute(const CString& text, VARIANT* rowsAffected, long options,
        const std::vector<VARIANT>& parameters = {});
    // A transaction around the following statements; CommitTrans writes them in one step.
    HRESULT BeginTrans();
    HRESULT CommitTrans();
    HRESULT Close();
    HRESULT get_State(long* state) const;

    const std::shared_ptr<tivdb::Database>& Database() const { return m_database; }

private:
    std::shared_ptr<tivdb::Database> m_database;
};

// The value of one column of the recordset's current row.
class Field {
public:
    Field(std::shared_ptr<tivdb::Query> query, int index);
    // The value as the provider gives it; ADO_E_NO_CURRENT_RECORD past the last row.
    HRESULT get_Value(VARIANT* value) const;

private:
    std::shared_ptr<tivdb::Query> m_query;
    int m_index;
};

class Fields {
public:
    explicit Fields(std::shared_ptr<tivdb::Query> query);
    // The field at a position (VT_I2 or VT_I4, from 0); ADO_E_BAD_ARGUMENT past the last column.
    HRESULT get_Item(const VARIANT& index, ComPtr<Field>* field) const;

private:
    std::shared_ptr<tivdb::Query> m_query;
};

// The rows of one query, read forwards from the first.
class _Recordset : public IDispatch {
public:
    static constexpr const char16_t* kProgId = u"ADOCE.Recordset.3.1";

    ~_Recordset() override;

    // Runs the query (VT_BSTR) on the connection (VT_DISPATCH) and stands on its first row.
    // Every cursor and lock type reads the same way here.
    HRESULT Open(const VARIANT& source, const VARIANT& activeConnection, CursorTypeEnum cursorType,
        LockTypeEnum lockType, long options);
    // The number of rows the query gives, counted on a second run of it.
    HRESULT get_RecordCount(long* count) const;
    HRESULT get_Fields(ComPtr<Fields>* fields) const;
    HRESULT get_State(long* state) const;
    // VARIANT_TRUE once the cursor has passed the last row.
    HRESULT get_EndOfFile(VARIANT_BOOL* end) const;
    HRESULT MoveNext();
    HRESULT Close();

private:
    std::shared_ptr<tivdb::Query> m_query;
};

} // namespace ADOCE

namespace ADOXCE {

class _Catalog : public IDispatch {
public:
    static constexpr const char16_t* kProgId = u"ADOXCE.Catalog.3.1";

    // Makes a new database file at a device path and returns its open connection
    // (VT_DISPATCH); DB_E_CANNOTOPEN when a file is already there or cannot be made.
    HRESULT Create(const CString& path, VARIANT* connection);
    // Opens the existing database file at a device path (VT_BSTR) as the catalog's connection.
    HRESULT put_ActiveConnection(const VARIANT& path);
    // The catalog's connection (VT_DISPATCH), or VT_EMPTY when none is open.
    HRESULT get_ActiveConnection(VARIANT* connection) const;

private:
    std::shared_ptr<ADOCE::_Connection> m_connection;
};

} // namespace ADOXCE

using _ConnectionPtr = ComPtr<ADOCE::_Connection>;
using _RecordsetPtr = ComPtr<ADOCE::_Recordset>;
using FieldsPtr = ComPtr<ADOCE::Fields>;
using FieldPtr = ComPtr<ADOCE::Field>;
using _CatalogPtr = ComPtr<ADOXCE::_Catalog>;
