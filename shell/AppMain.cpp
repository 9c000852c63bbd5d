#include "AppMain.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QIcon>

#include "AppStyle.h"
#include "BalancerFilter.h"
#include "FileNames.h"
#include "LyrafilmMain.h"
#include "LyraApplication.h"
#include "MprisService.h"
#include "SingleInstance.h"
#include "Unit_DM.h"

namespace {
const QString kInstanceName = QStringLiteral("Lyrabox");

// Command-line parameters as the system gives them: bytes, kept exactly.
QStringList fileParameters(int argc, char** argv) {
    QStringList params;
    for (int i = 1; i < argc; ++i) params << FileNames::decode(QByteArray(argv[i]));
    return params;
}
}  // namespace

int AppMain(int argc, char** argv) {
    QCoreApplication::setApplicationName(kInstanceName);

    SingleInstance instance(kInstanceName);
    if (!instance.claim()) {
        // A later start: hand the first parameter to the running instance and end
        // without building any window.
        QCoreApplication app(argc, argv);
        const QStringList params = fileParameters(argc, argv);
        SingleInstance::handOver(kInstanceName, params.isEmpty() ? std::nullopt : std::optional(params.first()));
        return 0;
    }

    gst_init(&argc, &argv);
    RegisterBalancerElement();
    LyraApplication app(argc, argv);
    ApplyAppStyle(app);
    // The desktop matches the windows to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("lyrabox"));
    QIcon icon;
    for (int size : {32, 64, 256}) icon.addFile(QStringLiteral(":/icons/lyrabox-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    const QStringList params = fileParameters(argc, argv);
    instance.listen();

    TDM dm;  // the data module exists before any window
    TForm_Main form(params);
    QObject::connect(&instance, &SingleInstance::comeToFront, &form, &TForm_Main::ComeToFront);
    QObject::connect(&instance, &SingleInstance::copyData, &form, &TForm_Main::CopyData);
    MprisService mpris(*form.mpris);
    mpris.registerOnSessionBus();  // no session bus: the player works without it
    form.show();
    return app.exec();
}
