// MFC synchronisation objects.
#pragma once

#include "afx.h"

// Lets CSingleLock take and release a lock without knowing its kind; Lock gives nonzero once the
// lock is held.
class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { DeleteCriticalSection(&m_sect); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    // The timeout is ignored: the call waits until the section is free.
    BOOL Lock(DWORD = INFINITE) override
    {
        EnterCriticalSection(&m_sect);
        return TRUE;
    }
    BOOL Unlock() override
    {
        LeaveCriticalSection(&m_sect);
        return TRUE;
    }
    CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
public:
    // The initial state comes first here but after the reset mode in CreateEventW, so the two are
    // swapped when passed on.
    explicit CEvent(
        BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCWSTR name = nullptr, void* = nullptr)
        : m_hObject(CreateEventW(nullptr, manualReset, initiallyOwn, name))
    {
    }
    ~CEvent() override { CloseKernelHandle(m_hObject); }
    // The destructor closes the handle, so a copy would close it a second time.
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    // By default the event resets itself, so a successful wait uses up the signal; a timeout gives
    // FALSE.
    BOOL Lock(DWORD timeout = INFINITE) override
    {
        return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
    }
    BOOL Unlock() override { return TRUE; }
    operator HANDLE() const { return m_hObject; }
    HANDLE m_hObject;
};

// Holds a lock for a scope. The object is not owned and must outlive this one.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE)
        : m_object(object)
    {
        if (initialLock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock(DWORD timeout = INFINITE)
    {
        // Refusing a second Lock while one is held keeps it balanced by a single Unlock.
        if (!m_object || m_locked) return FALSE;
        m_locked = m_object->Lock(timeout);
        return m_locked;
    }
    BOOL Unlock()
    {
        // Releases only what this object locked, so the destructor does nothing more after an
        // explicit Unlock.
        if (m_object && m_locked) {
            m_object->Unlock();
            m_locked = FALSE;
        }
        return TRUE;
    }
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};
