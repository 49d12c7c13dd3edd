/*
 * Binds form names to functions that turn a map of keys into a finished report::Document. Except
 * for Rascunho_AIH, which carries its own attendance code, a form first makes "CODIGOCPS" the
 * current attendance in the shared data modules and only then builds the form object, so both work
 * on the same attendance. The form object lives for one call, has its fields set before
 * Documento() or Prepara() runs, and only the document leaves the function. Sheets with a back
 * page append the back's document to the front's. Labels and requisitions go through small helpers
 * that repeat this sequence for a list of classes.
 */
#include "prints/Formularios.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <type_traits>

#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Query.h"
#include "data/U_SGBD.h"
#include "data/DadosAtendimento.h"
#include "data/Dados.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "prints/FichaAtendimento.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaCPSFisio.h"
#include "prints/FichasAtendimentoAvulsas.h"
#include "prints/FichasAtendimentoVariantes.h"
#include "prints/FichasEvolucao.h"
#include "prints/FichasInterSUSPac.h"
#include "prints/FichasMemo.h"
#include "prints/EtiquetasLayouts.h"
#include "prints/Pulseiras.h"
#include "prints/RascunhoAIH.h"
#include "prints/ReciboParticular.h"
#include "prints/RequisicoesSUS.h"
#include "prints/SolicitacaoExameProced.h"

namespace {

// A requisition filled for the attendance's patient, with its back page.
template <class Frente, class Verso>
report::Document formulariosRequisicao()
{
    // The front is filled before its document is taken, because the document is built from this
    // one object and nothing can be added to the form afterwards.
    Frente f;
    f.Preenche(false);
    report::Document d = f.Documento();
    // With Verso given as void the branch is discarded at compile time. A plain if would not
    // compile there, since void has no Documento() to call. TFicha_ResultadoMamo is registered
    // this way and prints its front alone.
    if constexpr (!std::is_void_v<Verso>) d.append(Verso().Documento());
    return d;
}

}  // namespace

