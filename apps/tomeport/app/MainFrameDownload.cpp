// A book from the library: the download into the work folder and its progress, the unpacking
// a step at a time on message 1324 (paused while a question is open), the book moved into the
// download folder, and its conversion to a DAISY book on the user's yes.
#include "MainFrame.h"

#include "BookFolders.h"
#include "ConvertFolder.h"
#include "FolderPath.h"
#include "MainFrameWindow.h"
#include "winfile.h"

namespace {

constexpr const char16_t* kDownloadFolderName = u"tomeport";
constexpr const char16_t* kWorkFolderName = u"tomeportwork";
constexpr const char16_t* kArchiveName = u"tomeportwork.exe";
constexpr const char16_t* kDownloadListingFile = u"\\windows\\tomeport_download.txt";
// Downloads are told in steps of five percent.
constexpr int kPercentStep = 5;

} // namespace

// ---- the download ----

void CMainFrame::RequestDownload(const CString& actionUrl, const CString& postBody)
{
    if (m_transfer) return;
    Announce(u"ダウンロード", -1, -1, FALSE);
    StartRequest(DownloadFile, actionUrl, &postBody, true);
}

// The places come from SaveFolder each time; the name the reply offers is not used.
LRESULT CMainFrame::OnWinInetFileName(WPARAM, LPARAM)
{
    DownloadRoot = SaveFolder + u"\\" + kDownloadFolderName;
    WorkFolder = DownloadRoot + u"\\" + kWorkFolderName;
    ArchivePath = WorkFolder + u"\\" + kArchiveName;
    // What an earlier download or unpacking left, a card filled by it too, must not stand in
    // the way of this archive.
    tomeport::DeleteFolderTree(WorkFolder);
    CreateDirectoryPath(WorkFolder + u"\\");
    if (m_transfer) m_transfer->SetFileName(ArchivePath);
    Announce(u"ダウンロード開始", -1, -1, FALSE);
    Activity = ActivityDownload;
    return 0;
}

LRESULT CMainFrame::OnWinInetRecvProgress(WPARAM percent, LPARAM received)
{
    if (InputLayer == LayerPrompt) return 0;
    return ::OnWinInetRecvProgress(*this, percent, received, kPercentStep);
}

// The reply went to the archive file: a body in memory is only what a server sent in its
// place.
int CMainFrame::SaveDownloadReply(const std::string& reply)
{
    ReplaceDeviceFile(kDownloadListingFile, reply.empty() ? std::string("pBuff = NULL") : reply, false);
    return 0;
}

void CMainFrame::OnDownloadDone()
{
    Announce(u"ダウンロードしました", -1, -1, TRUE);
    // What a failed or stopped unpacking left would move out with this book.
    tomeport::EmptyWorkFolder(WorkFolder, kArchiveName);
    const int count = tomeport::CountArchiveEntries(ArchivePath);
    Unzipping = m_unzip.OpenArchive(ArchivePath, WorkFolder + u"\\");
    if (Unzipping && count != -1) {
        CString text;
        text.Format(u"解凍開始：ファイル数 %d", count);
        Announce(text, -1, -1, TRUE);
    } else if (!Unzipping) {
        Announce(u"解凍失敗", -1, -1, TRUE);
    }
    UpdateActivity();
    InputLayer = LayerScreen;
    if (Activity == ActivityUnzip) {
        PostMessage(kUnzipStepMessage);
        return;
    }
    ShowFocusItem();
}

// ---- the unpacking ----

LRESULT CMainFrame::OnUnzipStep(WPARAM, LPARAM)
{
    // A question pauses the chain; its answer posts the next step.
    if (InputLayer == LayerPrompt || !Unzipping) return 0;
    const int result = m_unzip.UnzipNextEntry();
    if (result == tomeport::kUnzipMore)
        PostMessage(kUnzipStepMessage);
    else
        OnUnzipEnd(result);
    return 0;
}

void CMainFrame::OnUnzipEnd(int result)
{
    const bool done = result == tomeport::kUnzipDone;
    Announce(done ? u"解凍しました" : result == tomeport::kUnzipCancelled ? u"解凍を中止しました" : u"解凍失敗", -1,
        -1, TRUE);
    Unzipping = false;
    UpdateActivity();
    if (done) MoveBookOut();
    if (done && !BookFolder.IsEmpty()) {
        InputLayer = LayerPrompt;
        Activity = ActivityConvert;
        Prompt().SetPrompt(u"デイジーに変換しますか？", 1, 0);
        Prompt().SetFocus();
        return;
    }
    InputLayer = LayerScreen;
    ShowFocusItem();
}

// The program closing halfway: what the unpacking wrote goes as on a stop, and the archive
// with it, as nothing will unpack it any more.
void CMainFrame::DropUnpacking()
{
    if (!Unzipping) return;
    m_unzip.Abandon();
    Unzipping = false;
    tomeport::DeleteFolderTree(WorkFolder);
}

// Everything unpacked moves into the download folder, a book at the top of the archive into a
// folder of its own; the work folder goes only when nothing is left in it but the archive. The
// book is offered for conversion only when its folder moved.
void CMainFrame::MoveBookOut()
{
    BookFolder.Empty();
    const CString prefix = WorkFolder + u"\\";
    CString found = tomeport::FindBookFile(ArchivePath, prefix, u".BES");
    if (found.IsEmpty()) found = tomeport::FindBookFile(ArchivePath, prefix, u".BET");
    const tomeport::MovedEntries moved = tomeport::MoveUnpackedEntries(WorkFolder, kArchiveName, DownloadRoot, found);
    if (FolderExists(moved.bookFolder)) BookFolder = moved.bookFolder;
    if (moved.allMoved) tomeport::DeleteFolderTree(WorkFolder);
}

// ---- the conversion ----

void CMainFrame::ReportPercent(int percent)
{
    m_conversionProgress.Report(*this, percent);
}

void CMainFrame::ConvertBook()
{
    Announce(u"出力フォルダを指定してください", -1, -1, TRUE);
    CreateDirectoryPath(DaisyFolder + u"\\");
    const CString chosen = SelectFile(DaisyFolder);
    if (chosen.IsEmpty()) {
        Announce(u"変換を中止しました", -1, -1, TRUE);
        return;
    }
    Announce(u"変換開始", -1, -1, FALSE);
    const int result = daisy::ConvertFolder(
        BookFolder, chosen, ProgramFolder, [this](int percent) { ReportPercent(percent); }, ProgressLock);
    Announce(ConversionResultText(result), -1, -1, TRUE);
    if (result == daisy::kConvertDone) DaisyFolder = chosen;
}
