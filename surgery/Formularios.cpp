/*
 * Fills the registry of print forms with one entry per surgery print: a name, and a function that
 * takes a map of keys and hands back the finished document. A function builds its form as a local,
 * loads it by the number or day found under its key and returns the document, so the form is gone
 * when the caller gets the result. The prints by day share three local lambdas that rebind the
 * form's own query first: periodo for a one-day range, doDia for one professional's day and
 * estatistica for the statistics. A missing number key reads as 0 and a missing day as an invalid
 * date.
 */
#include "surgery/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QVariantMap>
#include <limits>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "clinical_documents/xRelDocumentosPaciente.h"
#include "platform/report/Report.h"
#include "surgery/AutorizacaoMat.h"
#include "surgery/BoletimAnestQXV.h"
#include "surgery/EstatisticaCirurgia.h"
#include "surgery/FichaAnestesiaPE.h"
#include "surgery/Ficha_OPME.h"
#include "surgery/Ficha_RelatorioAnestesico.h"
#include "surgery/Ficha_RelatorioMedico.h"
#include "surgery/ListaOpmeAutorizados.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/RelCirurgiaPe.h"
#include "surgery/RelatorioOPME.h"

namespace surgery {

void registerForms(report::FormRegistry& registro)
{
    // The bulletin "BOLETIM" signed, and every bulletin of its attendance.
    registro.add(QStringLiteral("Ficha_RelatorioMedico"), [](const QVariantMap& k) {
        TFicha_RelatorioMedico f;
        f.AssinaturaDig = QStringLiteral("ASSINATURA");
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_RelatorioAnestesico"), [](const QVariantMap& k) {
        TFicha_RelatorioAnestesico f;
        f.Assinatura = true;
        f.PorBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The blank anaesthesia chart of the bulletin "BOLETIM", its kit listed.
    registro.add(QStringLiteral("BoletimAnestQXV"), [](const QVariantMap& k) {
        TBoletimAnestQXV f;
        f.DoBoletim(k.value(QStringLiteral("BOLETIM")).toInt());
        return f.Documento();
    });
    // The report of the other layout of the bulletin "BOLETIM" over its attendance.
    registro.add(QStringLiteral("RelCirurgiaPe"), [](const QVariantMap& k) {
        // The number serves twice: PorBoletim loads the bulletin by it, and the query below finds
        // the attendance it belongs to, because this form's Documento takes the attendance and the
        // map brings only the bulletin.
        const int numero = k.value(QStringLiteral("BOLETIM")).toInt();
        TRelCirurgiaPe f;
        f.PorBoletim(numero);
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOINT FROM NOTASALA1 WHERE NUMERO = :NUMERO"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.open();
        // A bulletin without a row in NOTASALA1 passes attendance 0, so no field is read from an
        // empty result.
        return f.Documento(q.isEmpty() ? 0 : q.field(0)->asInteger());
    });
    // The public health system's anaesthesia sheet of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("FichaAnestesiaPE"), [](const QVariantMap& k) {
        TFichaAnestesiaPE f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
    // The pre-anaesthetic evaluation "AVALIACAO" and consultation "CONSULTAANES".
    registro.add(QStringLiteral("Rel_AvaliacaoPreAnestesica"), [](const QVariantMap& k) {
        TRel_AvaliacaoPreAnestesica f;
        f.Abre(k.value(QStringLiteral("AVALIACAO")).toInt());
        // The document is the layout of the form's report itself, so Abre has to load the record
        // before the layout is taken.
        return f.QuickRep().layout();
    });
    registro.add(QStringLiteral("Rel_PreAnestesica"), [](const QVariantMap& k) {
        TRel_PreAnestesica f;
        f.Abre(k.value(QStringLiteral("CONSULTAANES")).toInt());
        return f.QuickRep().layout();
    });
    // The OPME requests "OPME" and "OPMEP".
    registro.add(QStringLiteral("ficha_OPME"), [](const QVariantMap& k) {
        Tficha_OPME f;
        return f.Documento(k.value(QStringLiteral("OPME")).toInt());
    });
    registro.add(QStringLiteral("AutorizacaoMat"), [](const QVariantMap& k) {
        TAutorizacaoMat f;
        return f.Documento(k.value(QStringLiteral("OPMEP")).toInt());
    });
    // The request "SOLICITACAO".
    registro.add(QStringLiteral("RelatorioOPME"), [](const QVariantMap& k) {
        TRelatorioOPME f;
        return f.Documento(k.value(QStringLiteral("SOLICITACAO")).toInt());
    });

    // The surgical centre's lists and maps of the bookings of the day "DATA",
    // every professional's (the lists) or the professional "MEDICO"'s (the
    // maps), as the booking and agenda windows print them.
    const auto periodo = [](db::Query* q, const QVariantMap& k) {
        // Rebinds a list's query to a single day by giving both ends of the period the same date,
        // and returns that day as text for the heading. The query is closed before the new values
        // go in and is left closed.
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        q->close();
        q->setParam(QStringLiteral("data1"), dia);
        q->setParam(QStringLiteral("data2"), dia);
        q->setParam(QStringLiteral("MEDICO1"), 1);
        // The professional bounds are codes, 1 to 32767 (the largest 16-bit value), so the range
        // stands for everybody without a separate query.
        q->setParam(QStringLiteral("MEDICO2"), std::numeric_limits<qint16>::max());
        return QLocale().toString(dia, QLocale::ShortFormat);
    };
    registro.add(QStringLiteral("ListaCirurgiaSalas"), [periodo](const QVariantMap& k) {
        TListaCirurgiaSalas f;
        // One statement does two jobs: periodo binds the query, and the text it returns fills both
        // heading dates. It has to run before Documento, even where the heading would not matter.
        f.w_DataInicial = f.w_DataFinal = periodo(f.TodasCirurgias, k);
        return f.Documento();
    });
    registro.add(QStringLiteral("ListaCirurgiaSalasPaisagem"), [periodo](const QVariantMap& k) {
        TListaCirurgiaSalasPaisagem f;
        f.W_TIPOS = QStringLiteral("Todas as Cirurgias");
        f.w_DataInicial = f.w_DataFinal = periodo(f.TodasCirurgias, k);
        return f.Documento();
    });
    registro.add(QStringLiteral("RelMarcacaoCir3"), [periodo](const QVariantMap& k) {
        TRelMarcacaoCir3 f;
        // The filter is put into the SQL before periodo binds the values. The position 12 depends
        // on how that form's SQL is divided into lines, so a line added or removed above it there
        // must be followed here.
        f.TodasCirurgias->setSqlLine(12, listcir::filtroPeriodo());
        f.W_TIPOS = QStringLiteral("Todas as Cirurgias");
        f.w_DataInicial = f.w_DataFinal = periodo(f.TodasCirurgias, k);
        return f.Documento();
    });
    // Narrows a map to one professional and one day by overwriting one line of its SQL with a
    // WHERE of its own. The old parameters are cleared because the new line uses other names,
    // MEDICO and DATA. The caller gives the line, since it differs by form: 6 in RelMarcacaoCir, 5
    // in RelMarcacaoCir2.
    const auto doDia = [](db::Query* q, int linha, const QVariantMap& k) {
        q->close();
        q->clearParams();
        q->setSqlLine(linha, QStringLiteral("WHERE MarcaCirurgia.A_Medicos = :MEDICO AND MarcaCirurgia.DATA = :DATA"));
        // Bound as it came in the map, without a conversion to a number, so a missing "MEDICO" is
        // an invalid variant here and not 0.
        q->setParam(QStringLiteral("MEDICO"), k.value(QStringLiteral("MEDICO")));
        q->setParam(QStringLiteral("DATA"), k.value(QStringLiteral("DATA")).toDate());
        return QLocale().toString(k.value(QStringLiteral("DATA")).toDate(), QLocale::ShortFormat);
    };
    registro.add(QStringLiteral("RelMarcacaoCir"), [doDia](const QVariantMap& k) {
        TRelMarcacaoCir f;
        f.w_DataInicial = f.w_DataFinal = doDia(f.Query1, 6, k);
        return f.Documento();
    });
    registro.add(QStringLiteral("RelMarcacaoCir2"), [doDia](const QVariantMap& k) {
        TRelMarcacaoCir2 f;
        f.w_DataInicial = f.w_DataFinal = doDia(f.Query1, 5, k);
        return f.Documento();
    });
    // The OPME authorised for the day's bookings of every insurer.
    registro.add(QStringLiteral("ListaOpmeAutorizados"), [](const QVariantMap& k) {
        TListaOpmeAutorizados f;
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        db::Query* q = f.marcaciropme;
        q->close();
        q->setParam(QStringLiteral("data1"), dia);
        q->setParam(QStringLiteral("data2"), dia);
        q->setParam(QStringLiteral("convenio1"), 0);
        // Every insurer is asked for through a code range, 0 to 99999999, since the query expects
        // two bounds.
        q->setParam(QStringLiteral("convenio2"), 99999999);
        // Fixed as dd/MM/yyyy, while the lists and maps above write the day in the locale's short
        // format.
        f.w_DataInicial = f.w_DataFinal = dia.toString(QStringLiteral("dd/MM/yyyy"));
        return f.Documento();
    });
    // The four surgery statistics over the month up to the day "DATA", every
    // insurer and professional, every room.
    const auto estatistica = [](TRelEstCir& f, const QVariantMap& k) {
        // Common setup of the four statistics. The form comes in as TRelEstCir, and tipo() tells
        // apart the one case that needs other SQL.
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        db::Query* q = f.EstCir;
        q->close();
        q->clearParams();
        // The bound period reaches 30 days to each side of the day: "DATA" 15/06/2024 gives
        // 16/05/2024 to 15/07/2024.
        q->setParam(QStringLiteral("inicio"), dia.addDays(-30));
        q->setParam(QStringLiteral("fim"), dia.addDays(30));
        q->setParam(QStringLiteral("convinicio"), 0);
        q->setParam(QStringLiteral("convfim"), 99999999);
        // Professionals are bounded by text here, not by code as in periodo: from a space to ten
        // Zs, so that a name such as "MARIA" falls between them.
        q->setParam(QStringLiteral("medinicio"), QStringLiteral(" "));
        q->setParam(QStringLiteral("medfim"), QStringLiteral("ZZZZZZZZZZ"));
        if (f.tipo() == TRelEstCir::Tipo::Profissional) q->setSqlLine(2, QString());
        // The printed period is worked out apart from the bound one, so a change to the 30 days
        // above has to be made here too.
        f.w_data1 = dia.addDays(-30).toString(QStringLiteral("dd/MM/yyyy"));
        f.w_data2 = dia.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
        f.w_convenio1 = QStringLiteral("Todos os Convênios");
        f.w_medico1 = QStringLiteral("Todos os Profissionais");
        return f.Documento();
    };
    registro.add(QStringLiteral("RelEstCirProf"), [estatistica](const QVariantMap& k) {
        TRelEstCirProf f;
        return estatistica(f, k);
    });
    registro.add(QStringLiteral("RelEstCirEspec"), [estatistica](const QVariantMap& k) {
        TRelEstCirEspec f;
        return estatistica(f, k);
    });
    registro.add(QStringLiteral("RelEstCirConv"), [estatistica](const QVariantMap& k) {
        TRelEstCirConv f;
        return estatistica(f, k);
    });
    registro.add(QStringLiteral("RelEstCirProc"), [estatistica](const QVariantMap& k) {
        TRelEstCirProc f;
        return estatistica(f, k);
    });
}

}  // namespace surgery
