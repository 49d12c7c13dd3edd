/*
 * Fills a report registry with named builders, each a function that takes a map of parameters and
 * returns a finished document. The queries sit inside the builders, so they run when a builder is
 * called and not at registration. Some builders hand their keys straight to a form, while others
 * first make the attendance current in the shared data modules, because the form's Documento
 * receives no attendance number. That shared state makes order matter: the attendance is fixed
 * first, then the form is created, its fields are set, and Documento comes last. Builders that
 * print several sheets append them to one document in printing order.
 */
#include "inpatient/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>
#include <tuple>
#include <utility>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "inpatient/AvisoAlta.h"
#include "inpatient/AvisosInternacao.h"
#include "inpatient/Cad_Boletim.h"
#include "inpatient/Cad_Sangue.h"
#include "inpatient/Cad_Visita.h"
#include "inpatient/DataSimples.h"
#include "inpatient/EtiquetasInternado.h"
#include "inpatient/FichaBoletimInterna.h"
#include "inpatient/FichaTermo.h"
#include "inpatient/Ficha_EvolucaoOutInf2.h"
#include "inpatient/FormulariosInternacao.h"
#include "inpatient/GuiaAutoriza2.h"
#include "inpatient/ListaInternamentoSintese.h"
#include "inpatient/ListaPacIntNut.h"
#include "inpatient/ListasAdmissoes.h"
#include "inpatient/ListasInternados.h"
#include "inpatient/QRApache.h"
#include "inpatient/RelAlta.h"
#include "inpatient/RelEtiqueS4M.h"
#include "inpatient/RelProrrogacao.h"
#include "inpatient/RelatoriosMapaLeitos.h"
#include "inpatient/TermosResponsabilidade.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace inpatient {

