/*
 * Fills the window registry by calling each subsystem in turn, then installs the callbacks through
 * which windows of one directory use dialogs or services of another. The callbacks are assigned to
 * functions the owning directories expose, so those directories need not include each other's
 * headers for this. They run later, when a window asks for them, and capture nothing, so they stay
 * valid after this function returns.
 */
#include "shell/Janelas.h"

#include "administration/Janelas.h"
#include "attendance/AssinaturaAvancada.h"
#include "attendance/FormEncaminhamento.h"
#include "attendance/FormWebService.h"
#include "attendance/Janelas.h"
#include "authorizations/Janelas.h"
#include "billing_reports/Janelas.h"
#include "clinical_documents/Janelas.h"
#include "clinical_documents/xImpFormulario.h"
#include "exams/Janelas.h"
#include "shell/JanelasCore.h"
#include "lookups/Janelas.h"
#include "nursing/Janelas.h"
#include "patients/ConsultaAPac.h"
#include "patients/Janelas.h"
#include "pharmacy/Janelas.h"
#include "physician_record/Janelas.h"
#include "prescription/Janelas.h"
#include "scheduling/Janelas.h"
#include "platform/ui/WindowRegistry.h"
#include "sus/Janelas.h"
#include "inpatient/AltaHospitalar.h"
#include "inpatient/Cad_Alta.h"
#include "inpatient/Janelas.h"
#include "inpatient_record/Janelas.h"
#include "integrations/Janelas.h"
#include "nursing/Janelas.h"
#include "surgery/Janelas.h"
#include "wound_care/Janelas.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "platform/ui/Messages.h"

void RegistraJanelas(ui::WindowRegistry& registro)
{
    // One line per subsystem directory that has child windows of the main
    // window (the login, the password and personal-data dialogs are opened
    // by the main window itself).
    core::registerWindows(registro);
    lookups::registerWindows(registro);
    patients::registerWindows(registro);
    attendance::registerWindows(registro);
    physician_record::registerWindows(registro);
    billing_reports::registerWindows(registro);
    pharmacy::registerWindows(registro);
    prescription::registerWindows(registro);
    sus::registerWindows(registro);
    inpatient::registerWindows(registro);
    inpatient_record::registerWindows(registro);
    nursing::registerWindows(registro);
    scheduling::registerWindows(registro);
    authorizations::registerWindows(registro);
    surgery::registerWindows(registro);
    exams::registerWindows(registro);
    wound_care::registerWindows(registro);
    clinical_documents::registerWindows(registro);
    administration::registerWindows(registro);
    integrations::registerWindows(registro);
    // The insurer form window looks attendances up with the patients' picker.
    TImpFormulario::BuscaAtendimento() = [] {
        TConsultaAPac* consulta = ConsultaAPac();
        // "0" stands for no choice. It is written before the picker opens so that a value left
        // from an earlier use can't pass for a new selection; if it is still "0" afterwards, the
        // callback answers 0.0.
        consulta->Resultado->setText(QStringLiteral("0"));
        consulta->exec();
        return consulta->Resultado->text() == QLatin1String("0") ? 0.0 : consulta->CodigoCPSno();
    };
    // The discharge window opens the attendance's destination dialog and the
    // patient-satisfaction survey, each made once for the run.
    altahosp::dialogoDestino() = [] {
        static QPointer<TFormEncaminhamento> destino;
        // The first call makes the window active at that moment the parent. If the dialog is
        // deleted, QPointer turns null and the next call builds a new one instead of using a
        // dangling pointer.
        if (!destino) destino = new TFormEncaminhamento(QApplication::activeWindow());
        destino->exec();
    };
    altahosp::pesquisaSatisfacao() = [] {
        static QPointer<TFormWebService> pesquisa;
        if (!pesquisa) pesquisa = new TFormWebService(QApplication::activeWindow());
        // Runs before every exec, also when the dialog is reused.
        pesquisa->FormShow();
        pesquisa->exec();
    };
    // The discharge report is signed through the attendance's signing service.
    relatorioalta::tokenAssinatura() = [] { return assinatura::LeTokenProntuario(); };
    relatorioalta::enviaAssinatura() = [](const QByteArray& documento, const QString& token) {
        QString hash;
        // A failed send returns an empty string and shows no message from here; the message below
        // covers a send that succeeded with a blank confirmation.
        if (!assinatura::EnviaAssinaturaAvancada(documento, token, false, hash)) return QString();
        if (hash.trimmed().isEmpty())
            ui::error(QStringLiteral("O serviço de assinatura não devolveu a confirmação.\rO relatório não foi assinado."));
        // Returned as received, without trimming.
        return hash;
    };
}
