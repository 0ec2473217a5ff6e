// The line reader of the serial ports over 10 MB of modem traffic: command answers with echo,
// rings and caller numbers between them, the SMS prompt and its confirmation, read in the chunk
// sizes a port delivers (64 bytes at a slow rate, 4 KiB when the port has piled up data).
#include "phonelink/SerialRxBuffer.h"

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>

namespace {

struct Exchange {
    QByteArray command;
    QByteArray traffic;
};

SerialRxBuffer::Rules phoneRules()
{
    return {{"RING", "+CRING:", "+CLIP:", "+CLCC:", "NUM=", "+CALLIN:", "+CEND", "^CEND", "^CONN:"}, false};
}

// About 10 MB of traffic, one exchange after another.
const QList<Exchange>& traffic()
{
    static const QList<Exchange> exchanges = [] {
        const QList<Exchange> pattern{
            {"AT+CGMI\r", "AT+CGMI\r\r\nWAVECOM MODEM\r\n\r\nOK\r\n"},
            {"AT+CSQ\r", "\r\n+CSQ: 23,99\r\n\r\nRING\r\n\r\nOK\r\n"},
            {"AT+CLCC\r", "\r\n+CLCC: 1,1,4,0,0,\"13800138000\",129\r\n\r\nOK\r\n"},
            {"at+csca?\r", "\r\n+CSCA: \"+8613800100500\",145\r\n\r\n+CLIP: \"01012345678\",129,\"\",,\"\",0\r\n\r\nOK\r\n"},
            {"at+cmgs=19\r", "at+cmgs=19\r\r\n> "},
            {"0011000B813108108300F00000A705E8329BFD06\x1A",
             "0011000B813108108300F00000A705E8329BFD06\x1A\r\n+CMGS: 5\r\n\r\nOK\r\n\r\n^CONN:1,0\r\n"},
            {"AT+CPBR=1,10\r", QByteArray("\r\n+CPBR: 1,\"13800138000\",129,\"0041006C0069\"\r\n").repeated(10)
                                   + "\r\nOK\r\n\r\n+CEND:1,0,104,16\r\n"},
        };
        QList<Exchange> all;
        qsizetype bytes = 0;
        while (bytes < 10 * 1000 * 1000) {
            for (const Exchange& e : pattern) {
                all.append(e);
                bytes += e.traffic.size();
            }
        }
        return all;
    }();
    return exchanges;
}

qsizetype totalBytes()
{
    qsizetype n = 0;
    for (const Exchange& e : traffic())
        n += e.traffic.size();
    return n;
}

void BM_ModemLines10MB_MBps(benchmark::State& state)
{
    const qsizetype chunk = state.range(0);
    const QList<Exchange>& exchanges = traffic();
    const qsizetype bytes = totalBytes();
    qsizetype reports = 0;
    for (auto _ : state) {
        SerialRxBuffer buffer(phoneRules());
        for (const Exchange& e : exchanges) {
            buffer.beginCommand(e.command);
            for (qsizetype at = 0; at < e.traffic.size(); at += chunk)
                reports += buffer.append(e.traffic.mid(at, chunk)).size();
            benchmark::DoNotOptimize(buffer.answer().ok);
            buffer.endCommand();
        }
    }
    benchmark::DoNotOptimize(reports);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ModemLines10MB_MBps)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace
