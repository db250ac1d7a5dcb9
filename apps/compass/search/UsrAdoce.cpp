/*
 * Opens the landmark database through COM data objects, runs statements on it and turns field
 * values into text. Construction makes the catalog, the connection and the recordset, or leaves
 * all three pointers empty. Opening goes through the catalog, which hands out its active
 * connection in vConnection; statements run on pConnection taken from it, while queries open the
 * recordset on vConnection itself. Failures are logged and the work goes on, so a later step has
 * to check for itself that its object exists.
 */
#include "UsrAdoce.h"

#include "debugapi.h"

#include <cstdio>
#include <string>

CString g_sConnection;

namespace {

constexpr const char16_t* kProvider = u"Provider=Microsoft.SQLServer.OLEDB.CE.2.0; Data Source=";
// The table with the device's column names and types; its ids count from 1 and are never
// used twice.
constexpr const char16_t* kCreateTable = u"CREATE TABLE %s ";
constexpr const char16_t* kTableColumns
    = u"( Table_identity_Id INTEGER PRIMARY KEY AUTOINCREMENT, sUserPoiName NCHAR VARYING(255), "
      u"sUserPoiDesc NTEXT, nLatitude BIGINT, nLongitude BIGINT )";
constexpr const char16_t* kTableName = u"UserPOI";

void Debug(const CString& text)
{
    OutputDebugStringW(text);
}

// The two error hooks of the COM support: a line in the debug output, then back to the caller.
void ComIssueError(HRESULT hr)
{
    CString line;
    line.Format(u"_com_issue_error(%ld)\n", static_cast<long>(hr));
    Debug(line);
}

void ComIssueErrorEx(HRESULT hr)
{
    CString line;
    line.Format(u"_com_issue_errorex(%ld)\n", static_cast<long>(hr));
    Debug(line);
}

// Whether an object is there; the hook's line when it is not.
template <class T> bool Present(const ComPtr<T>& object)
{
    if (!object) ComIssueError(E_POINTER);
    return static_cast<bool>(object);
}

// hr, after the hook when it failed.
HRESULT Checked(HRESULT hr)
{
    if (FAILED(hr)) ComIssueErrorEx(hr);
    return hr;
}

CString Ascii(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

// A whole decimal's 96-bit mantissa in decimal, with its sign.
CString WholeDecimal(const DECIMAL& value)
{
    unsigned __int128 mantissa = (static_cast<unsigned __int128>(value.Hi32) << 64) | value.Lo64;
    std::string digits;
    // Digits come out lowest first and are put in front: 120 gives "0", "20", "120". The test
    // stands at the end so that zero still gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mantissa % 10)));
        mantissa /= 10;
    } while (mantissa != 0);
    if ((value.sign & DECIMAL_NEG) && digits != "0") digits.insert(digits.begin(), '-');
    return Ascii(digits);
}

// The mantissa as a double, divided by 10 once for each place of the scale: 123456 with scale 4
// gives 12.3456. The constant is 2 to the 64th, the weight of Hi32.
double DecimalToDouble(const DECIMAL& value)
{
    double number
        = static_cast<double>(value.Hi32) * 18446744073709551616.0 + static_cast<double>(value.Lo64);
    for (int i = 0; i < value.scale; ++i)
        number /= 10;
    return (value.sign & DECIMAL_NEG) ? -number : number;
}

} // namespace

CUsrADOCE::CUsrADOCE()
{
    InitDatabase();
}

CUsrADOCE::~CUsrADOCE()
{
    // Comes before the releases because CloseRecordset asks pConnection whether it is open and
    // would leave the recordset alone once that is gone.
    CloseRecordset();
    pCatalog.Release();
    pConnection.Release();
    pRecordset.Release();
    VariantClear(&vConnection);
    pField.Release();
}

