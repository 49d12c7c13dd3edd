/*
 * Fills the registry with one builder per printable form, each a lambda that receives a map of
 * keys and returns a laid-out report::Document. Apart from the two dental statistics, which work
 * from DATA, the builders first call formCdAtual, because the forms share the data modules'
 * current attendance. A builder then creates its form as a local object, hands it whatever else it
 * needs, such as the number of the latest document or prescription, and asks for the document.
 * That order matters: a selection made after the layout would have no effect on the returned
 * document.
 */
#include "clinical_documents/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtCore/QVariantMap>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/Exames.h"
#include "clinical_documents/FichaCPSMedUPA.h"
#include "clinical_documents/FichaHemo.h"
#include "clinical_documents/Ficha_CPSMed4.h"
#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/ImpLaudo2.h"
#include "clinical_documents/Receita.h"
#include "clinical_documents/Receita1.h"
#include "clinical_documents/ReceitaA4.h"
#include "clinical_documents/ReceitaA5.h"
#include "clinical_documents/ReceitaA5Detalhada.h"
#include "clinical_documents/ReceitaOculos.h"
#include "clinical_documents/RelatorioQZ.h"
#include "clinical_documents/XRelAdmissaoMedica.h"
#include "clinical_documents/xEstatisticaOdontoEspec.h"
#include "clinical_documents/xEstatisticaPelvora.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "clinical_documents/xFicha_SOLEXAME.h"
#include "clinical_documents/xFicha_SOLEXAME1.h"
#include "clinical_documents/xFicha_SOLEXAMEQXV.h"
#include "clinical_documents/xImagemLaudo.h"
#include "clinical_documents/xImpLaudoFoto.h"
#include "clinical_documents/xFicha_CPSKz.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "clinical_documents/xFormulariosEmBranco.h"
#include "clinical_documents/xReceitaA4_Controlados.h"
#include "clinical_documents/xRelPrescricaoRetrato.h"
#include "clinical_documents/xRelPrescricaoRetratoVarias.h"
#include "clinical_documents/xFicha_Referencia.h"
#include "clinical_documents/xFicha_Transfusao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace {

// The attendance "CODIGOCPS" made the current one, with its patient, its
// account items and its insurer, as the record window leaves them.
void formCdAtual(const QVariantMap& k)
{
    // The attendance has to be fixed before anything else, because the patient code and the
    // insurer code below are both read from CPS1.
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    db::Query* cps = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(db::columnText(cps, "CODIGOPAC"));
    // Closing before opening makes the query run again, so that rows fetched for a previously
    // fixed attendance do not stay behind. CPS7 gets the same treatment below.
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    db::Query* c = DadosConvenios()->Convenio;
    // The insurers are opened once and then just positioned by locate, since the set itself does
    // not depend on the attendance.
    if (!c->active()) c->open();
    // The code is compared as a number. A CONVENIO text that is empty or no number converts to 0,
    // and the search is then for insurer 0.
    c->locate(QStringLiteral("CONVENIO"), {db::columnText(cps, "CONVENIO").toInt()});
    DadosConta()->CPS7->close();
    DadosConta()->CPS7->open();
}

