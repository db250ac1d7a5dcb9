// The landmark database's thin wrapper over the platform's data-access objects: a catalog that
// creates or opens the database file, a connection that runs statements and one recordset that
// reads rows. One object serves one load or one save of the landmark list (CUserPoiList):
// made (the constructor makes the objects), OpenDatabase, statements or reads, CloseDatabase,
// deleted. The caller starts COM around its whole life.
//
// Nothing throws: a failed call writes "_com_issue_errorex(<HRESULT>)" and an operation on a
// missing object "_com_issue_error(<E_POINTER>)" to the debug output, and the caller goes on.
// Every debug text goes to the debug output only, never to the user.
#pragma once

#include "adoce.h"

#include <vector>

// The connection text of the last OpenDatabase; written to the debug output only, since the
// database is opened by its path.
extern CString g_sConnection;

class CUsrADOCE {
public:
    CUsrADOCE();
    virtual ~CUsrADOCE();
    CUsrADOCE(const CUsrADOCE&) = delete;
    CUsrADOCE& operator=(const CUsrADOCE&) = delete;

    // Makes the catalog, the connection and the recordset; false when one cannot be made.
    bool InitDatabase();
    // Opens the database file at a device path, making the file and its table first when it
    // does not exist yet.
    bool OpenDatabase(const CString& path);
    bool CreateDatabase(const CString& path);
    bool ConnectDatabase(const CString& path);
    // The landmark table UserPOI; always true.
    bool CreateTable();
    // Runs one statement that gives no rows, its values bound to its "?" in order.
    void ExecuteSql(const CString& text, const std::vector<VARIANT>& parameters = {});
    // Statements between these two are written together.
    void BeginTrans();
    void CommitTrans();
    // Opens the recordset on a query; the result is in hrLast.
    void OpenRecordset(const CString& text);
    // The rows of the open recordset; 0 when that cannot be read.
    int GetRecordCount();
    // True when no recordset is open or its cursor has passed the last row.
    bool AtEndOfRecordset();
    // The value of field index (0-based, in the query's column order) of the current row as
    // text, by its type (see VariantToText); false when the field cannot be had.
    bool GetFieldValue(int index, CString& text);
    void CloseRecordset();
    bool IsConnectionOpen();
    bool CloseDatabase();

    // A value as text: numbers in decimal (reals with 10 significant digits, whole decimals
    // whole), texts as they are, NULL and empty values as "". False with "" for a type that
    // has no text.
    static bool VariantToText(const VARIANT& value, CString& text);
    static CString FormatInt(int value);
    static CString FormatLong(long value);
    static CString FormatULong(unsigned long value);
    static CString FormatDouble(double value);

    HRESULT hrLast = S_OK; // the last InitDatabase step, OpenRecordset or CloseDatabase
    _ConnectionPtr pConnection;
    _RecordsetPtr pRecordset;
    _CatalogPtr pCatalog;
    FieldPtr pField; // the field GetFieldValue read last
    VARIANT vConnection; // the active connection as the catalog hands it out

private:
    // Takes the connection out of vConnection; true when it held one.
    bool TakeConnection();
};