// A failed step releases what the steps before it made, so the three pointers are either all set
// or all empty; hrLast keeps the failing step's HRESULT.
bool CUsrADOCE::InitDatabase()
{
    Debug(u"++ InitDatabase \r\n");
    hrLast = pCatalog.CreateInstance(u"ADOXCE.Catalog.3.1");
    if (FAILED(hrLast)) {
        Debug(u"   pCatalog.CreateInstance FAIL\r\n");
        return false;
    }
    hrLast = pConnection.CreateInstance(u"ADOCE.Connection.3.1");
    if (FAILED(hrLast)) {
        pCatalog.Release();
        Debug(u"   pConnection.CreateInstance FAIL\r\n");
        return false;
    }
    hrLast = pRecordset.CreateInstance(u"ADOCE.Recordset.3.1");
    if (FAILED(hrLast)) {
        pCatalog.Release();
        pConnection.Release();
        Debug(u"   pRecordset.CreateInstance FAIL\r\n");
        return false;
    }
    Debug(u"-- InitDatabase \r\n");
    return true;
}

bool CUsrADOCE::OpenDatabase(const CString& path)
{
    g_sConnection = CString(kProvider) + path;
    CString line;
    line.Format(u"  OpenDatabase: g_sConnection=[%s] \r\n", g_sConnection.GetString());
    Debug(line);
    // Creating comes first and doubles as the test for an existing file: when the catalog gives no
    // connection back, the path is opened as an existing database. Only a newly created file gets
    // the table.
    bool opened = CreateDatabase(path);
    if (opened)
        CreateTable();
    else
        opened = ConnectDatabase(path);
    Debug(opened ? u"OpenDatabase Open Success !! \r\n" : u"OpenDatabase Open Fail !! \r\n");
    return opened;
}

// True means that vConnection holds an object. If the connection interface cannot be had from it,
// pConnection is emptied and later statements log a line and do nothing.
bool CUsrADOCE::TakeConnection()
{
    if (vConnection.vt != VT_DISPATCH) return false;
    if (FAILED(pConnection.QueryFrom(vConnection))) pConnection.Release();
    return true;
}

bool CUsrADOCE::CreateDatabase(const CString& path)
{
    if (!Present(pCatalog)) return false;
    VARIANT created;
    Checked(pCatalog->Create(path, &created));
    vConnection = created;
    return TakeConnection();
}

// Setting the path as the catalog's active connection opens the file; reading the property back
// gives the connection object. vConnection must stay valid afterwards, since OpenRecordset passes
// it on.
bool CUsrADOCE::ConnectDatabase(const CString& path)
{
    if (!Present(pCatalog)) return false;
    Checked(pCatalog->put_ActiveConnection(MakeBstrVariant(path)));
    Checked(pCatalog->get_ActiveConnection(&vConnection));
    return TakeConnection();
}

bool CUsrADOCE::CreateTable()
{
    CString text;
    text.Format(kCreateTable, kTableName);
    ExecuteSql(text + kTableColumns);
    return true;
}

// A failure is only logged, so the caller cannot tell it from success and a run of statements goes
// on past it.
void CUsrADOCE::ExecuteSql(const CString& text, const std::vector<VARIANT>& parameters)
{
    if (!Present(pConnection)) return;
    VARIANT rowsAffected;
    Checked(pConnection->Execute(text, &rowsAffected, ADOCE::adCmdText, parameters));
}

void CUsrADOCE::BeginTrans()
{
    if (!Present(pConnection)) return;
    Checked(pConnection->BeginTrans());
}

void CUsrADOCE::CommitTrans()
{
    if (!Present(pConnection)) return;
    Checked(pConnection->CommitTrans());
}

void CUsrADOCE::OpenRecordset(const CString& text)
{
    // The one recordset object serves query after query, and ADO refuses Open on a recordset that
    // is still open.
    CloseRecordset();
    if (!Present(pRecordset)) return;
    // A static cursor lets GetRecordCount give the real count; a forward-only one reports -1 in
    // ADO.
    hrLast = Checked(pRecordset->Open(
        MakeBstrVariant(text), vConnection, ADOCE::adOpenStatic, ADOCE::adLockReadOnly, ADOCE::adCmdText));
}

