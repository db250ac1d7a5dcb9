// Downloads: the file a download is written to, its end, and the unzip and play answers.
#include "MainFrame.h"

#include "DownloadName.h"
#include "ZipArchive.h"
#include "mmsystem.h"

// The download worker waits for the answer; a closing frame refuses at once.
LRESULT CMainFrame::OnWinInetFileNameMessage(WPARAM wParam, LPARAM lParam)
{
    if (Closing) return -1;
    return OnWinInetFileName(wParam, lParam);
}

// Returns 0 to let the download go on, with the chosen path set in the session, or -1 to refuse
// it.
int CMainFrame::OnWinInetFileName(WPARAM, LPARAM)
{
    if (!Session) return -1;
    const CString name = pagewalk::ProposedFileName(
        Session->GetFileName(), Session->GetUrl(), PageCharset, LoadMsgText(MsgDownload));
    Announce(LoadMsgText(MsgChooseDownloadFolder), TRUE);
    const CString path = SelectFile(SaveDir + u"\\" + name);
    const int slash = path.ReverseFind(u'\\');
    // Choosing \flashdisk\a.zip sets SaveDir to \flashdisk and DownloadFileName to a.zip. A
    // cancelled choice is an empty path without a backslash, so SaveDir is kept and
    // DownloadFileName becomes empty.
    if (slash >= 0) SaveDir = path.Left(slash);
    DownloadFileName = path.Mid(slash + 1);
    if (path.IsEmpty()) return -1;
    Session->SetFileName(path);
    Announce(LoadMsgText(MsgDownloading), FALSE);
    return 0;
}

// DispatchByContentType comes here for a type that is neither a page nor XML, and the questions
// asked depend on the file name alone.
void CMainFrame::OnDownloadComplete()
{
    Announce(LoadMsgText(MsgDownloadDone), TRUE);
    const int dot = DownloadFileName.ReverseFind(u'.');
    if (dot < 0) return;
    // Song.MP3 gives mp3. The comparison is exact, so entries in MediaExtensions must be lower
    // case to match.
    CString extension = DownloadFileName.Mid(dot + 1);
    extension.MakeLower();
    if (extension == u"zip") OpenPrompt(PromptUnzip, LoadMsgText(MsgAskUnzip));
    for (int i = 0; i < MediaExtensions.GetSize(); ++i) {
        if (MediaExtensions[i] == extension) {
            OpenPrompt(PromptPlayMedia, LoadMsgText(MsgAskPlayMedia));
            return;
        }
    }
}

// Joins the two parts OnWinInetFileName split, so it names the last chosen file only while SaveDir
// is unchanged since then.
CString CMainFrame::DownloadPath() const
{
    return SaveDir + u"\\" + DownloadFileName;
}

void CMainFrame::OnUnzipPromptAnswer(bool yes)
{
    if (!yes) return;
    const CString archive = DownloadPath();
    const CString folder = SaveDir + u"\\";
    const int count = pagewalk::ZipEntryCount(archive);
    // A count of -1 only skips the announcement; extraction is still tried and reports its own
    // result.
    if (count != -1) {
        CString text;
        text.Format(LoadMsgText(MsgFileCount).GetString(), count);
        Announce(text, TRUE);
    }
    Announce(LoadMsgText(MsgUnzipping), FALSE);
    const pagewalk::ZipProgress progress {
        [this](const CString& text) { AnnounceBrailleOnly(text); },
        [] { sndPlaySoundW(u"copy.wav", SND_ASYNC); },
    };
    const bool done = pagewalk::ZipExtract(archive, folder, progress) == pagewalk::ZipResult::Done;
    Announce(LoadMsgText(done ? MsgUnzipped : MsgUnzipFailed), TRUE);
}

void CMainFrame::OnPlayMediaPromptAnswer(bool yes)
{
    if (!yes) return;
    PlayMedia(DownloadPath());
    InputLayer = LayerScreen;
}
