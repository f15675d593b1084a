#include "GuiBenchMain.h"

#include "platform/Widgets.h"
#include "store/StoreError.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says it cannot raise a window at every show; nothing else is dropped.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("does not support raise()")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int runGuiBenchmarks(int argc, char** argv, const std::function<void()>& releaseRigs)
{
    previousHandler = qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.multimedia*=false");
    QApplication app(argc, argv);
    installFontSubstitutes();
    QApplication::setFont(designFont(QStringLiteral("宋体"), 10.5));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int rc = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const StoreError& e) {
        fprintf(stderr, "%s\n", qPrintable(e.message()));
        rc = 1;
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    releaseRigs();
    benchmark::Shutdown();
    return rc;
}
