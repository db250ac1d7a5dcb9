/*
 * Translates a packed settings word into changes to a DCB that the caller has already filled from
 * the port. A table of fields drives the work: each entry cuts its code out of the word and hands
 * it to a handler, which looks up or computes the DCB value. The CTS and DSR switches are handled
 * afterwards as pairs of bits.
 */
#include "ComPortSettings.h"

#include <iterator>

namespace pgmtlink {

namespace {

// The position is the code minus 1, so the order is part of the word's format: code 7 gives
// CBR_9600.
constexpr DWORD kBaudRates[] = { CBR_110, CBR_300, CBR_600, CBR_1200, CBR_2400, CBR_4800, CBR_9600, CBR_14400,
    CBR_19200, CBR_38400, CBR_56000, CBR_57600, CBR_115200, CBR_128000, CBR_256000 };
constexpr BYTE kStopBits[] = { ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS };
constexpr BYTE kParities[] = { NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY };
constexpr DWORD kDtrControls[] = { DTR_CONTROL_DISABLE, DTR_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE };
constexpr DWORD kRtsControls[]
    = { RTS_CONTROL_DISABLE, RTS_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, RTS_CONTROL_TOGGLE };
constexpr char kParityErrorByte = 0x20;

// Each handler gets a field's code, 1 up to the size of its table.
void SetBaud(unsigned code, DCB& dcb)
{
    dcb.BaudRate = kBaudRates[code - 1];
}

void SetStopBits(unsigned code, DCB& dcb)
{
    dcb.StopBits = kStopBits[code - 1];
}

void SetParity(unsigned code, DCB& dcb)
{
    // Code 1 means no parity, so it also switches off checking and replacement; ErrorChar is then
    // left alone.
    const bool checked = code > 1;
    dcb.Parity = kParities[code - 1];
    dcb.fParity = checked;
    dcb.fErrorChar = checked;
    if (checked) dcb.ErrorChar = kParityErrorByte;
}

void SetDataBits(unsigned code, DCB& dcb)
{
    // Codes 1 to 5 become 4 to 8 data bits.
    dcb.ByteSize = static_cast<BYTE>(3 + code);
}

void SetDtr(unsigned code, DCB& dcb)
{
    dcb.fDtrControl = kDtrControls[code - 1];
}

void SetRts(unsigned code, DCB& dcb)
{
    dcb.fRtsControl = kRtsControls[code - 1];
}

void SetXonXoff(unsigned code, DCB& dcb)
{
    dcb.fOutX = dcb.fInX = code == 1;
    dcb.fTXContinueOnXoff = 0;
}

struct Field {
    unsigned shift;
    unsigned mask;
    unsigned codes; // highest code in use
    void (*apply)(unsigned code, DCB& dcb);
};

// The codes column keeps the handlers inside their tables: parity has a three-bit mask but five
// entries, so 6 and 7 must not reach SetParity.
constexpr Field kFields[] = {
    { 0, 0xF, std::size(kBaudRates), SetBaud },
    { 4, 0x3, std::size(kStopBits), SetStopBits },
    { 8, 0x7, std::size(kParities), SetParity },
    { 12, 0x7, 5, SetDataBits },
    { 16, 0x3, std::size(kDtrControls), SetDtr },
    { 20, 0x7, std::size(kRtsControls), SetRts },
    { 28, 0x3, 2, SetXonXoff },
};

// An on bit and an off bit, the off bit winning.
void ApplySwitch(std::uint32_t settings, unsigned onBit, unsigned offBit, DWORD& flag)
{
    if (settings & (1u << offBit))
        flag = 0;
    else if (settings & (1u << onBit))
        flag = 1;
}

} // namespace

void ApplyComPortSettings(std::uint32_t settings, DCB& dcb)
{
    for (const Field& field : kFields) {
        // For 0x2A225117 the field at shift 12 gives 5, which SetDataBits turns into eight bits.
        unsigned code = (settings >> field.shift) & field.mask;
        if (code >= 1 && code <= field.codes) field.apply(code, dcb);
    }
    // The DCB flags are bit-fields, which cannot bind to a DWORD reference, so each goes through a
    // local copy.
    DWORD flow = dcb.fOutxCtsFlow;
    ApplySwitch(settings, 24, 25, flow);
    dcb.fOutxCtsFlow = flow;
    flow = dcb.fOutxDsrFlow;
    ApplySwitch(settings, 26, 27, flow);
    dcb.fOutxDsrFlow = flow;
}

} // namespace pgmtlink