namespace prints {

// The helpers are locals of this function, so the registered lambdas capture them by value and
// refer to nothing that ends with it. Only poe and requisicao hold registro by reference, and they
// are called before the function returns. A new form that captures a local by reference would be
// left with a dangling one.
void registerForms(report::FormRegistry& registro)
{
    // The attendance "CODIGOCPS" made the current one, as the attendance window prints it.
    const auto atual = [](const QVariantMap& k) { Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString()); };
    // The mirror of the attendance's AIH, every treatment, of presentation
    // "APRESENTACAO" (MMYYYY) or else of the first account item's.
    registro.add(QStringLiteral("Rascunho_AIH"), [](const QVariantMap& k) {
        // This form does not move the current attendance: the code and the presentation are handed
        // to the object itself, so whatever attendance was current stays so as far as this lambda
        // goes.
        TRascunho_AIH f;
        // A missing or non-numeric key becomes 0 here, and the lookup below would then search for
        // attendance 0.
        f.codigoCps = k.value(QStringLiteral("CODIGOCPS")).toLongLong();
        f.apresentacao = k.value(QStringLiteral("APRESENTACAO")).toString();
        // The lookup runs only when the caller gave no presentation. A given "032026" is used as
        // it stands, without checking that the attendance has items in it.
        if (f.apresentacao.isEmpty()) {
            db::Query q;
            NaPrincipal(q);
            // The lowest INDICE that has a presentation wins. If item 1 has NULL, item 2 "022026"
            // and item 3 "032026", the result is "022026".
            q.setSql(QStringLiteral("SELECT FIRST 1 APRESENTACAO FROM CPS2 WHERE CODIGOCPS2 = :C AND APRESENTACAO IS NOT NULL ORDER BY INDICE"));
            q.setParam(QStringLiteral("C"), f.codigoCps);
            q.open();
            // With no item carrying a presentation the field stays empty, and the form is still
            // built with the empty text.
            if (!q.isEmpty()) f.apresentacao = db::columnText(&q, "APRESENTACAO");
        }
        return f.Documento();
    });
    // The AIH bulletin and the two admission sheets of a public-system admission.
    registro.add(QStringLiteral("Ficha_BoletimAIH"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_BoletimAIH f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_interSUSPac"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_InterSUSPac f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_interSUSPac1"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_InterSUSPac1 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPS"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPS f;
        return f.Documento();
    });
    // The follow-up sheet, and the therapy control sheet of twelve sessions
    // (over two pages) with the attendance's physician.
    registro.add(QStringLiteral("Ficha_CPSAcompanhamento"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPS f;
        f.w_Titulo = QStringLiteral("Ficha de Acompanhamento");
        // Ficha_CPS and this sheet share one class. The follow-up version is the same form with
        // another title and these seven parts switched off, so a change to TFicha_CPS reaches
        // both.
        f.qrAtendimento = f.qrCID = f.qrSolicitacao = f.qrExame = f.qrDiagnostico = f.qrShapeCID1 = f.qrShapeCID2 = false;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSFisio"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPSFisio f;
        // Read from the current row of CPS1, so it has to come after atual(k); earlier it would
        // give the physician of whichever attendance was current before.
        f.x_medico = impressao::texto(DadosAtendimento()->CPS1, "MEDRESP");
        f.QRMemo1 = fisio::Linhas(24, QStringLiteral("07:00"), QString());
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_AtestadoComparecimento"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_AtestadoComparecimento f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSZJT3"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPSZJT3 f;
        f.Tipo = QStringLiteral("M");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSZJT4"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPSZJT4 f;
        f.Tipo = QStringLiteral("E");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_EmergZOKR"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_EmergZOKR f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_EmergZOKR2"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_EmergZOKR2 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("RelUrgEmerg"), [atual](const QVariantMap& k) {
        atual(k);
        TRelUrgEmerg f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_Obito"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Obito f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FichaAtendPe"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaAtendPe f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_PreAtendimento"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_preatendimento f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_ZJT_UPA_Prescricao"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_ZJT_UPA_Prescricao_V1 frente;
        TFicha_ZJT_UPA_Prescricao_V2 verso;
        // The front's pages come first and the back's are appended, so the order of these two
        // lines is the order of the printed pages.
        report::Document doc = frente.Documento();
        doc.append(verso.Documento());
        return doc;
    });
    registro.add(QStringLiteral("Ficha_Sutura"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Sutura f;
        return f.Documento();
    });
    // The installation's attendance sheets, each front with its back where it has one.
    registro.add(QStringLiteral("FichaATDTolv1"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaATDTolv1 frente;
        // One chained assignment turns on both options of the front. It has to precede
        // Documento(), and the back is a separate object that these options do not touch.
        frente.QRDBObservacao = frente.qrlQueixaPac = true;
        TFichaATDTolv1Verso verso;
        report::Document doc = frente.Documento();
        doc.append(verso.Documento());
        return doc;
    });
    registro.add(QStringLiteral("FichaATDDervick"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaAtdDervick frente;
        frente.QRSubDetail1 = true;
        TFichaAtdDervickVerso verso;
        report::Document doc = frente.Documento();
        doc.append(verso.Documento());
        return doc;
    });
    registro.add(QStringLiteral("FichaATDXVD"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaATDXVD f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSZJT"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPSZJT frente;
        TVersoZJT verso;
        report::Document doc = frente.Documento();
        doc.append(verso.Documento());
        return doc;
    });
    registro.add(QStringLiteral("Ficha_CPS_ZARNEL"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_CPS_ZARNEL f;
        // Filler text at a fixed width instead of the patient's history: three equal entries of
        // 137 characters each (20 for the date and "-Esp.", 60 X, 5 for "-Cid:", 50 Y and 2 for
        // the separator).
        f.QRMemo1 = QStringList(3, QStringLiteral("Data:01/03/2026-Esp.") + QString(60, QLatin1Char('X')) + QStringLiteral("-Cid:") +
                                       QString(50, QLatin1Char('Y')) + QStringLiteral(", "));
        return f.Documento();
    });
    // The attendance sheets written as templates: the demo's portrait and landscape ones.
    registro.add(QStringLiteral("Ficha_Memo2"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Memo2 f;
        f.w_Titulo = QStringLiteral("Ficha de Consulta Resumida");
        // The template is fixed here and not taken from the keys, so this name prints the template
        // with INDICE 1 for whatever attendance is asked. Title and template are set separately,
        // so changing one does not change the other.
        f.TipoMemo = QStringLiteral("1");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_Memo3"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Memo3 f;
        f.w_Titulo = QStringLiteral("Evolução em Paisagem");
        // Template 2 goes with the landscape class. The orientation comes from the choice of
        // TFicha_Memo3, which passes true for paisagem, and is not decided by this text.
        f.TipoMemo = QStringLiteral("2");
        return f.Documento();
    });
    // The private-patient receipt of the attendance, two copies, and its
    // three copies under an alternative heading.
    registro.add(QStringLiteral("RelRecibo"), [atual](const QVariantMap& k) {
        atual(k);
        TRelRecibo r;
        // A long line on purpose: 32 characters of wording and 200 X make 232, a length that shows
        // how the receipt deals with a long reference.
        r.referente = QStringLiteral("Referente a Atendimento Médico: ") + QString(200, QLatin1Char('X'));
        return r.Prepara();
    });
    registro.add(QStringLiteral("RelRecibo3"), [atual](const QVariantMap& k) {
        atual(k);
        TRelRecibo r;
        r.vias = 3;
        // Sixty W, the widest letter in most proportional fonts, stand in the heading's place.
        r.TituloAlternativo = QString(60, QLatin1Char('W'));
        r.referente = QStringLiteral("Referente a Atendimento Médico: ") + QString(200, QLatin1Char('X'));
        return r.Prepara();
    });
    // The labels and wristbands of the attendance, its patient stood on.
    const auto etiqueta = [atual](const QVariantMap& k) {
        // The attendance has to be fixed first, because the patient's code is read from its row in
        // CPS1. In the reverse order the label would carry the patient of the attendance that was
        // current before.
        atual(k);
        Dados()->FixaPaciente(db::columnText(DadosAtendimento()->CPS1, "CODIGOPAC"));
    };
    // The class to print is deduced from the type of the second argument. The pointer is null and
    // unnamed because it is never used; it spares the call the awkward syntax for naming a
    // lambda's template argument. T needs a default constructor and a Documento() that returns a
    // report::Document.
    const auto poe = [&registro, etiqueta]<class T>(const char* nome, T*) {
        registro.add(QLatin1String(nome), [etiqueta](const QVariantMap& k) {
            etiqueta(k);
            // Built anew on each call and after etiqueta(k), so nothing set on a label carries
            // over to the next print.
            T f;
            return f.Documento();
        });
    };
    poe("EtiquetaPacPulseira", static_cast<TEtiquetaPacPulseira*>(nullptr));
    poe("EtiquetaPacPulseiraDascon", static_cast<TEtiquetaPacPulseiraDascon*>(nullptr));
    poe("EtiquetaPacPulseira3", static_cast<TEtiquetaPacPulseira3*>(nullptr));
    poe("EtiquetaPacPulseiraGC420t", static_cast<TEtiquetaPacPulseiraGC420t*>(nullptr));
    poe("zebrazd230", static_cast<Tzebrazd230*>(nullptr));
    poe("DralvoEtiqueta", static_cast<TDralvoEtiqueta*>(nullptr));
    poe("RelBarcodeInter", static_cast<TRelBarcodeInter*>(nullptr));
    poe("RelBarcodeInter2", static_cast<TRelBarcodeInter2*>(nullptr));
    poe("RelBarcodeInter3", static_cast<TRelBarcodeInter3*>(nullptr));
    poe("RelBarcodeInter4", static_cast<TRelBarcodeInter4*>(nullptr));
    poe("RelBarcodeInter5", static_cast<TRelBarcodeInter5*>(nullptr));
    poe("Ficha_CPSAg", static_cast<TFicha_CPSAg*>(nullptr));
    poe("Ficha_CPSMD", static_cast<TFicha_CPSMD*>(nullptr));
    poe("Ficha_CPSMD1", static_cast<TFicha_CPSMD1*>(nullptr));
    poe("Ficha_CPSMDG", static_cast<TFicha_CPSMDG*>(nullptr));
    poe("Etiqueta1", static_cast<TEtiqueta1*>(nullptr));
    poe("Etiqueta9", static_cast<TEtiqueta9*>(nullptr));
    poe("EtiquetaPac2", static_cast<TEtiquetaPac2*>(nullptr));
    poe("EtiquetaExameModelo2_5cm", static_cast<TEtiquetaExameModelo2_5cm*>(nullptr));
    poe("ETIQUETAELGIN", static_cast<TETIQUETAELGIN*>(nullptr));
    poe("Etiqueta2", static_cast<TEtiqueta2*>(nullptr));
    // The public system's exam papers of the attendance, filled for its patient.
    registro.add(QStringLiteral("Rel_SolicicExameProced"), [atual](const QVariantMap& k) {
        atual(k);
        TRel_SolicicExameProced f;
        return f.Documento();
    });
    // One page per service type of the attendance's requests.
    registro.add(QStringLiteral("Rel_SolicicExameProced_SUS"), [atual](const QVariantMap& k) {
        atual(k);
        // Here the patient comes from the key "CODIGOPAC" and not from the attendance's row as in
        // etiqueta, so the caller has to give both keys, and they have to belong together.
        Dados()->FixaPaciente(k.value(QStringLiteral("CODIGOPAC")).toString());
        TRel_SolicicExameProced_SUS f;
        // The form's own query is bound and opened here, before Documento(); the parameter has to
        // be set before open() for the rows to be those of this attendance.
        f.Cps2->setParam(QStringLiteral("codigocps"), k.value(QStringLiteral("CODIGOCPS")).toInt());
        f.Cps2->open();
        return f.Documento();
    });
    registro.add(QStringLiteral("Rel_SUS_Lorvesta"), [atual](const QVariantMap& k) {
        atual(k);
        TRel_SUS_Lorvesta f;
        return f.Documento();
    });
    registro.add(QStringLiteral("RequiscaoexameCitopatologico"), [atual](const QVariantMap& k) {
        atual(k);
        TRequiscaoexameCitopatologico f;
        report::Document d = f.Documento();
        // The second page is a temporary made only after the first page's document exists, and it
        // lives until the end of this statement.
        d.append(TRequiscaoexameCitopatologico2().Documento());
        return d;
    });
    // Takes a plain function pointer, which works because each instance of formulariosRequisicao
    // has the same signature whatever its front and back. The pointer is captured by value and
    // called only when the form is printed, after the attendance is fixed.
    const auto requisicao = [&registro, atual](const char* nome, report::Document (*documento)()) {
        registro.add(QLatin1String(nome), [atual, documento](const QVariantMap& k) {
            atual(k);
            return documento();
        });
    };
    requisicao("Ficha_ReqMamografia", &formulariosRequisicao<TFicha_ReqMamografia, TFicha_ReqMamografia_Verso>);
    requisicao("Ficha_ExameCitopatologico", &formulariosRequisicao<TFicha_ExameCitopatologico, TFicha_ExameCitopatologicoVerso>);
    requisicao("Ficha_ExameHistopatologico", &formulariosRequisicao<TFicha_ExameHistopatologico, TFicha_ExameHistopatologicoVerso>);
    // No back page: void selects the branch of formulariosRequisicao that returns the front alone.
    requisicao("Ficha_ResultadoMamo", &formulariosRequisicao<TFicha_ResultadoMamo, void>);
}

}  // namespace prints
