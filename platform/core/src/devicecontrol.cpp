// DeviceIoControl for the stream drivers' devices.
#include "handles.h"
#include "winfile.h"

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
    LPDWORD returned, LPOVERLAPPED)
{
    // Casting a null stream gives null, so that case and a stream without device control both end
    // in ERROR_INVALID_HANDLE.
    auto control = std::dynamic_pointer_cast<HandleDeviceControl>(LookupStream(device));
    if (!control) {
        if (returned) *returned = 0;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return control->IoControl(code, in, inSize, out, outSize, returned) ? TRUE : FALSE;
}