// The latest document (CPSIMPRESSO) of the attendance "CODIGOCPS".
int formCdImpresso(const QVariantMap& k)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // "Latest" means the highest INDICE, not a date. MAX without GROUP BY returns one row even
    // when the attendance has no document, so there is a row to read in both cases.
    q.setSql(QStringLiteral("SELECT MAX(INDICE) AS INDICE FROM CPSIMPRESSO WHERE CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    // toInt gives 0 for a text that is no number, so callers must be ready to pass 0 on as the
    // index.
    return db::columnText(&q, "INDICE").toInt();
}

// The latest prescription (NOTAMED) of the attendance "CODIGOCPS".
int formCdPrescricao(const QVariantMap& k)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The highest A_NOTAMED counts as the latest prescription. The result goes to
    // SelecionaPrescricao or Prepara, which have to run before the form's Documento().
    q.setSql(QStringLiteral("SELECT MAX(A_NOTAMED) AS NOTA FROM NOTAMED WHERE CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    return db::columnText(&q, "NOTA").toInt();
}

// The latest row (`chave`) of `tabela` whose `coluna` is the attendance
// "CODIGOCPS" (or the patient "CODIGOPAC").
int formCdUltimo(const QVariantMap& k, const char* tabela, const char* chave, const char* coluna = "CODIGOCPS")
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // SQL parameters can carry values but not table or column names, so the three names are pasted
    // into the text and must stay literals written in this code. For example, the call with
    // "CPSAMEV", "NUMERO" and "CODIGOPAC" becomes SELECT MAX(NUMERO) AS CHAVE FROM CPSAMEV WHERE
    // CODIGOPAC = :C.
    q.setSql(QStringLiteral("SELECT MAX(%1) AS CHAVE FROM %2 WHERE %3 = :C").arg(QLatin1String(chave), QLatin1String(tabela), QLatin1String(coluna)));
    // `coluna` serves twice, as the column of the filter and as the key looked up in the map. A
    // caller that filters by CODIGOPAC therefore needs that key in the map; fixing the attendance
    // does not add it.
    q.setParam(QStringLiteral("C"), k.value(QLatin1String(coluna)));
    q.open();
    return db::columnText(&q, "CHAVE").toInt();
}

// The ward's or the bed's name ("ALA", "LEITO") of the attendance "CODIGOCPS".
QString formTextoAla(const QVariantMap& k, const char* qual)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left joins keep the attendance's row when it has no ward or no bed. With inner joins, a
    // missing bed would also lose the ward's name.
    q.setSql(QStringLiteral("SELECT AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                            "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    // `qual` has to be one of the two aliases of the query, "ALA" or "LEITO". Both names are
    // fetched by every call, but one is returned, so a form that prints both runs the query twice.
    return db::columnText(&q, qual);
}

}  // namespace

namespace clinical_documents {

// Registering passes on names and functions; the queries and the form objects live in the lambda
// bodies and come into being when a builder is called. The form is destroyed as its builder
// returns, so the document must hold all that is still needed. Most builders read CODIGOCPS from
// the map. Ficha_CPSMed4 also needs CODIGOPAC, Exames also reads MEDICO, and the dental statistics
// need DATA instead.
void registerForms(report::FormRegistry& registro)
{
    // The obstetric and the oncology emergency sheets of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("Ficha_CPSKz"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSKz f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSOnco"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSOnco f;
        return f.Documento();
    });
    // The transfusion request and the referral, each front and back.
    registro.add(QStringLiteral("Ficha_Transfusao"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_Transfusao frente;
        TFicha_TransfusaoVerso verso;
        // A free function joins the two sides into one document, so both objects must stay alive
        // until it returns. The referral below works the same way with its two pages.
        return transfusao::documento(frente, verso);
    });
    registro.add(QStringLiteral("FichaReferencia"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaReferencia p1;
        TFichaReferencia2 p2;
        return referencia::documento(p1, p2);
    });
    // The prescriptions of the attendance "CODIGOCPS": its items (CPS7) on
    // A5 and on A4, the items grouped by route, and its latest document on
    // A4, on A5, twice on one sheet and in the detailed A5 form.
    registro.add(QStringLiteral("Receita"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceita f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Receita1"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceita1 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("ImpressoReceita"), [](const QVariantMap& k) {
        formCdAtual(k);
        TImpressoReceita f;
        // This form is given the attendance number itself, in addition to the current attendance
        // in the data modules.
        f.cps = k.value(QStringLiteral("CODIGOCPS")).toInt();
        return f.Documento();
    });
    registro.add(QStringLiteral("ReceitaA4"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceitaA4 f;
        // The document to print is chosen by number here, whereas Receita and Receita1 above are
        // given nothing beyond the current attendance.
        f.indice = formCdImpresso(k);
        f.w_dataVisivel = true;
        // The assignment runs from right to left, so both fields hold the same text. It is a
        // constant, which keeps this line of the print independent of the day on which it is
        // produced.
        f.w_data2 = f.w_Data = QStringLiteral("SAO JOSE DOS CAMPOS DO RIO GRANDE, 18 de dezembro de 2026");
        f.w_Logico = true;
        return f.Documento();
    });
    registro.add(QStringLiteral("ReceitaA5"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceita2 f;
        f.indice = formCdImpresso(k);
        // The options are prepared from f.indice, so the index must be looked up first. The form
        // and its options then refer to the same document.
        PreparaOpcoesA5(f.opcoes, f.indice, true, false, false);
        return f.Documento();
    });
    registro.add(QStringLiteral("ReceitaA5_2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceitaA5_2 f;
        f.indice = formCdImpresso(k);
        // The same three flags as for ReceitaA5, so the two prints differ by their form class and
        // not by their options.
        PreparaOpcoesA5(f.opcoes, f.indice, true, false, false);
        return f.Documento();
    });
    registro.add(QStringLiteral("ReceitaA5_DETALHADA"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceitaA5_DETALHADA f;
        f.indice = formCdImpresso(k);
        // The second flag is true here and false for the other two A5 prints. It is the one
        // difference between the three calls.
        PreparaOpcoesA5(f.opcoes, f.indice, true, true, false);
        return f.Documento();
    });
    // The latest medical prescription of the attendance "CODIGOCPS": the
    // sheet, the portrait layout, every printed one in portrait, and the
    // receipt of its controlled drugs.
    registro.add(QStringLiteral("Ficha_Prescricao"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_Prescricao f;
        // The prescription is selected before the layout, as Documento() takes no argument that
        // could name it.
        f.SelecionaPrescricao(formCdPrescricao(k));
        return f.Documento();
    });
    registro.add(QStringLiteral("RelPrescricaoRetrato"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRelPrescricaoRetrato f;
        f.SelecionaPrescricao(formCdPrescricao(k));
        return f.Documento();
    });
    registro.add(QStringLiteral("RelPrescricaoRetratoVarias"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRelPrescricaoRetratoVarias f;
        // This form receives the attendance number instead of a prescription number, because it
        // covers more than the latest one.
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    registro.add(QStringLiteral("ReceitaA4_Controlados"), [](const QVariantMap& k) {
        formCdAtual(k);
        TReceitaA4_Controlados f;
        // Prepara takes the place that SelecionaPrescricao has in the two forms above: it receives
        // the latest prescription and must come before Documento().
        f.Prepara(formCdPrescricao(k));
        return f.Documento();
    });
    // The sheets printed filled with the current attendance or blank.
    registro.add(QStringLiteral("FichaObstetrica1"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaObstetrica1 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FichaObstetrica2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaObstetrica2 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("RPME"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRPME f;
        // The ward and bed names are not among the things formCdAtual sets up, so they are looked
        // up here and handed to the form as text.
        f.w_Ala = formTextoAla(k, "ALA");
        f.w_Leito = formTextoAla(k, "LEITO");
        return f.Documento();
    });
    registro.add(QStringLiteral("FormAudiometria"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFormAudiometria f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FormAudiometriaEmBranco"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFormAudiometria f;
        // This flag is all that separates the blank print from FormAudiometria. The attendance is
        // still made current, as for the filled one.
        f.EmBranco = true;
        return f.Documento();
    });
    // The hospital's other hand-filled forms.
    registro.add(QStringLiteral("FichaBercarioFrente"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaBercarioFrente f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FichaBercarioVerso"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaBercarioVerso f;
        return f.Documento();
    });
    registro.add(QStringLiteral("PreNatal1"), [](const QVariantMap& k) {
        formCdAtual(k);
        TPreNatal1 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("RegPreNatal2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRegPreNatal2 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FlInternacao2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFlInternacao2 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("RPMEE"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRPMEE f;
        // Unlike RPME, which is given its ward and bed texts, this form reads the bed through its
        // own method, and has to do so before the layout.
        f.LeLeito();
        return f.Documento();
    });
    registro.add(QStringLiteral("FichaAutPront"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFichaAutPront f;
        return f.Documento();
    });
    // The physician's attendance sheet of the attendance.
    registro.add(QStringLiteral("Ficha_CPSMed2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMed2 f;
        return f.Documento();
    });
    // The glasses prescription, every box at its widest.
    registro.add(QStringLiteral("ReceitaOculos"), [](const QVariantMap& k) {
        formCdAtual(k);
        ValoresReceitaOculos v;
        // The values are ready-made texts with a decimal comma, not numbers, and do not come from
        // the attendance. Each chained assignment fills a field and its counterpart ending in 1
        // alike, so both places are tried with the same width.
        v.w_Esferico = v.w_Esferico1 = QStringLiteral("-12,75");
        v.w_Cilindrico = v.w_Cilindrico1 = QStringLiteral("-10,25");
        v.w_Eixo = v.w_Eixo1 = QStringLiteral("180");
        v.w_DNP = v.w_DNP1 = QStringLiteral("32,5");
        v.w_AdicaoPerto = QStringLiteral("+3,50");
        v.w_retorno = QStringLiteral("18/12/2027");
        v.W_obS = QStringLiteral("LENTES MULTIFOCAIS COM TRATAMENTO ANTIRREFLEXO E FILTRO DE LUZ AZUL, USO CONTINUO PARA LONGE E PERTO, "
                                 "REAVALIAR EM DOZE MESES OU ANTES SE HOUVER PIORA DA ACUIDADE VISUAL");
        // The form takes its values in one structure and yields the document directly, so v must
        // be completely filled before this call.
        return TReceitaOculos(v, true);
    });
    // The haemodialysis prescription of the attendance and its blank nursing history.
    registro.add(QStringLiteral("Ficha_Hemo"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_Hemo f;
        f.varcps = k.value(QStringLiteral("CODIGOCPS")).toString();
        // The prescription is the one with the highest INDICE among the attendance's rows in
        // PRESCRICAOHEMOD; the default filter column CODIGOCPS applies.
        f.indice = formCdUltimo(k, "PRESCRICAOHEMOD", "INDICE");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_Hemo2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_Hemo2 f;
        // No prescription is looked up for this sheet, because it is printed blank; the attendance
        // number is enough.
        f.varcps = k.value(QStringLiteral("CODIGOCPS")).toString();
        return f.Documento();
    });
    // The physician's record prints of the attendance: the running record of
    // the patient's latest anamnesis, every attendance of the patient, the
    // report sheet on A4, A5 and A4 with copies, and the consumption sheet
    // with its materials.
    registro.add(QStringLiteral("Ficha_CPSMed4"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMed4 f;
        // The anamnesis is searched by patient and not by attendance, so it may belong to an
        // earlier attendance. The parameter goes straight into the form's own query and has to be
        // set before Documento().
        f.Query1->setParam(QStringLiteral("NUMERO"), formCdUltimo(k, "CPSAMEV", "NUMERO", "CODIGOPAC"));
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMed3"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMed3 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMedA4"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMedA4 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMedA5"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMedA5 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMedA52"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMedA52 f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSPelvora"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSPelvora f;
        return f.Documento();
    });
    // The emergency unit's sheets: the portrait attendance sheet, the two
    // front-and-back pairs and the unit window's one-page sheet.
    registro.add(QStringLiteral("Ficha_CPSMed_TUPAa"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMed_TUPAa f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMed_TUPAaQZ"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_CPSMed_TUPAaQZ f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CPSMed_UPA"), [](const QVariantMap& k) {
        formCdAtual(k);
        // A local owner for the objects that are given it as parent: Qt deletes the children
        // together with their parent, here when the lambda ends and the returned document is
        // already built.
        QObject dono;
        return fichaupa::Par(&dono, true);
    });
    registro.add(QStringLiteral("Ficha_CPSMed_UPAa"), [](const QVariantMap& k) {
        formCdAtual(k);
        QObject dono;
        // The same call as for Ficha_CPSMed_UPA, with the flag reversed to obtain the other
        // front-and-back pair.
        return fichaupa::Par(&dono, false);
    });
    registro.add(QStringLiteral("Ficha_ZJT_UPA_V11"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_ZJT_UPA_V11 f;
        return f.Documento();
    });
    // The exam reports whose origin is the attendance.
    registro.add(QStringLiteral("ImpLaudo2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TImpLaudo2 f;
        // The reports are opened by attendance number first, since Documento() is called without
        // any key.
        f.AbreAtendimento(k.value(QStringLiteral("CODIGOCPS")).toInt());
        return f.Documento();
    });
    // The QZ record of the attendance (internment sheet, evolutions,
    // discharge report) and the admission note, portrait and QZ.
    registro.add(QStringLiteral("RelatorioQZ"), [](const QVariantMap& k) {
        formCdAtual(k);
        TRelatorioQZ f;
        // Looked up in the same way as for RPME, with one query for the ward and another for the
        // bed.
        f.Ala = formTextoAla(k, "ALA");
        f.Leito = formTextoAla(k, "LEITO");
        return f.Documento();
    });
    for (const bool qz : {false, true}) {
        // The lambda captures qz by value because it is called after the loop has ended, when a
        // reference to the loop variable would be dangling. The first pass registers
        // RelAdmissaoMedica and the second RelAdmissaoMedicaQZ.
        registro.add(qz ? QStringLiteral("RelAdmissaoMedicaQZ") : QStringLiteral("RelAdmissaoMedica"), [qz](const QVariantMap& k) {
            formCdAtual(k);
            // The QZ form is held through a pointer to its base class, so the rest of the builder
            // is common to both. Deleting it through that pointer relies on the base class having
            // a virtual destructor.
            std::unique_ptr<TRelAdmissaoMedica> f(qz ? new TRelAdmissaoMedicaQZ : new TRelAdmissaoMedica);
            // The patient code comes from CPS1, which formCdAtual has just positioned, so the map
            // does not need CODIGOPAC for this form.
            f->xCodigoPac = db::columnText(DadosAtendimento()->CPS1, "CODIGOPAC");
            // The query is closed before its parameter changes and opened again afterwards, so
            // that its rows belong to the latest admission note and not to an earlier opening.
            f->admissao->close();
            f->admissao->setParam(QStringLiteral("INDICE"), formCdUltimo(k, "ADMISSAOMEDICA", "INDICE"));
            f->admissao->open();
            return f->Documento();
        });
    }
    // The dental statistics of the year up to the day.
    registro.add(QStringLiteral("EstatisticaOdontoEspec"), [](const QVariantMap& k) {
        // The period runs from the same day one year earlier up to DATA. For 29 February,
        // addYears(-1) gives 28 February of the year before. Without DATA in the map, both dates
        // are invalid. No attendance is made current, because the statistics do not concern a
        // single one.
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        TEstatisticaOdontoEspec f;
        return f.Documento(dia.addYears(-1), dia);
    });
    registro.add(QStringLiteral("EstatisticaPelvora"), [](const QVariantMap& k) {
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        TEstatisticaPelvora f;
        return f.Documento(dia.addYears(-1), dia);
    });
    // The exam request sheet with every item of the attendance.
    registro.add(QStringLiteral("Ficha_SOLEXAME"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_SOLEXAME f;
        // The selection has to precede Documento(). PorTipo and Seleciona play the same part in
        // the three request sheets that follow, with the same two arguments.
        f.Filtra(k.value(QStringLiteral("CODIGOCPS")).toInt(), QString());
        return f.Documento();
    });
    // The installation's own sheets, every kind of the attendance.
    registro.add(QStringLiteral("Ficha_SOLEXAME1"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_SOLEXAME1 f;
        f.PorTipo(k.value(QStringLiteral("CODIGOCPS")).toInt(), QString());
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_SOLEXAME2"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_SOLEXAME2 f;
        f.PorTipo(k.value(QStringLiteral("CODIGOCPS")).toInt(), QString());
        return f.Documento();
    });
    // The inpatient sheet of one installation, every kind of the attendance.
    registro.add(QStringLiteral("Ficha_SOLEXAMEQXV"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_SOLEXAMEQXV f;
        f.Seleciona(k.value(QStringLiteral("CODIGOCPS")).toInt(), QString());
        return f.Documento();
    });
    // The AIH request report in its four layouts, the procedure shown.
    registro.add(QStringLiteral("LaudoAIH"), [](const QVariantMap& k) {
        formCdAtual(k);
        TLaudoAIH f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_InterSUSpe"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_InterSUSpe f;
        f.MostraCampo = true;
        // The physician is read from MEDRESP of the current attendance and passed as text, which
        // the other layouts of this report are not given here.
        f.x_Medico = db::columnText(DadosAtendimento()->CPS1, "MEDRESP");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_InterSUS"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_InterSUS f;
        return f.Documento();
    });
    // The change-of-procedure request, procedures and CIDs shown, and its continuation sheet.
    registro.add(QStringLiteral("Ficha_InterSUSLaudo"), [](const QVariantMap& k) {
        formCdAtual(k);
        db::Query* c = DadosAtendimento()->CPS1;
        TFicha_InterSUSLaudo f;
        f.MostraCampo = true;
        // The order of the arguments is CID, requested procedure, change code. All three are texts
        // read from CPS1, so the compiler would not notice if two of them were swapped.
        f.PreencheMudanca(db::columnText(c, "CID1"), db::columnText(c, "SOLICITADO1"), db::columnText(c, "MUDANCACODIGO"));
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_InterSUSLaudo1"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_InterSUSLaudo1 f;
        // The continuation sheet takes no procedure or CID from here; the date switch is its one
        // setting.
        f.MostraData = true;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_InterSUSGO"), [](const QVariantMap& k) {
        formCdAtual(k);
        TFicha_InterSUSGO f;
        f.MostraCampo = true;
        return f.Documento();
    });
    // The attendance's digital exam pictures.
    registro.add(QStringLiteral("ImagemLaudoPac"), [](const QVariantMap& k) {
        formCdAtual(k);
        // The pictures are found by a text key made of a prefix and the attendance number:
        // attendance 1234 gives "exdigitais1234". The image bank form below builds the same key,
        // and the two must stay alike to find the same pictures.
        return ImprimeImagemLaudoPac({QStringLiteral("exdigitais") + k.value(QStringLiteral("CODIGOCPS")).toString()});
    });
    // The first of them printed from the image bank, fitted, under the company's heading.
    registro.add(QStringLiteral("BancoImagens"), [](const QVariantMap& k) {
        formCdAtual(k);
        TBancoImagens banco;
        banco.AbreImagens(QStringLiteral("exdigitais") + k.value(QStringLiteral("CODIGOCPS")).toString());
        // The window is used without being shown, so the boxes a user would tick are set in code,
        // before the report is built from them.
        banco.CheckBox3->setChecked(true);
        banco.CheckBox4->setChecked(true);
        const std::unique_ptr<report::Report> r = banco.relatorioImagem();
        // relatorioImagem may return null; an empty document is then returned, so the caller gets
        // a valid object in either case.
        return r ? r->layout() : report::Document();
    });
    // The exam and procedure requests of the attendance.
    registro.add(QStringLiteral("Exames"), [](const QVariantMap& k) {
        formCdAtual(k);
        TExames f;
        f.NUMCPS = k.value(QStringLiteral("CODIGOCPS")).toDouble();
        f.MedRespon = k.value(QStringLiteral("MEDICO")).toDouble();
        return f.monta()->layout();
    });
    // The latest document of the attendance as a report with photos, every
    // picture place filled.
    for (const bool seis : {false, true}) {
        // As with the admission note, one loop registers two forms, and the flag is captured by
        // value because the builder outlives the loop variable.
        registro.add(seis ? QStringLiteral("ImpLaudoFoto1") : QStringLiteral("ImpLaudoFoto"), [seis](const QVariantMap& k) {
            formCdAtual(k);
            std::unique_ptr<TImpLaudoFoto> f(seis ? new TImpLaudoFoto1 : new TImpLaudoFoto);
            f->indice = formCdImpresso(k);
            // The number of pictures follows from lugares(), so no place stays empty in either
            // form and a change in the number of places needs no change here.
            for (int i = 0; i < f->lugares(); ++i) {
                QImage foto(640, 480, QImage::Format_RGB32);
                // The hue grows by 50 per picture so that neighbours can be told apart: the first
                // gets 0, the second 50, the sixth 250. QColor accepts hues up to 359, so this
                // step serves up to eight places; a ninth would ask for 400. Filling is also
                // needed because a new QImage starts with undefined pixels.
                foto.fill(QColor::fromHsv(i * 50, 120, 200));
                f->Fotos << foto;
            }
            return f->monta()->layout();
        });
    }
}

}  // namespace clinical_documents
