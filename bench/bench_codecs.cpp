// The link cipher on a typical phone message and the PDU encoder on a long Chinese SMS: both run
// for every message of a group send.
#include "phonelink/LinkCipher.h"
#include "phonelink/SmsPdu.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QByteArray message200()
{
    // A UDP message of the phone link, 200 bytes of UTF-8.
    QByteArray m = "<SCMD=910/><RAND=482913/><MSG=ID:\"MTM4MDAxMzgwMDA=\",SMS:\"";
    while (m.size() < 197)
        m += "5L2g5aW9";
    m.truncate(197);
    m += "\"/>";
    return m;
}

void BM_EncryptStr200(benchmark::State& state)
{
    const QByteArray plain = message200();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptStr(plain, "mumbaWqqq"));
    state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_EncryptStr200);

void BM_DecryptStr200(benchmark::State& state)
{
    const QByteArray cipher = EncryptStr(message200(), "mumbaWqqq");
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptStr(cipher, "mumbaWqqq"));
    state.SetBytesProcessed(state.iterations() * cipher.size());
}
BENCHMARK(BM_DecryptStr200);

// A 300-character Chinese text: split into its five UCS2 parts and each part encoded.
void BM_EncodeUcs2Text300(benchmark::State& state)
{
    const QString text = QStringLiteral("尊敬的客户您好，本店新品上市，欢迎光临选购。").repeated(14).left(300);
    TSM_PARAM p;
    p.TPA = QStringLiteral("13800138000");
    p.TP_PID = QStringLiteral("00");
    p.TP_DCS = QStringLiteral("08");
    p.TP_VP = QStringLiteral("A7");
    for (auto _ : state) {
        const QStringList parts = SplitSmsText(text);
        for (int i = 0; i < parts.size(); ++i) {
            p.TP_UD = parts[i];
            QString pdu;
            benchmark::DoNotOptimize(EncodeSubmitPdu(p, 120, i + 1, int(parts.size()), &pdu));
            benchmark::DoNotOptimize(pdu);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeUcs2Text300);

} // namespace
