#include "app/Program.h"

#include "app/CartellaLavoro.h"
#include "app/RigaComando.h"

#include "app/TdTabelle.h"
#include "db/Errors.h"
#include "editor/Lookups.h"
#include "editor/gui/TfGestione.h"
#include "editor/gui/TfLookup.h"
#include "main/Duplicazione.h"
#include "main/MainModel.h"
#include "main/gui/DuplicazioneGui.h"
#include "main/gui/TfMain.h"
#include "orders/Elabora.h"
#include "orders/GeneraMandati.h"
#include "orders/GeneraReversali.h"
#include "orders/gui/TfFlCop.h"
#include "payroll/Manutenzione.h"
#include "payroll/gui/TfPelmar.h"
#include "payroll/gui/TfTools.h"
#include "payroll/gui/TfVendrel.h"
#include "settings/ParamModel.h"
#include "settings/gui/TfParam.h"
#include "ui/Application.h"
#include "ui/QtDialogs.h"

#include <QFont>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// Every window of the program, created once at start in this order (the main window first)
// and alive until exit; the others are shown modally from the main window when needed.
struct Windows {
    std::unique_ptr<MainModel> mainModel;
    // TfCerca ... TfVoci; their windows belong to fMain, so they go before these do.
    std::unique_ptr<Lookups> lookups;
    std::unique_ptr<TfMain> fMain;
    std::unique_ptr<ParamModel> paramModel;
    std::unique_ptr<TfParam> fParam;
    std::unique_ptr<TfGestione> fGestione;
    std::unique_ptr<TfPelmar> fPelmar;
    std::unique_ptr<Manutenzione> manutenzione; // the work of TfTools
    std::unique_ptr<TfTools> fTools;
    std::unique_ptr<Duplicazione> duplicazione; // "Duplica Gruppo" and the year roll-over
    std::unique_ptr<Elabora> elabora;           // with the chapter chooser TfFlCop
    std::unique_ptr<TfVendrel> fVendrel;
};

void createWindows(Windows& w, TdTabelle& dm)
{
    w.mainModel = std::make_unique<MainModel>(dm);
    w.fMain = std::make_unique<TfMain>(*w.mainModel);
    w.paramModel = std::make_unique<ParamModel>(dm);
    w.fParam = std::make_unique<TfParam>(*w.paramModel, w.fMain.get());
    w.fMain->showParametri = [f = w.fParam.get()] { f->ShowModal(); };
    w.fMain->testParametri = [f = w.fParam.get()] {
        f->Test(ParamModel::Pagina::Corval);
        f->Test(ParamModel::Pagina::Pelmar);
    };
    // The windows after the editor follow below in their order: TfPelmar, TfTools, TfFlCop and
    // TfVendrel. The eight lookup dialogs are created here, before any window
    // that opens them, and reached through lookups().
    w.lookups = std::make_unique<Lookups>(dm, w.mainModel.get());
    setLookups(w.lookups.get());
    creaLookupGui(*w.lookups, w.fMain.get());
    w.fGestione = std::make_unique<TfGestione>(*w.mainModel, w.fMain->dsGruppi(),
                                               w.fMain->dsDettagli(), w.fMain.get());
    collegaRicerche(*w.fGestione, *w.lookups);
    w.fMain->showGestione = [g = w.fGestione.get()] { g->exec(); };
    MainModel* main = w.mainModel.get();
    w.fPelmar = std::make_unique<TfPelmar>(
        dm.acAccess, dm.acPel, [main] { return main->Anno; }, w.fMain.get());
    w.fMain->showPelmar = [f = w.fPelmar.get()] { f->ShowModal(); };
    w.manutenzione = std::make_unique<Manutenzione>(*w.mainModel);
    w.fTools = std::make_unique<TfTools>(*w.manutenzione, w.fMain.get());
    w.fMain->showTools = [t = w.fTools.get()] { t->ShowModal(); };
    w.duplicazione = std::make_unique<Duplicazione>(*w.mainModel, *w.manutenzione);
    collegaDuplicazioneGui(*w.duplicazione, *w.fMain);
    w.elabora = std::make_unique<Elabora>(*w.mainModel, dm);
    collegaElaboraGui(*w.elabora, w.fMain.get());
    MainModel& model = *w.mainModel;
    w.elabora->generaMandati = [&model, &dm](DataSet& qTemp) { GeneraMandati(model, dm, qTemp); };
    w.elabora->generaReversali = [&model, &dm](DataSet& qTemp) {
        GeneraReversali(model, dm, qTemp);
    };
    w.fMain->elabora = [e = w.elabora.get()] { e->BitBtn5Click(); };
    w.fVendrel = std::make_unique<TfVendrel>(dm, w.fMain.get());
    w.fMain->showVendrel = [f = w.fVendrel.get()] { f->exec(); };
}
} // namespace

int runProgram(int argc, char** argv)
{
    // --version and --help print and exit before any window or display is needed.
    QStringList argomenti;
    for (int i = 0; i < argc; ++i)
        argomenti << QString::fromLocal8Bit(argv[i]);
    const RigaComando::Opzioni opzioni = RigaComando::leggi(argomenti);
    if (opzioni.aiuto || opzioni.versione) {
        const QString testo = opzioni.aiuto ? RigaComando::testoAiuto(CartellaLavoro::modello(
                                                  CartellaLavoro::cartellaProgramma()))
                                            : RigaComando::testoVersione() + u'\n';
        std::fputs(testo.toLocal8Bit().constData(), stdout);
        return 0;
    }

    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Velbrano"));
    app.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QtDialogs qtDialogs;
    setDialogs(&qtDialogs);

    if (opzioni.cartellaUtente) {
        // Started from the menu: the user's working folder becomes the current folder, where
        // the settings file and the year files live.
        try {
            CartellaLavoro::prepara(
                CartellaLavoro::scelta(),
                CartellaLavoro::modello(QCoreApplication::applicationDirPath()));
        } catch (const VelbranoError& e) {
            std::fputs((e.message() + u'\n').toLocal8Bit().constData(), stderr);
            dialogs().messageDlg(e.message(), MsgType::Error, DialogButton::OK);
            setDialogs(nullptr);
            return 1;
        }
    }

    TdTabelle dm;
    try {
        dm.DataModuleCreate(QString::fromLocal8Bit(argv[0]));
    } catch (...) {
        // The settings file could not be created or read: reported, and the windows come up
        // with both sessions closed.
        Application::handleCurrentException();
    }

    Windows windows;
    createWindows(windows, dm);
    windows.fMain->show();
    const int rc = app.exec();
    setLookups(nullptr);
    setDialogs(nullptr);
    return rc;
}
