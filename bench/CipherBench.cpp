// The text cipher on a question of 1,000 Chinese characters (2,000 code-page bytes).
// Bytes processed count the code-page bytes of the plain text, in both directions.
#include "store/CodePage936.h"
#include "store/TextCipher.h"

#include <benchmark/benchmark.h>

namespace {

const QString alphabet = QStringLiteral("cKaVPRug0job8tZSlEmMivsHLXGCh1DxWOe7ANIzJfTqr52dwUBn6yQ43Fp9Yk");

QString question()
{
    const QString sentence =
        QStringLiteral("甲公司为增值税一般纳税人，二〇二五年十二月三十一日对其持有的交易性金融资产按公允价值"
                       "重新计量，其公允价值变动应计入当期损益，下列会计处理中正确的是（　）。");
    QString text;
    while (text.size() < 1000)
        text += sentence;
    text.truncate(1000);
    return text;
}

void BM_DecipherText(benchmark::State& state)
{
    const QString plain = question();
    const QString cipher = EncipherText(plain, alphabet);
    const qint64 bytes = encodeCp936(plain)->size();
    if (DecipherText(cipher, alphabet) != plain) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        QString out = DecipherText(cipher, alphabet);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DecipherText)->Unit(benchmark::kMicrosecond);

void BM_EncipherText(benchmark::State& state)
{
    const QString plain = question();
    const qint64 bytes = encodeCp936(plain)->size();
    for (auto _ : state) {
        QString out = EncipherText(plain, alphabet);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_EncipherText)->Unit(benchmark::kMicrosecond);

// A settings text: short, where fixed costs per call dominate.
void BM_DecipherSettingShort(benchmark::State& state)
{
    const QString plain = QStringLiteral("Merivan软件工作室");
    const QString cipher = EncipherSetting(plain, alphabet);
    for (auto _ : state) {
        QString out = DecipherSetting(cipher, alphabet);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DecipherSettingShort)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
