// Moving books between files and the book session: the file dialogs, open, insert, save,
// save as, closing with the question whether to save, and printing on the embosser.
#include "BookSession.h"
#include "MainFrame.h"
#include "pgmtdll.h"
#include "tivnestedloop.h"

namespace {

constexpr const char16_t* kYes = u"はい";
constexpr const char16_t* kYesToAll = u"すべてはい";
constexpr const char16_t* kNo = u"いいえ";
constexpr const char16_t* kNoToAll = u"すべていいえ";
constexpr const char16_t* kSaveQuestion = u" を保存しますか？";
constexpr const char16_t* kOverwriteQuestion = u" を上書きしますか？";
constexpr const char16_t* kSaveFailed = u"保存できませんでした";
constexpr const char16_t* kSpeedLabel = u"速度";

// Answers of the yes/no list with four answers.
constexpr int kAnswerYes = 0;
constexpr int kAnswerYesToAll = 1;
constexpr int kAnswerNoToAll = 3;

constexpr int kItemList = 9;
constexpr int kItemFirstPage = 23;

} // namespace

// ---- choosing files ----

CString CMainFrame::RunFileDialog(
    const CString& dialogId, const CString& startPath, const std::function<void(const CString&)>& onChoice)
{
    m_fileDialog->SetMainWnd(this);
    m_fileDialog->SetInitDlg(m_hShellWnd, dialogId, 1);
    m_fileDialog->SetInitPath(startPath, 600);
    EnterNestedLoop();
    m_fileDialog->DoModal();
    LeaveNestedLoop();
    CString chosen;
    for (int i = 0; i < m_fileDialog->GetSize(); ++i) {
        m_fileDialog->SetPos(i);
        chosen = m_fileDialog->GetPathName();
        onChoice(chosen);
    }
    return chosen;
}

void CMainFrame::RememberBookFolder(const CString& path)
{
    m_bookSession->SetFolderFromPath(path);
}

// The start path is taken by value: callers propose the path they are about to replace.
void CMainFrame::ChooseSavePath(CString startPath)
{
    m_savePath.Empty();
    m_savePath = RunFileDialog(
        CTivFileDialog::kSaveDialog, startPath, [this](const CString& path) { RememberBookFolder(path); });
}

void CMainFrame::ChooseBookPath(CString startPath)
{
    m_chosenBookPath.Empty();
    m_chosenBookPath = RunFileDialog(
        CTivFileDialog::kOpenDialog, startPath, [this](const CString& path) { RememberBookFolder(path); });
}

// The name with the extension in place of its own: a name that ends in "." and three
// characters loses them, any other keeps its whole text.
CString CMainFrame::WithExtension(const CString& path, const CString& extension)
{
    if (path.IsEmpty()) return path;
    const int length = path.GetLength();
    if (length >= 4 && path[length - 4] == u'.' && path.Mid(length - 3).Find(u'\\') < 0)
        return path.Left(length - 4) + extension;
    return path + extension;
}

// ---- the yes/no question ----

void CMainFrame::ShowYesNoList(const CString& question, int answers)
{
    m_inputLayer = LayerYesNo;
    m_dialogList->ResetContent();
    m_dialogList->SetLabel(question);
    m_dialogList->AddString(kYes);
    if (answers > 2) m_dialogList->AddString(kYesToAll);
    m_dialogList->AddString(kNo);
    if (answers > 3) m_dialogList->AddString(kNoToAll);
    m_yesNoAnswer = 0;
    m_dialogList->SetCurSel(0);
    m_dialogList->DisplayItem(1);
}

int CMainFrame::AskSaveBook(int answers)
{
    if (answers == 0 || m_bookSession->Position(POS_EDIT_COUNT) < 1) return -1;
    m_savePath = m_bookSession->BookName();
    const bool neverFiled = m_bookSession->Position(POS_FILE_COUNT) < 1;
    ShowYesNoList(m_savePath + (neverFiled ? kSaveQuestion : kOverwriteQuestion), answers);
    WaitForYesNoAnswer();
    m_inputLayer = LayerView;
    return m_yesNoAnswer;
}

// The list's keys come through the frame's own queue: they are handled here, on the main
// thread, until one of them leaves the list. A program that ends meanwhile leaves it
// unanswered.
void CMainFrame::WaitForYesNoAnswer()
{
    const HWND self = m_hWnd;
    EnterNestedLoop();
    MSG msg;
    while (::IsWindow(self) && m_inputLayer == LayerYesNo) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) tiv::NotifyNestedLoopWait();
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_yesNoAnswer = -1;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    LeaveNestedLoop();
}

// ---- saving ----

// A failed save keeps the edits and the history as they were, and says so.
bool CMainFrame::SaveBookTo(const CString& path)
{
    if (m_bookSession->SaveBook(path) > 0) {
        m_bookSession->AddHistory(path);
        return true;
    }
    if (m_outputEnabled) {
        m_edit->PlayBrl(CString(kSaveFailed).GetLength(), kSaveFailed, 1);
        m_edit->SetSync(1);
        m_edit->PlayTts(kSaveFailed);
        m_edit->SetSync(0);
    }
    return false;
}

void CMainFrame::SaveCurrentBook()
{
    m_savePath = m_bookSession->BookName();
    if (m_savePath.IsEmpty()) ChooseSavePath(m_bookSession->Folder());
    if (m_savePath.IsEmpty()) return;
    AnnouncePleaseWait();
    SaveBookTo(m_savePath);
}

void CMainFrame::SaveBookFromKey()
{
    SaveCurrentBook();
}

