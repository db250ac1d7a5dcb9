// ts2es: the transport-stream tool that writes the audio elementary stream of a transport
// stream file, run in-process like a program's main entry:
//
//   ts2es [-audio] [-stdout] [-err stdout|stderr] <input> [<output>]
//
// Paths are device paths (or host paths) in the system code page. "-audio" takes the first
// audio stream of the first program (the only stream kind this build extracts); "-stdout"
// writes the stream to standard output in place of an output file. The switches "-stdout",
// "-err stderr" and "-err stdout" also choose the message output mode (tsprint.h). Messages go
// through the print routines; the result tells how the run ended.
#pragma once

enum Ts2esResult {
    kTs2esOk = 0, // audio was written
    kTs2esBadArguments = 1,
    kTs2esCannotReadInput = 2,
    kTs2esNoSync = 3, // no transport packets in the input
    kTs2esNoProgram = 4, // no PAT naming a program, or no PMT of it
    kTs2esNoAudioStream = 5, // the first program has no audio stream
    kTs2esNoAudioData = 6, // the audio stream held no complete PES packet
    kTs2esCannotWriteOutput = 7,
};

int ts2es(int argc, const char* const argv[]);