int CUsrADOCE::GetRecordCount()
{
    if (!Present(pRecordset)) return 0;
    long count = 0;
    if (FAILED(Checked(pRecordset->get_RecordCount(&count)))) return 0;
    return static_cast<int>(count);
}

// Doubt counts as the end: no recordset, an unreadable or closed state, a failed EndOfFile. A loop
// that reads until the end therefore stops instead of running on for ever.
bool CUsrADOCE::AtEndOfRecordset()
{
    VARIANT_BOOL end = VARIANT_TRUE;
    long state = ADOCE::adStateClosed;
    if (!pRecordset || FAILED(pRecordset->get_State(&state)) || state == ADOCE::adStateClosed) return true;
    return FAILED(Checked(pRecordset->get_EndOfFile(&end))) || end != VARIANT_FALSE;
}

bool CUsrADOCE::GetFieldValue(int index, CString& text)
{
    if (!Present(pRecordset)) return false;
    FieldsPtr fields;
    if (FAILED(Checked(pRecordset->get_Fields(&fields)))) return false;
    // Emptied before the lookup so that the test below cannot take the field of an earlier call
    // for this one.
    pField.Release();
    Checked(fields->get_Item(MakeI2Variant(static_cast<SHORT>(index)), &pField));
    if (!pField) return false;
    VARIANT value;
    Checked(pField->get_Value(&value));
    return VariantToText(value, text);
}

// Does nothing, and logs nothing, when no recordset is open or the connection is already closed,
// so OpenRecordset and the destructor call it without asking first.
void CUsrADOCE::CloseRecordset()
{
    long state = ADOCE::adStateClosed;
    if (pRecordset && IsConnectionOpen() && SUCCEEDED(pRecordset->get_State(&state))
        && state != ADOCE::adStateClosed)
        Checked(pRecordset->Close());
}

bool CUsrADOCE::IsConnectionOpen()
{
    long state = ADOCE::adStateClosed;
    return pConnection && SUCCEEDED(pConnection->get_State(&state)) && state != ADOCE::adStateClosed;
}

bool CUsrADOCE::CloseDatabase()
{
    Debug(u"++ CUsrADOCE::CloseDatabase() \r\n");
    if (!Present(pConnection)) return false;
    hrLast = Checked(pConnection->Close());
    if (FAILED(hrLast)) {
        CString line;
        line.Format(u"Close Database Fail: %d \r\n", static_cast<int>(GetLastError()));
        Debug(line);
        return false;
    }
    Debug(u"Close Database Success !\r\n");
    return true;
}

bool CUsrADOCE::VariantToText(const VARIANT& value, CString& text)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        text.Empty();
        return true;
    case VT_I2:
        text = FormatInt(value.iVal);
        return true;
    case VT_UI1:
        text = FormatInt(value.bVal);
        return true;
    case VT_I4:
        text = FormatLong(value.lVal);
        return true;
    case VT_UI4:
        text = FormatULong(value.ulVal);
        return true;
    case VT_INT:
        text = FormatInt(value.intVal);
        return true;
    case VT_R4:
        text = FormatDouble(value.fltVal);
        return true;
    case VT_R8:
        text = FormatDouble(value.dblVal);
        return true;
    case VT_DECIMAL:
        // A whole number is written whole, also beyond 32 bits.
        text = value.decVal.scale == 0 ? WholeDecimal(value.decVal)
                                       : FormatDouble(DecimalToDouble(value.decVal));
        return true;
    case VT_BSTR:
        text = value.bstrVal;
        return true;
    default:
        text.Empty();
        return false;
    }
}

CString CUsrADOCE::FormatInt(int value)
{
    return Ascii(std::to_string(value));
}

CString CUsrADOCE::FormatLong(long value)
{
    return Ascii(std::to_string(value));
}

CString CUsrADOCE::FormatULong(unsigned long value)
{
    return Ascii(std::to_string(value));
}

// Ten significant digits, not ten decimals: 35.6812345678 gives "35.68123457", and 12345678901
// gives "1.23456789e+10".
CString CUsrADOCE::FormatDouble(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.10g", value);
    return Ascii(buffer);
}
