// What a program tells the user while a folder of braille books converts to DAISY books and
// after it: the percent done, a tick sound while it runs, and the message of the result.
#pragma once

#include "Announce.h"

// The progress callback's body (CMainFrame::ReportPercent): a percent other than the one told
// last is announced as "%3d%%" (100 waiting for the speech, 0 starting the ticks afresh);
// "copy.wav" plays on every 21st call, about every two seconds while the conversion runs.
class CConversionProgress {
public:
    void Report(CAnnouncer& frame, int percent);

private:
    int m_lastPercent = -1;
    int m_ticks = 0;
};

// The message for a result of the conversion: 0 done, -1 no book file in the input folder,
// -2 no input folder, -3 no output folder, -4 a group of volumes failed.
CString ConversionResultText(int result);