// The small helpers defined along the way (filtro, atual, leito) are locals, and the builders
// capture them by value because they are called after this function has returned. A capture by
// reference would dangle.
void registerForms(report::FormRegistry& registro)
{
    // The inpatients of the day "DATA", every ward.
    const auto filtro = [](const QVariantMap& k) {
        listasint::Filtro f;
        // Both the reference day and "today" come from DATA, so the list does not follow the
        // computer's clock. A missing or unreadable DATA gives an invalid date, not the current
        // one.
        f.referencia = f.hoje = k.value(QStringLiteral("DATA")).toDate();
        return f;
    };
    registro.add(QStringLiteral("ListaPacInt"), [filtro](const QVariantMap& k) {
        listasint::OpcoesLista o;
        o.transfLeitos = true;
        return listasint::TListaPacInt::Documento(filtro(k), o);
    });
    registro.add(QStringLiteral("ListaPacIntQtde"), [filtro](const QVariantMap& k) {
        return listasint::TListaPacIntQtde::Documento(filtro(k), 0, true, true, false);
    });
    registro.add(QStringLiteral("ListaPacDepIntSUS"), [filtro](const QVariantMap& k) {
        return listasint::TListaPacDepIntSUS::Documento(filtro(k), true, false);
    });
    // The enteral diet label of the attendance "CODIGOCPS", as the nutrition page fills it.
    registro.add(QStringLiteral("RelEtiqueS4M"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // PACIENTE is an inner join, so an attendance without its patient gives no row. Ward and
        // bed are left joins, so an attendance not yet placed in a bed still gives one. The
        // aliases ALA and LEITO tell those two names from the patient's A_NOME.
        q.setSql(QStringLiteral("SELECT C.CODIGOCPS, P.A_NOME, P.NASC, AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C "
                                "JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                                "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        q.open();
        TRelEtiqueS4M e;
        e.CPS = db::columnText(&q, "CODIGOCPS");
        e.paciente = db::columnText(&q, "A_NOME");
        // Ward and bed share one field with a space between them: "UTI" and "05" become "UTI 05".
        // The space is added even when one of the names is empty.
        e.leito = db::columnText(&q, "ALA") + QLatin1Char(' ') + db::columnText(&q, "LEITO");
        e.NASC = db::columnDateTime(&q, "NASC").toString(QStringLiteral("dd/MM/yyyy"));
        // The diet is a fixed long text and does not come from the attendance, so the label shows
        // the same diet for every patient.
        e.dieta = QStringLiteral("DIETA ENTERAL HIPERCALORICA HIPERPROTEICA - SEM LACTOSE E SEM SACAROSE, FRACIONADA EM SEIS HORARIOS");
        return e.Documento();
    });
    // The admission terms, over the attendance "CODIGOCPS" made the current one.
    const auto atual = [](const QVariantMap& k) {
        // The attendance has to be fixed before the patient, since the patient's code is read from
        // the CPS1 row that the first call is meant to position. In the opposite order the patient
        // would come from whichever attendance was current before.
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        Dados()->FixaPaciente(db::columnText(DadosAtendimento()->CPS1, "CODIGOPAC"));
    };
    // The ward and bed names the opener hands the admission terms.
    const auto leito = [](const QVariantMap& k) {
        // Looks the names up by CODIGOCPS in a query of its own, so it does not depend on the
        // current attendance. The pair holds the ward first and the bed second, and callers that
        // unpack it with std::tie rely on that order.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                                "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        q.open();
        return std::make_pair(db::columnText(&q, "ALA"), db::columnText(&q, "LEITO"));
    };
    registro.add(QStringLiteral("Termo_Resp"), [atual](const QVariantMap& k) {
        // Documento takes no argument here, so the attendance reaches the form through the shared
        // data modules. Fixing it before the form is created also covers anything the form might
        // read while it is being constructed.
        atual(k);
        TTermo_Resp t;
        return t.Documento();
    });
    registro.add(QStringLiteral("Ficha_BoletimInterna2"), [atual, leito](const QVariantMap& k) {
        atual(k);
        TFicha_BoletimInterna2 t;
        // Unpacks the pair in its own order, ward into w_Ala and bed into w_Leito. It has to
        // happen before Documento, which is called with no arguments and can use only what the
        // form already holds.
        std::tie(t.w_Ala, t.w_Leito) = leito(k);
        return t.Documento();
    });
    registro.add(QStringLiteral("Ficha_BoletimInterna3"), [atual, leito](const QVariantMap& k) {
        atual(k);
        TFicha_BoletimInterna3 t;
        std::tie(t.w_Ala, t.w_Leito) = leito(k);
        return t.Documento();
    });
    // The discharge notice and sheet of the inpatient attendance "CODIGOCPS".
    registro.add(QStringLiteral("RelAvisoAlta"), [atual](const QVariantMap& k) {
        atual(k);
        TRelAvisoAlta f;
        // PRINCIPAL is read from the current CPS1 row, so this line depends on the call to atual
        // above it. The attendance also goes to Documento as a number, and a CODIGOCPS that is
        // missing or not numeric becomes 0 there.
        f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
    registro.add(QStringLiteral("Ficha_Alta"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Alta f;
        f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
    // The admission's forms of the current attendance: the infection notice,
    // the FIAO, the daily-rate requests of the patient and of the companion.
    registro.add(QStringLiteral("FichaInfeccao"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaInfeccao f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FIAO"), [atual](const QVariantMap& k) {
        atual(k);
        TFIAO f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_SolicDiaria"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_SolicDiaria f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_SolicDiariaAcompanhante"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_SolicDiariaAcompanhante f;
        return f.Documento();
    });
    // The intensivist's visit "VISITA".
    registro.add(QStringLiteral("Ficha_VisitaIntensiva"), [](const QVariantMap& k) {
        TFicha_VisitaIntensiva f;
        // The visit is found by its own number, so no attendance is made current beforehand. A
        // missing VISITA arrives as 0.
        return f.Documento(k.value(QStringLiteral("VISITA")).toInt());
    });
    registro.add(QStringLiteral("Termo_AcomDiferenciada"), [atual](const QVariantMap& k) {
        atual(k);
        TTermo_AcomDiferenciada t;
        return t.Documento();
    });

    // The visitor notice in its four layouts and the paediatric companions' rules.
    registro.add(QStringLiteral("AosVisitantes"), [](const QVariantMap&) {
        report::Document doc;
        // The four layouts are temporaries that take no parameters, and the order of the appends
        // is the order of the pages.
        doc.append(TAosVisitantes().Documento());
        doc.append(TAosVisitantes1().Documento());
        doc.append(TAosVisitantes2().Documento());
        doc.append(TAosVisitantes3().Documento());
        return doc;
    });
    registro.add(QStringLiteral("RelPediatria"), [](const QVariantMap&) { return TRelPediatria().Documento(); });
    // The bed periods of the attendance "CODIGOCPS", as the transfer window lists them.
    registro.add(QStringLiteral("RelSinteseTransf"), [atual](const QVariantMap& k) {
        atual(k);
        db::Query periodos(SGBD()->Fatura, SGBD()->TransFatura);
        // Newest period first. When two periods share the same date and hour, INTER4NO decides and
        // the higher number comes first, which keeps the order stable for moves recorded in the
        // same minute.
        periodos.setSql(QStringLiteral("SELECT I.DATA, I.HORA, ALAS.A_NOME AS NOMEALA, LEITOS.A_NOME AS NOMELEITO FROM INTER4 I "
                                       "LEFT JOIN ALAS ON (ALAS.A_ALA = I.A_ALA) LEFT JOIN LEITOS ON (LEITOS.LEITO = I.LEITO) "
                                       "WHERE I.CODIGOINT = :C ORDER BY I.DATA DESC, I.HORA DESC, I.INTER4NO DESC"));
        periodos.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        periodos.open();
        // The report receives a pointer to the open query and not a copy of its rows, so periodos
        // must stay alive and open until Documento returns.
        return TRelSinteseTransf().Documento(&periodos);
    });
    // The physician's daily bulletins of the attendance.
    registro.add(QStringLiteral("ListaBoletim"), [](const QVariantMap& k) {
        report::Document doc;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NUMERO FROM BOLETIM WHERE CODIGOCPS = :C ORDER BY NUMERO"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        // Prints one bulletin after another into the same document, in ascending number. The end
        // is tested before the first pass, so an attendance without bulletins gives an empty
        // document.
        for (q.open(); !q.eof(); q.next()) doc.append(TListaBoletim().Documento(q.field(0)->asInteger()));
        return doc;
    });
    // The receptor sheet of the patient "CODIGOPAC" with every test of his bags, and the agency's list of every test.
    registro.add(QStringLiteral("RelCompatSangue"), [](const QVariantMap& k) {
        db::Query testes(SGBD()->Fatura, SGBD()->TransFatura);
        // The join adds the patient's blood group and Rh factor to each test row, so the sheet can
        // read them from the same data set as the test. Tests made on the same date follow their
        // CODIGO.
        testes.setSql(QStringLiteral("SELECT C.*, P.SANGUE, P.FATORRH FROM COMPATSANGUE C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                                     "WHERE C.CODIGOPAC = :P ORDER BY C.DATA, C.CODIGO"));
        testes.setParam(QStringLiteral("P"), k.value(QStringLiteral("CODIGOPAC")));
        testes.open();
        TRelCompatSangue f;
        // The name has its own query because testes does not select it and has no row at all for a
        // patient without tests. This way the sheet still carries the name when its list is empty.
        db::Query nome(SGBD()->Fatura, SGBD()->TransFatura);
        nome.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P"));
        nome.setParam(QStringLiteral("P"), k.value(QStringLiteral("CODIGOPAC")));
        nome.open();
        f.Nome = db::columnText(&nome, "A_NOME");
        return f.Documento(&testes, k.value(QStringLiteral("CODIGOPAC")).toInt());
    });
    registro.add(QStringLiteral("FiltroAgenciaTransf"), [](const QVariantMap&) {
        TFiltroAgenciaTransf f;
        return f.Documento();
    });
    // The discharge summaries of the attendance, with the patient's signature line.
    registro.add(QStringLiteral("RelAlta"), [](const QVariantMap& k) {
        report::Document doc;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO FROM ALTA WHERE CODIGOCPS = :C ORDER BY CODIGO"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        for (q.open(); !q.eof(); q.next()) {
            // A new form for each summary, so no field filled for one can carry over to the next.
            TRelAlta r;
            doc.append(r.Documento(q.field(0)->asInteger()));
        }
        return doc;
    });
    // The admission and extension guides of the attendance's requests.
    registro.add(QStringLiteral("RelProrrogacao"), [](const QVariantMap& k) {
        report::Document doc;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Requests come out in ascending NUMERO, each with a form of its own. An attendance
        // without requests gives an empty document.
        q.setSql(QStringLiteral("SELECT NUMERO FROM PRORROGACAO WHERE CODIGOCPS = :C ORDER BY NUMERO"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        for (q.open(); !q.eof(); q.next()) {
            TRelProrrogacao r;
            doc.append(r.Documento(q.field(0)->asInteger()));
        }
        return doc;
    });
    // The identification labels of the inpatient: the six- and eight-label
    // sheets, the outpatient sheet, the ICU label and the label printer's pages.
    registro.add(QStringLiteral("EtiquetasInternado"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Four of the joined tables name their column A_NOME. The patient, the insurer and the
        // physician get aliases, and the bed keeps the bare name. daLinha receives this row, so a
        // changed alias here has to be matched by what it reads. Bed, insurer and physician are
        // left joins, so a gap in one of them does not drop the labels.
        q.setSql(QStringLiteral("SELECT C.CODIGOCPS, C.CODIGOPAC, C.A_DATAFAT, C.A_TIPO, P.A_NOME AS NOMEPACIENTE, P.NASC, "
                                "LE.A_NOME, CV.A_NOME AS CONVENIO, M.A_NOME AS MEDICO FROM CPS1 C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                                "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                                "LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        q.open();
        etiquetainternado::Dados d = etiquetainternado::daLinha(q);
        // Completes d in place, so it has to come after daLinha has filled it and before any sheet
        // is made from it.
        etiquetainternado::completaPaciente(d);
        const QDate hoje = k.value(QStringLiteral("DATA")).toDate();
        report::Document doc = etiquetainternado::documentoEtiqueta3(d, hoje);
        // The outpatient sheet does not use d: its data is built separately from the attendance
        // number. It shares only the date with the sheet before it.
        doc.append(etiquetainternado::documentoEtiqueta3Ambulatorio(
            etiquetainternado::ambulatorioDoAtendimento(k.value(QStringLiteral("CODIGOCPS")).toLongLong()), hoje));
        doc.append(etiquetainternado::documentoEtiquetaUTI(d));
        // The label printer's pages are made twice from the same data, with the last flag off and
        // then on, so that both variants appear in the document.
        doc.append(etiquetainternado::documentoEtiquetaImpressora(d, 3, false));
        doc.append(etiquetainternado::documentoEtiquetaImpressora(d, 3, true));
        return doc;
    });
    // The admission sheet and the admission bulletin with the patient's authorisation.
    registro.add(QStringLiteral("Ficha_BoletimInterna"), [atual, leito](const QVariantMap& k) {
        report::Document doc;
        // The first round prints "Ficha de Internação" with Autorizacao, Resumo and Rodape off,
        // and the second prints "Boletim de Internação" with all three on.
        for (const bool termo : {false, true}) {
            // Fixed again in each round, so the second sheet starts from a freshly positioned
            // attendance and not from whatever state the first one left.
            atual(k);
            TFicha_BoletimInterna f;
            // Limpa runs before the assignments so that nothing it resets can undo them.
            f.Limpa();
            f.w_Titulo = termo ? QStringLiteral("Boletim de Internação") : QStringLiteral("Ficha de Internação");
            f.Autorizacao = f.Resumo = f.Rodape = termo;
            std::tie(f.w_Ala, f.w_Leito) = leito(k);
            f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
            doc.append(f.Documento());
        }
        return doc;
    });
    // Every term template of the installation over the attendance.
    registro.add(QStringLiteral("Ficha_Termo"), [atual](const QVariantMap& k) {
        report::Document doc;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The templates are not filtered by attendance: each row of MEMORANDO gives one term for
        // the same patient, so three templates print three terms. INDICE must stay the first
        // column, because TipoMemo is read below by position, as field 0.
        q.setSql(QStringLiteral("SELECT INDICE, DESCRICAO FROM MEMORANDO ORDER BY INDICE"));
        for (q.open(); !q.eof(); q.next()) {
            // The attendance is fixed once per template, so no term depends on what printing the
            // previous one did to the shared data.
            atual(k);
            TFicha_Termo t;
            t.w_Titulo = db::columnText(&q, "DESCRICAO");
            t.TipoMemo = q.field(0)->asInteger();
            doc.append(t.Documento());
        }
        return doc;
    });
    // The ICU discharge sheet of the attendance.
    registro.add(QStringLiteral("Ficha_EvolucaoOutInf2"), [](const QVariantMap& k) {
        TFicha_EvolucaoOutInf2 f;
        // The form takes the attendance as a number, so atual is not called for it.
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
    registro.add(QStringLiteral("FormInternacao"), [atual](const QVariantMap& k) {
        atual(k);
        TFormInternacao f;
        return f.Documento();
    });
    // The admission guide with what its dialog takes at full length, and the extension's.
    registro.add(QStringLiteral("GuiaAutoriza2"), [atual](const QVariantMap& k) {
        report::Document doc;
        // The same contents are printed twice, first as an admission guide and then with
        // Prorrogacao set, so the two layouts can be compared field by field.
        for (const bool prorrogacao : {false, true}) {
            atual(k);
            TGuiaAutoriza2 g;
            // From here on the fields the dialog would supply are fixed sample values, chosen long
            // to fill their boxes. Only what the guide reads for itself comes from the attendance.
            g.w_MedicoSol = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI");
            g.w_Cremeb = QStringLiteral("5100123456");
            g.w_Diaria = QStringLiteral("999");
            // The sentence has 108 characters, so eight copies make a text of 864. The space at
            // its end keeps the copies apart.
            g.w_Memo1 = QString(QStringLiteral("PACIENTE COM QUADRO DE DOR ABDOMINAL INTENSA, FEBRE E VOMITOS HA TRES DIAS, "
                                               "SEM MELHORA COM MEDICACAO ORAL. ")).repeated(8);
            g.Prorrogacao = prorrogacao;
            g.w_CID = QStringLiteral("K35.8");
            g.w_Cid10 = QStringLiteral("APENDICITE AGUDA COM PERITONITE GENERALIZADA E ABSCESSO PERITONEAL");
            g.w_Codigos = QStringLiteral("31.00.301-0     31.00.302-8     31.00.303-6");
            g.w_NomeProcedimento = QStringLiteral("APENDICECTOMIA POR VIDEOLAPAROSCOPIA, LAPAROTOMIA EXPLORADORA, DRENAGEM DE ABSCESSO");
            doc.append(g.Documento());
        }
        return doc;
    });
    registro.add(QStringLiteral("ListaPacIntNut"), [](const QVariantMap& k) {
        TListaPacIntNut l;
        return l.Documento(k.value(QStringLiteral("DATA")).toDate());
    });
    // The inpatient lists of the last month: admissions, the register book,
    // admissions and discharges by ward, discharges in their four layouts,
    // the ward movement, the discharge control and the occupation by date.
    registro.add(QStringLiteral("ListasAdmissoes"), [](const QVariantMap& k) {
        listasadm::Selecao s;
        s.hoje = k.value(QStringLiteral("DATA")).toDate();
        // The period ends on DATA and starts 30 days earlier: for 31 March it starts on 1 March.
        // It is counted in days, so it does not always match a calendar month.
        s.data1 = s.hoje.addDays(-30);
        s.data2 = s.hoje;
        report::Document doc = listasadm::TListaInternamentos::Documento(s);
        doc.append(listasadm::TMapaInternados1::Documento(s));
        doc.append(listasadm::TRelAdmissaoALA::Documento(s));
        doc.append(listasadm::TRelAltaALA::Documento(s));
        // The discharge lists work on a copy, so their modo and modAltas do not leak into the
        // lists made from s further down.
        listasadm::Selecao altas = s;
        altas.modo = QStringLiteral("2");
        doc.append(listasadm::TListaAltas::Documento(altas));
        // TListaAltas was printed with modAltas at its default. TListaAltas1 now takes 1 and 2,
        // and TListaAltas2 takes 3, which completes the four discharge layouts. altas is reused,
        // so modAltas must be set before each call.
        for (const int m : {1, 2}) {
            altas.modAltas = m;
            doc.append(listasadm::TListaAltas1::Documento(altas));
        }
        altas.modAltas = 3;
        doc.append(listasadm::TListaAltas2::Documento(altas));
        for (const char* modo : {"5", "10", "11"}) {
            // Each mode starts again from s, with the same period and none of the discharge
            // settings. The class follows the mode: "5" gives TListaMovDep, "10" gives
            // TListaParciais and the final else stands for "11". A mode added to the list without
            // a branch of its own would print as TListaMovDep1.
            listasadm::Selecao m = s;
            m.modo = QLatin1String(modo);
            if (m.modo == QLatin1String("5")) doc.append(listasadm::TListaMovDep::Documento(m));
            else if (m.modo == QLatin1String("10")) doc.append(listasadm::TListaParciais::Documento(m));
            else doc.append(listasadm::TListaMovDep1::Documento(m));
        }
        return doc;
    });
    // The patient-day statistics, in full and summed, and the weekly agreed quantities.
    registro.add(QStringLiteral("ListaPacienteDia"), [](const QVariantMap& k) {
        pacdia::Opcoes o;
        o.data2 = k.value(QStringLiteral("DATA")).toDate();
        o.data1 = o.data2.addDays(-30);
        // The insurer limits are text and span the codes from 0 to 999999, so the statistics are
        // not narrowed to one insurer.
        o.convenio1 = QStringLiteral("0");
        o.convenio2 = QStringLiteral("999999");
        report::Document doc = pacdia::TListaPacienteDia::Documento(o);
        // The options are reused, so the full version has to be made before this flag is set;
        // otherwise both prints would be summed. The weekly quantities take only the two dates and
        // ignore the insurer limits and this flag.
        o.resumo = true;
        doc.append(pacdia::TListaPacienteDia::Documento(o));
        doc.append(pacdia::TRelPactuacaoSemanal::Documento(o.data1, o.data2));
        return doc;
    });
    registro.add(QStringLiteral("ListaInternamentoSintese"), [](const QVariantMap& k) {
        const QDate hoje = k.value(QStringLiteral("DATA")).toDate();
        // DATA serves twice, as the end of the 30-day period and as the separate "today" argument.
        return sintese::TListaInternamentoSintese::Documento(hoje.addDays(-30), hoje, hoje);
    });
    // The nutrition map of every ward and the meal labels of the lunch.
    registro.add(QStringLiteral("ListaPacNut"), [filtro](const QVariantMap& k) {
        report::Document doc = listasint::TListaPacNut::Documento(filtro(k), QStringLiteral("Todas"));
        // The meal is given twice, once to select the labels and once to the sheet that prints
        // them. The two texts must agree, or the sheet would be told a different meal from the one
        // its labels were gathered for.
        doc.append(listasint::TEtiqueta4::Documento(listasint::etiquetasNutricao(filtro(k), QStringLiteral("ALMOCO")), QStringLiteral("ALMOCO")));
        return doc;
    });
    registro.add(QStringLiteral("QRApache"), [](const QVariantMap&) {
        TQRApache f;
        return f.QuickRep1();
    });
    // The bed map's prints: the inpatient list in its orders, the vacant beds, the bedside sheet.
    registro.add(QStringLiteral("ListaPacDepInt"), [](const QVariantMap& k) {
        report::Document doc;
        // Round 0 sets no order and hides the professional, round 1 orders by ward and round 2 by
        // professional, both showing the professional. The options are created inside the loop, so
        // no flag stays set from one round to the next.
        for (int i = 0; i < 3; ++i) {
            mapaleitos::OpcoesLista o;
            o.dia = k.value(QStringLiteral("DATA")).toDate();
            o.porAla = i == 1;
            o.porProfissional = i == 2;
            o.exibeProfissional = i != 0;
            doc.append(TListaPacDepInt().Documento(o));
        }
        return doc;
    });
    registro.add(QStringLiteral("MapaDesocupacao"), [](const QVariantMap&) { return TMapaDesocupacao().Documento(); });
    registro.add(QStringLiteral("EtiquetaLeito"), [leito](const QVariantMap& k) {
        TEtiquetaLeito f;
        f.w_Leito = leito(k).first;
        // Documento receives the attendance by number, so this builder does not make it the
        // current one first.
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
}

}  // namespace inpatient
