/*
 * Repeats a short sound on a worker thread until an event is set. Stop only sets that event, so
 * WaitForEnd must come before Close, which frees the event and the thread object.
 */
#include "BusySoundThread.h"

#include "mmsystem.h"

CBusySoundThread::~CBusySoundThread()
{
    if (m_thread) {
        Stop();
        WaitForEnd();
    }
    Close();
}

void CBusySoundThread::Start()
{
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = AfxBeginThread(&CBusySoundThread::ThreadProc, this, 3, 0, CREATE_SUSPENDED);
    if (!m_thread) return;
    // Set while the thread is still suspended, so that MFC does not delete the object WaitForEnd
    // and Close use.
    m_thread->m_bAutoDelete = FALSE;
    m_thread->ResumeThread();
}

void CBusySoundThread::Stop()
{
    if (m_stopEvent) SetEvent(m_stopEvent);
}

void CBusySoundThread::WaitForEnd()
{
    if (m_thread) WaitForSingleObject(m_thread->m_hThread, INFINITE);
}

bool CBusySoundThread::WaitForEnd(DWORD ms)
{
    return !m_thread || WaitForSingleObject(m_thread->m_hThread, ms) == WAIT_OBJECT_0;
}

void CBusySoundThread::Close()
{
    if (m_stopEvent) CloseKernelHandle(m_stopEvent);
    m_stopEvent = nullptr;
    delete m_thread;
    m_thread = nullptr;
}

UINT CBusySoundThread::ThreadProc(LPVOID param)
{
    auto* cue = static_cast<CBusySoundThread*>(param);
    // The wait comes first, so work shorter than one period stays silent.
    while (WaitForSingleObject(cue->m_stopEvent, cue->m_periodMs) == WAIT_TIMEOUT)
        sndPlaySoundW(u"copy.wav", SND_ASYNC);
    return 0;
}