void CMainFrame::SaveCurrentBookAs(const CString& extension)
{
    ChooseSavePath(WithExtension(m_bookSession->BookName(), extension));
    if (m_savePath.IsEmpty()) return;
    AnnouncePleaseWait();
    m_savePath = WithExtension(m_savePath, extension);
    SaveBookTo(m_savePath);
}

// ---- opening and inserting ----

void CMainFrame::OpenBookFromDialog()
{
    ChooseBookPath(m_bookSession->Folder());
    AnnouncePleaseWait();
    OpenChosenBook();
}

// The key remembers the chosen path whether or not the book opened.
void CMainFrame::OpenBookFromKey()
{
    ChooseBookPath(m_bookSession->Folder());
    AnnouncePleaseWait();
    if (m_chosenBookPath.IsEmpty()) return;
    m_bookSession->OpenBook(m_chosenBookPath);
    m_bookSession->AddHistory(m_chosenBookPath);
}

void CMainFrame::OpenBookFromHistory(int index)
{
    AnnouncePleaseWait();
    m_chosenBookPath = m_bookSession->HistoryEntry(index);
    OpenChosenBook();
}

void CMainFrame::OpenChosenBook()
{
    if (m_bookSession->OpenBook(m_chosenBookPath) < 0) return;
    m_bookSession->AddHistory(m_chosenBookPath);
    ShowBookView();
}

void CMainFrame::InsertBookFromDialog()
{
    ChooseBookPath(m_bookSession->Folder());
    AnnouncePleaseWait();
    if (m_bookSession->InsertBook(m_chosenBookPath) >= 0) m_bookSession->AddHistory(m_chosenBookPath);
}

// ---- closing ----

int CMainFrame::CloseCurrentBook(int save)
{
    if (save == 1) {
        m_savePath = m_bookSession->BookName();
        if (m_bookSession->Position(POS_FILE_COUNT) == 0) ChooseSavePath(m_savePath);
        if (!m_savePath.IsEmpty() && !SaveBookTo(m_savePath)) return kCloseSaveFailed;
    }
    const int left = m_bookSession->CloseBook();
    if (left <= 0) m_viewKind = ViewDictionary;
    m_lineRequest = LineCurrent;
    return left;
}

void CMainFrame::CloseBookAsking()
{
    if (CloseTemporaryBook()) return;
    CloseCurrentBook(AskSaveBook(2) == kAnswerYes ? 1 : 0);
}

// Asks about each book with edits; once "すべてはい" or "すべていいえ" is given it holds for
// the books left. When leaving, a question left unanswered keeps the books; a save that fails
// keeps that book and the ones after it.
bool CMainFrame::CloseAllBooks(bool leaving)
{
    if (InBookView()) CloseTemporaryBook();
    int answer = -1;
    while (m_bookSession->Position(POS_BOOK_COUNT) > 0) {
        if (answer != kAnswerYesToAll && answer != kAnswerNoToAll) {
            const bool edited = m_bookSession->Position(POS_EDIT_COUNT) > 0;
            answer = AskSaveBook(4);
            if (leaving && edited && answer == -1) return false;
        }
        const bool save = answer == kAnswerYes || answer == kAnswerYesToAll;
        if (CloseCurrentBook(save ? 1 : 0) == kCloseSaveFailed) return false;
    }
    return true;
}

bool CMainFrame::CloseAllBooksBeforeLeaving()
{
    return CloseAllBooks(true);
}

void CMainFrame::CloseAllBooksToDictionary()
{
    if (!CloseAllBooks(false)) {
        m_lineRequest = LineCurrent;
        return;
    }
    m_viewKind = ViewDictionary;
    RestartDictionary();
}

// ---- printing ----

void CMainFrame::OpenPrintDialog()
{
    m_inputLayer = LayerPrintDialog;
    m_layerItem = kItemFirstPage;
    m_bookSession->SetDialogNumber1(1);
    m_bookSession->SetDialogNumber2(m_bookSession->Position(POS_LAST_PAGE));
    m_bookSession->SetDialogNumber3(1);
    m_dialogValue = BookSession::DigitNumber(1, 0);
}

void CMainFrame::ShowSpeedList()
{
    m_inputLayer = LayerSpeedList;
    m_layerItem = kItemList;
    m_dialogList->ResetContent();
    m_dialogList->SetLabel(kSpeedLabel);
    for (int speed = 600; speed < 19999;) {
        speed *= 2;
        m_dialogList->AddString(BookSession::DigitNumber(speed, 2));
    }
    m_dialogList->SetCurSel(m_speedChoice);
    m_dialogList->DisplayItem(1);
}

int CMainFrame::PrintPages()
{
    BookSession& book = *m_bookSession;
    const int first = book.DialogNumber1();
    const int last = book.DialogNumber2();
    const int copies = book.DialogNumber3();
    if (first < 1 || last < 1 || copies < 1 || last < first) return -1;
    const int page = book.Position(POS_PAGE);
    const int line = book.Position(POS_LINE);
    const int column = book.Position(POS_COLUMN);
    book.OpenPrinter(m_speedChoice);
    for (int copy = 1; copy <= copies; ++copy) {
        for (int i = first; i <= last; ++i) {
            book.SetPosition(i, POS_PAGE);
            book.PrintPage();
            ShowReadOnlyText(
                BookSession::DigitNumber(copy, 2) + u"C " + BookSession::DigitNumber(i, 2) + u"P");
        }
    }
    book.ClosePrinter();
    book.SetPosition(page, POS_PAGE);
    book.SetPosition(line, POS_LINE);
    book.SetPosition(column, POS_COLUMN);
    m_lineRequest = LineCurrent;
    return last - first + 1;
}
