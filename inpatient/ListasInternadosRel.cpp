// The printed forms of the inpatient lists (see ListasInternados.h).
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/RelatorioInternacao.h"
#include "inpatient/ListasInternados.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/Colors.h"

namespace listasint {

namespace {

// Short local names for the field readers, so that the many reads by column name below stay on one
// line. They add no check of their own: what an absent or null column gives is decided in
// receita::campo and receita::campoInteiro.
QString lrCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }
int lrInteiro(db::Query* q, const char* nome) { return receita::campoInteiro(q, nome); }

// The page footer of the inpatient prints in the company's report colour.
void lrRodape(report::Report& r, const QString& identificador) { internacao::rodapeCorEmpresa(r, identificador); }

// The company block is drawn first and has to end above 24, where the title starts; the second
// line runs from 30 to 35 of the band's 36. Anything added to the header needs a taller band or it
// runs into the first ward's heading.
report::Band& lrCabecalho(report::Report& r, const QString& titulo, const QString& linha2)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(0, 30, L, 5, linha2, Font(QStringLiteral("Arial"), 8));
    return cab;
}

// Builds the second header line from the filter, not from the rows, so an empty list still states
// its selection. Seconds are dropped: the default time 23:59:59 prints as "23:59". Without `hora`
// the date stands alone.
QString lrFiltroTexto(const Filtro& f, bool hora)
{
    QString s = QStringLiteral("Data: ") + f.referencia.toString(QStringLiteral("dd/MM/yyyy"));
    if (hora) s += QStringLiteral(" - ") + f.hora.toString(QStringLiteral("hh:mm"));
    s += QStringLiteral("   Convênio de %1 até %2").arg(f.convenio1).arg(f.convenio2);
    return s;
}

// Whole days from a start to an end, or to now while it is open.
int lrDias(const QDateTime& inicio, const QDateTime& fim)
{
    // A missing start gives 0 instead of a count from an invalid date. Days are calendar days, not
    // spans of 24 hours: in on the 1st at 23:00 and out on the 2nd at 01:00 counts 1. An open
    // period runs to today, not to the filter's reference date.
    if (!inicio.isValid()) return 0;
    const QDate ate = fim.isValid() ? fim.date() : QDate::currentDate();
    return static_cast<int>(inicio.date().daysTo(ate));
}

// The main procedure with the mask 99.99.999-9.
QString mascaraProcedimento(const QString& codigo)
{
    // Only a code of exactly eight characters is masked, so "12345678" becomes "12.34.567-8"; an
    // empty code or one of another length is printed as stored, since the fixed cuts would
    // misplace its digits.
    if (codigo.size() != 8) return codigo;
    return codigo.left(2) + QLatin1Char('.') + codigo.mid(2, 2) + QLatin1Char('.') + codigo.mid(4, 3) + QLatin1Char('-') +
           codigo.mid(7);
}

}  // namespace

// Prepares the ward list and one side query per kind of detail, then lets the layout walk the
// rows. For each row the detail band's beforePrint reruns the side queries for that admission and
// fills a shared row state, which the band's expressions then read. The callbacks hold `f` by
// reference and the queries as bare pointers, so the layout has to run before this method returns.
// An invalid filter gives an empty document, the message having been shown by preparaLista.
report::Document TListaPacInt::Documento(const Filtro& f, const OpcoesLista& o)
{
    using namespace report;
    auto lista = internacao::consulta();
    if (!preparaLista(lista.get(), f)) return {};
    auto escala = internacao::consulta();
    // The doctor last scheduled for the admission before `:dia`. The row code binds the day after
    // the reference date, so with 10 March as reference an entry of 10 March at any hour still
    // counts and one of 11 March does not.
    escala->setSql(QStringLiteral(
        "select first 1 medicos.a_medicos, medicos.a_nome from escalamedica inner join medicos on medicos.a_medicos = "
        "escalamedica.a_medicos where escalamedica.codigocps = :codigocps and escalamedica.data < :dia "
        "order by escalamedica.data desc"));
    // The assessment scales' table may not exist yet in an older database:
    // then no Fugulin class is printed.
    auto existe = internacao::consulta();
    // Firebird keeps unquoted table names in upper case in its system tables, so the name compared
    // here has to be in capitals or the table would never be found.
    existe->setSql(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PROTOCOLOSMEDICOS'"));
    existe->open();
    const bool temEscalas = !existe->isEmpty();
    existe->close();
    auto fugulin = internacao::consulta();
    // The text is set whether or not the table exists, but the query is opened only under
    // `temEscalas`; opening it without the table would fail on the server. The newest protocol
    // comes first and is the one row read.
    fugulin->setSql(QStringLiteral("SELECT FIRST 1 RESULTADO FROM PROTOCOLOSMEDICOS WHERE (TIPO = 10) AND (CODIGOCPS = "
                                   ":codigocps) ORDER BY DATA DESC"));
    auto cps1 = internacao::consulta();
    // The left join keeps the admission's row when its specialty is unknown. With an inner join
    // the accommodation type would be lost along with the specialty name.
    cps1->setSql(QStringLiteral("SELECT CPS1.OBSERVACAO, CPS1.TIPOACOMODACAO, CPS1.DAYHOSPITAL, ESPECIALIDADE.NOME FROM CPS1 "
                                "LEFT JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = CPS1.ESPECIALIDADE) "
                                "WHERE CPS1.CODIGOCPS = :codigocps"));
    auto periodos = internacao::consulta();
    // Oldest period first, so that the transfers print in the order the patient went through the
    // beds. The inner join leaves out a period whose bed is not in LEITOS.
    periodos->setSql(QStringLiteral(
        "SELECT Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Leitos.A_NOME FROM Inter4 INNER JOIN LEITOS "
        "ON (LEITOS.LEITO = Inter4.LEITO) WHERE Inter4.CODIGOINT = :codigocps ORDER BY Inter4.DATA, Inter4.HORA"));
    auto envios = internacao::consulta();
    // A left join here, so a treatment whose code has no match in TRATAMENTO is still listed, with
    // its dates but no name.
    envios->setSql(QStringLiteral(
        "SELECT INTER2.A_DATA, INTER2.A_HORA, INTER2.A_DATAFIM, INTER2.A_HORAFIM, INTER2.A_ENVIO, TRATAMENTO.NOME "
        "FROM INTER2 LEFT JOIN TRATAMENTO ON (TRATAMENTO.TRATAMENTO = INTER2.TRATAMENTO) "
        "WHERE INTER2.CODIGOINT = :codigocps ORDER BY INTER2.A_DATA"));
    // The company type picks extra lines inside the diagnosis block: type 4 adds the beneficiary's
    // line, type 3 the care checklist. Without company data a null query is passed to the reader.
    const QString tipoEmpresa = receita::campo(DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr, "TIPOEMPRESA");
    const bool tipo3 = tipoEmpresa == QLatin1String("3");
    const bool tipo4 = tipoEmpresa == QLatin1String("4");

    Report r;
    r.title = QStringLiteral("Pacientes Internados por Dependência");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // The permanence range appears as the user typed it, while the queries work with the whole
    // numbers read from that text.
    lrCabecalho(r, QStringLiteral("Pacientes Internados por Dependência"),
                lrFiltroTexto(f, true) + QStringLiteral("   Permanência: de %1 até %2").arg(f.permanencia1, f.permanencia2));
    // The heading is printed when A_ALA changes from one row to the next, so the query has to
    // deliver each ward's rows together; a ward split in the order would get its heading twice.
    Band& ala = r.addGroupHeader(11, QStringLiteral("A_ALA"));
    ala.forceNewPage = o.agruparAla;
    ala.addDbText(0, 1, 120, 5, QStringLiteral("A_NOME"), lista.get()).font = Font(QStringLiteral("Arial"), 10, true);
    {
        // These captions stand over the six `colunas` of the detail band, which start at 190 and
        // step by 13: 190, 203, 216 and so on to 255. Text, position and the order of `colunas`
        // have to change together.
        const char* const cabecas[] = {"Admissão", "Dias", "Sol.", "Aut.", "Pro.", "Total"};
        // "Admissão" takes a little room on its left: its bold caption is wider than the date below it.
        for (int i = 0; i < 6; ++i)
            ala.addLabel(i == 0 ? 187 : 190 + i * 13, 6.5, i == 0 ? 16 : 12, 4, QString::fromUtf8(cabecas[i]), negrito);
    }
    // A second group inside the ward, which needs the rows of one insurer next to each other
    // within it. The insurer is then left out of the patient's own line, since this heading
    // already names it.
    if (f.agruparConvenio) {
        Band& conv = r.addGroupHeader(6, QStringLiteral("CODCONVENIO"));
        conv.addDbText(4, 1, 15, 4.5, QStringLiteral("CODCONVENIO"), lista.get()).font = negrito;
        conv.addDbText(20, 1, 100, 4.5, QStringLiteral("CONVENIO"), lista.get()).font = negrito;
    }

    // The state shared by the callbacks: the texts belong to the row being printed and are
    // overwritten row by row, while the counters only grow and are read by the summary at the end.
    struct Linha {
        QString leito, especialidade, fugulin, cps, paciente, convenio, medico, colunas[6], cid, idade, sexo, principal,
            acomodacao, autorizacao, matricula, hospitalDia, covid, extra;
        int total = 0, clinico = 0, cirurgico = 0, obstetrico = 0, pediatrico = 0;
    };
    // The callbacks copy this pointer, so they all see the same object. Capturing the struct by
    // value would give each one its own copy, and the expressions would print empty texts.
    auto st = std::make_shared<Linha>();
    db::Query* q = lista.get();
    Band& det = r.addBand(BandType::Detail, 22);
    det.autoStretch = true;
    // Runs before a row is printed and returns false to leave the row out. The order of the steps
    // matters: the time test comes before the counters, the overdue test after them, and the side
    // queries last, so that they are not run for a hidden row.
    det.beforePrint = [=, &f, esc = escala.get(), fug = fugulin.get(), c1 = cps1.get(), per = periodos.get(),
                       env = envios.get()](Band&) {
        // The admission's day and time sit in two columns and are joined for the test. With the
        // reference at 10 March 14:00, a patient admitted that day at 14:30 is left out and not
        // counted, while one admitted on 9 March at 23:00 stays.
        const QDateTime adm = internacao::dataDe(q, "DATA");
        if (depoisDaHora(QDateTime(adm.date(), internacao::dataDe(q, "HORA").time()), f.referencia, f.hora)) return false;
        // Every inpatient counts, also those "Somente as Vencidas" hides.
        ++st->total;
        // An empty type counts as clinical together with "6". A code other than 6 to 9 enters only
        // the total, so the four parts can add up to less than the total printed beside them.
        const QString tipo = lrCampo(q, "TIPOATEND1");
        if (tipo.isEmpty() || tipo == QLatin1String("6")) ++st->clinico;
        else if (tipo == QLatin1String("7")) ++st->cirurgico;
        else if (tipo == QLatin1String("8")) ++st->obstetrico;
        else if (tipo == QLatin1String("9")) ++st->pediatrico;
        // Authorised days plus extension, compared with the days from admission to the reference
        // date. With 5 + 3 = 8 days authorised, a stay from 1 to 10 March is 9 days and overdue;
        // one from 2 March is 8 days and is hidden by "Somente as Vencidas", because the limit
        // itself still counts as covered.
        const int autorizados = lrInteiro(q, "DIARIA") + lrInteiro(q, "PRORROGA");
        // Counted to the reference date, so a list printed for a past day shows the stay as it
        // stood on that day. The bed and treatment periods further down use lrDias, which runs to
        // today while they are open.
        const int dias = static_cast<int>(adm.date().daysTo(f.referencia));
        const bool hospitalDia = lrCampo(q, "HOSPITALDIA") == QLatin1String("1");
        // "Somente as Vencidas": stays past their authorised and extended
        // days; a day-hospital stay is never overdue.
        if (o.soVencidas && (hospitalDia || dias <= autorizados)) return false;
        // The admission's code is the key of all the side queries. Each is closed, given the new
        // code and opened again; without reopening, it would go on showing the previous patient's
        // row.
        const int cps = lrInteiro(q, "CODIGOCPS");
        c1->close();
        c1->setParam(QStringLiteral("codigocps"), cps);
        c1->open();
        st->leito = lrCampo(q, "LEITO");
        st->especialidade = lrCampo(c1, "NOME");
        // The state still holds the previous row's texts. Without this clear, a patient with no
        // protocol would be printed with the class of the patient before.
        st->fugulin.clear();
        if (temEscalas) {
            fug->close();
            fug->setParam(QStringLiteral("codigocps"), cps);
            fug->open();
            if (!fug->isEmpty()) st->fugulin = classeFugulin(lrCampo(fug, "RESULTADO"));
        }
        st->cps = QString::number(cps);
        st->paciente = lrCampo(q, "PACIENTE");
        // The birthday is matched by day and month against `hoje`, not against the reference date,
        // so a list for another day still marks those whose birthday is on the day in `hoje`.
        // Someone born on 29 February is marked only in leap years.
        const QDateTime nasc = internacao::dataDe(q, "NASC");
        if (nasc.isValid() && nasc.date().day() == f.hoje.day() && nasc.date().month() == f.hoje.month())
            st->paciente += QStringLiteral("  (ANIVERSÁRIO)");
        st->convenio = f.agruparConvenio ? QString()
                                         : QStringLiteral("Conv. ") + lrCampo(q, "CODCONVENIO") + QStringLiteral(" - ") +
                                               lrCampo(q, "CONVENIO") + QLatin1Char(' ') + lrCampo(q, "DESCRICAO");
        esc->close();
        esc->setParam(QStringLiteral("codigocps"), cps);
        esc->setParam(QStringLiteral("dia"), f.referencia.addDays(1));
        esc->open();
        // The scheduled doctor takes precedence; the admission's own doctor is printed only when
        // the schedule has no entry up to the reference day.
        st->medico = QStringLiteral("Médico ") +
                     (esc->isEmpty() ? lrCampo(q, "CODMEDICO") + QStringLiteral(" - ") + lrCampo(q, "MEDICO")
                                     : lrCampo(esc, "A_MEDICOS") + QStringLiteral(" - ") + lrCampo(esc, "A_NOME"));
        // The order follows the captions of the ward heading: admission, days, requested,
        // authorised, extension, total. The last one is the sum already used in the overdue test,
        // so the two cannot disagree.
        st->colunas[0] = internacao::dia(adm, "dd/MM/yy");
        st->colunas[1] = QString::number(dias);
        st->colunas[2] = lrCampo(q, "DIASSOL");
        st->colunas[3] = lrCampo(q, "DIARIA");
        st->colunas[4] = lrCampo(q, "PRORROGA");
        st->colunas[5] = QString::number(autorizados);
        st->cid = QStringLiteral("Cid: ") + lrCampo(q, "A_CID") + QLatin1Char(' ') + lrCampo(q, "DESCR");
        // The age is taken at `hoje`, like the birthday mark; without a birth date the caption
        // disappears too, instead of standing there with no number.
        st->idade = nasc.isValid() ? QStringLiteral("Idade: %1").arg(core::CalculaIdadeAnos(nasc.date(), f.hoje)) : QString();
        st->sexo = QStringLiteral("Sexo: ") + lrCampo(q, "SEXO");
        st->principal = QStringLiteral("Serv. Principal ") + mascaraProcedimento(lrCampo(q, "PRINCIPAL"));
        // Only the codes "1" and "2" have a text; for anything else the caption is printed with
        // nothing after it.
        const QString acomodacao = lrCampo(c1, "TIPOACOMODACAO");
        st->acomodacao = QStringLiteral("Acomod. Paci.: ") +
                         (acomodacao == QLatin1String("1")   ? QStringLiteral("Enfermaria")
                          : acomodacao == QLatin1String("2") ? QStringLiteral("Apto")
                                                             : QString());
        st->autorizacao = QStringLiteral("Autoriz. ") + lrCampo(q, "AUTORIZA");
        st->matricula = QStringLiteral("Matricula: ") + lrCampo(q, "MATRICULA");
        st->hospitalDia = hospitalDia ? QStringLiteral("HOSPITAL DIA") : QString();
        // Where the form drew the coronavirus or the lungs picture, the
        // words the admissions list prints.
        const QString corona = lrCampo(q, "CORONAVIRUS");
        st->covid = corona == QLatin1String("C")   ? QStringLiteral("COVID")
                    : corona == QLatin1String("S") ? QStringLiteral("SINTOMÁTICO")
                                                   : QString();
        // Collects the optional lines in the order they are printed: bed transfers, diagnosis with
        // the company's own lines, treatments sent. They share one memo at the foot of the block,
        // so a patient with many transfers makes the row taller instead of overrunning the next
        // one.
        QStringList extra;
        if (o.transfLeitos) {
            per->close();
            per->setParam(QStringLiteral("codigocps"), cps);
            per->open();
            for (; !per->eof(); per->next()) {
                // Date and time come from separate columns here as well. An open period leaves
                // `fim` invalid, and that is what makes lrDias count up to today; a date made from
                // an empty column and some time would have to stay invalid for the same result.
                const QDateTime ini(internacao::dataDe(per, "DATA").date(), internacao::dataDe(per, "HORA").time());
                const QDateTime fim = internacao::dataDe(per, "DATAFIM").isValid()
                                          ? QDateTime(internacao::dataDe(per, "DATAFIM").date(), internacao::dataDe(per, "HORAFIM").time())
                                          : QDateTime();
                extra << QStringLiteral("Entrada: %1  %2   Saida: %3   Permanência: %4")
                             .arg(internacao::dia(ini, "dd/MM/yyyy hh:mm"), lrCampo(per, "A_NOME"), internacao::dia(fim, "dd/MM/yyyy hh:mm"))
                             .arg(lrDias(ini, fim));
            }
        }
        // The company's extra lines belong to the diagnosis option: with it off, neither the
        // beneficiary's line nor the checklist is printed, whatever the company type.
        if (o.diagnostico) {
            extra << QStringLiteral("Diagnostico: ") + lrCampo(q, "DIAGNOSTICO");
            // The beneficiary's kinship, holder, post (by its name) and situation (its code: no table names the situations).
            if (tipo4)
                extra << QStringLiteral("Parentesco: %1    Nip Titular: %2    Posto: %3    Situação: %4")
                             .arg(lrCampo(q, "PARENTESCO"), lrCampo(q, "NIPTITULAR"), lrCampo(q, "POSTO"), lrCampo(q, "SITUACAO"));
            // The care checklist the nursing staff fill in by hand.
            if (tipo3)
                extra << QStringLiteral("O2(  ) TQT(  ) VM(  )           ACESSO CENTRAL(  )  PERI(  )")
                      << QStringLiteral("LITROS:                              DATA:                    LOCAL:")
                      << QStringLiteral("GASTRO(  )  JEJUNO(  )  ILEO(  )  COLON(  )  URO(  )  SVD(  )")
                      << QStringLiteral("DRENO(  )  TIPO:                  NPT(  )  SNE(  )") << QStringLiteral("CURATIVO(  ) LOCAL:");
        }
        // Works like the transfers above, but on the treatment periods, with the sending date
        // added. The two options are independent and both may add lines to the same patient.
        if (o.tratamentosEnviados) {
            env->close();
            env->setParam(QStringLiteral("codigocps"), cps);
            env->open();
            for (; !env->eof(); env->next()) {
                const QDateTime ini(internacao::dataDe(env, "A_DATA").date(), internacao::dataDe(env, "A_HORA").time());
                const QDateTime fim = internacao::dataDe(env, "A_DATAFIM").isValid()
                                          ? QDateTime(internacao::dataDe(env, "A_DATAFIM").date(), internacao::dataDe(env, "A_HORAFIM").time())
                                          : QDateTime();
                extra << QStringLiteral("Entrada: %1  %2   Saida: %3   Permanência: %4   Envio: %5")
                             .arg(internacao::dia(ini, "dd/MM/yy hh:mm"), lrCampo(env, "NOME"), internacao::dia(fim, "dd/MM/yy hh:mm"))
                             .arg(lrDias(ini, fim))
                             .arg(internacao::dia(internacao::dataDe(env, "A_ENVIO"), "dd/MM/yy"));
            }
        }
        // One text line per entry, which the memo breaks at the line ends. With no option chosen
        // the text is empty, which also clears what the previous patient had left there.
        st->extra = extra.join(QLatin1Char('\n'));
        return true;
    };
    det.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    // The expressions are evaluated when the band is printed, after beforePrint has filled the
    // state. Their lines start at 1, 5.5, 10 and 14.5, and the memo at 19 has to stay below them
    // all, as it is the part that can grow.
    det.addExpression(0, 1, 40, 4.5, [st] { return st->leito; }).font = Font(QStringLiteral("Arial"), 9, true, true);
    det.addExpression(42, 1, 80, 4.5, [st] { return st->especialidade; }).font = normal;
    det.addExpression(124, 1, 80, 4.5, [st] { return st->fugulin; }).font = negrito;
    det.addExpression(0, 5.5, 14, 4.5, [st] { return st->cps; }).font = normal;
    det.addExpression(15, 5.5, 70, 4.5, [st] { return st->paciente; }).font = Font(QStringLiteral("Arial"), 9, true);
    det.addExpression(86, 5.5, 52, 4.5, [st] { return st->convenio; }).font = normal;
    det.addExpression(139, 5.5, 50, 4.5, [st] { return st->medico; }).font = normal;
    for (int i = 0; i < 6; ++i)
        det.addExpression(190 + i * 13, 5.5, 12, 4.5, [st, i] { return st->colunas[i]; }).font = normal;
    det.addExpression(0, 10, 85, 4.5, [st] { return st->cid; }).font = normal;
    det.addExpression(86, 10, 18, 4.5, [st] { return st->idade; }).font = normal;
    det.addExpression(105, 10, 14, 4.5, [st] { return st->sexo; }).font = normal;
    det.addExpression(120, 10, 45, 4.5, [st] { return st->principal; }).font = normal;
    det.addExpression(166, 10, 45, 4.5, [st] { return st->acomodacao; }).font = normal;
    det.addExpression(212, 10, L - 212, 4.5, [st] { return st->autorizacao; }).font = normal;
    det.addExpression(0, 14.5, 80, 4.5, [st] { return st->matricula; }).font = normal;
    det.addExpression(86, 14.5, 40, 4.5, [st] { return st->hospitalDia; }).font = negrito;
    det.addExpression(128, 14.5, 40, 4.5, [st] { return st->covid; }).font = negrito;
    det.addMemo(0, 19, L, 3, [st] { return st->extra; }).font = normal;
    // "Imprimir Linhas": three rules for notes by hand under each patient.
    if (o.linhas) {
        // A child band follows its patient's row, so the rules land below the row however far the
        // memo has stretched it. They are drawn at 3, 7 and 11 in a band 13 high.
        Band& regua = det.addChild(13);
        for (int i = 0; i < 3; ++i) regua.addShape(0, 3 + i * 4, L, 0.1, ShapeType::HorizontalLine);
    }

    // Occupied beds per ward, each bed once.
    auto resumo = internacao::consulta();
    {
        // The result is not tested: an unreadable range has already ended the method at
        // preparaLista, so `de` and `ate` hold valid numbers here.
        int de = 0, ate = 0;
        permanencia(f, de, ate);
        // fromOcupacaoHora binds its parameters while this list is being built, before setSql
        // receives the text, so setSql has to keep values bound earlier. The ward clause starts
        // with its own AND and must therefore follow the last condition. Beds are counted
        // distinct: a bed with two rows counts once here, but both its patients are in the patient
        // total. The stay is measured from the server's current date.
        resumo->setSql(QStringList{
            QStringLiteral("select alas.a_nome, CAST(count(distinct(OcupLeito2021.codleito)) AS INTEGER) AS QTDE"),
            fromOcupacaoHora(resumo.get(), f), QStringLiteral("inner join alas on (alas.a_ala = OcupLeito2021.a_ala)"),
            QStringLiteral("where (OcupLeito2021.codconvenio between :convenioinicio and :conveniofim)"),
            QStringLiteral("and (OcupLeito2021.a_ala between 0 and 9999)"),
            QStringLiteral("and ( (CURRENT_DATE - CAST(OcupLeito2021.DATA AS DATE)) between :perminicio and :permfim )"),
            clausulaAlas(f.alas), QStringLiteral("group by alas.a_nome order by alas.a_nome")});
        resumo->setParam(QStringLiteral("convenioinicio"), f.convenio1);
        resumo->setParam(QStringLiteral("conveniofim"), f.convenio2);
        resumo->setParam(QStringLiteral("perminicio"), de);
        resumo->setParam(QStringLiteral("permfim"), ate);
    }
    // The totals are read when the summary is printed, after the last row has passed through
    // beforePrint. Read while the bands are being built, they would all be 0.
    Band& sum = r.addBand(BandType::Summary, 12);
    sum.autoStretch = true;
    sum.addExpression(0, 2, L, 5, [st] {
           return QStringLiteral("Totais de Pacientes Internados: %1    Clinicos: %2    Cirurgicos: %3    Obstetricos: %4    "
                                 "Pediatrico: %5")
               .arg(st->total).arg(st->clinico).arg(st->cirurgico).arg(st->obstetrico).arg(st->pediatrico);
       }).font = negrito;
    // The query runs when the memo asks for its text. Closing it first and keeping the sum local
    // makes a second evaluation give the same text instead of an empty or doubled table.
    sum.addMemo(0, 8, L, 4, [res = resumo.get()] {
           const QLocale br(QLocale::Portuguese, QLocale::Brazil);
           // A name column of 60 plus a number column of 10 makes the 70 characters of the rule.
           // The widths line up only in a fixed-pitch font, hence Courier New below.
           QStringList l{QString(), QString(), core::CompletaEspacos(QStringLiteral("Ala"), 60) + QStringLiteral("Quantidade").rightJustified(10),
                         QString(70, QLatin1Char('='))};
           double soma = 0;
           res->close();
           res->open();
           for (; !res->eof(); res->next()) {
               const int n = lrInteiro(res, "QTDE");
               soma += n;
               // The counts are written in the Brazilian format with two decimals, so 12 beds
               // appear as "12,00", set to the right within the ten characters.
               l << core::CompletaEspacos(lrCampo(res, "A_NOME"), 60) + br.toString(double(n), 'f', 2).rightJustified(10);
           }
           l << QString(70, QLatin1Char('=')) << QStringLiteral("Total:").rightJustified(60) + br.toString(soma, 'f', 2).rightJustified(10);
           return l.join(QLatin1Char('\n'));
       }).font = Font(QStringLiteral("Courier New"), 8);
    lrRodape(r, QStringLiteral("ListaPacInt"));
    // The list is opened only now, with its filter bound and the bands in place; it then drives
    // the detail band, and the layout is done while the queries are still alive.
    lista->open();
    r.setDataSet(lista.get());
    return r.layout();
}

// Computes the whole census first and turns it into one list of text lines, which a single
// stretching memo prints. There are no groups and no per-row callbacks, so the order of the lines
// in `linhas` is the order on paper.
report::Document TListaPacIntQtde::Documento(const Filtro& f, int tipoLeito, bool sumario, bool exibirReservado, bool ocultaCriancas)
{
    using namespace report;
    const Censo c = calculaCenso(f, tipoLeito);
    QStringList linhas;
    for (const CensoAla& a : c.alas) {
        linhas << a.nome << core::CompletaEspacos(QStringLiteral("Convênio"), 35) + QStringLiteral("   Qtde");
        for (const auto& cv : a.convenios)
            linhas << core::CompletaEspacos(cv.first, 35) + QStringLiteral("   ") + QString::number(cv.second);
        linhas << QStringLiteral("Leitos Ativos: %1    Total: %2").arg(a.ativos).arg(a.total);
        // Restrictions appear only when there are some, and children likewise unless hidden. The
        // reserved beds depend on the option alone, so with it on a ward with none prints 0.
        if (a.restricoes > 0) linhas << QStringLiteral("c/ Restrições: %1").arg(a.restricoes);
        linhas << QStringLiteral("Taxa de Ocup. da Ala: ") + a.taxa;
        if (exibirReservado) linhas << QStringLiteral("Total de Leitos Reservados: %1").arg(a.reservados);
        linhas << QStringLiteral("Covid: %1    Sintomatico: %2").arg(a.covid).arg(a.sintomaticos);
        if (a.criancas > 0 && !ocultaCriancas) linhas << QStringLiteral("Crianças Internadas: %1").arg(a.criancas);
        linhas << QString();
    }
    // From here on the figures are those of the whole house, taken from the census itself and not
    // added up from the ward blocks above.
    linhas << QStringLiteral("Total Leitos Day: %1").arg(c.hospitalDia)
           << QStringLiteral("Covid: %1    Sintomatico: %2").arg(c.covid).arg(c.sintomaticos)
           << QStringLiteral("Leitos Ativos: %1").arg(c.ativos) << QStringLiteral("Leitos c/ Restrições: %1").arg(c.restricoes)
           << QStringLiteral("Total de Leitos Ocupados: %1").arg(c.ocupados)
           << QStringLiteral("Taxa de Ocup. da Ala: ") + c.taxa
           << QStringLiteral("* Leitos c/ Restrições são os leitos Em Reformas/Limpeza.")
           << QStringLiteral("* Leitos Reservados são os leitos Reservados p/ Paciente.");
    if (sumario) {
        // Captions for `Censo::faixas` by position: entry 0 names band 0 and entry 10 the last
        // one. A change to the age bands has to be made in faixaEtaria, in the array's size, in
        // this table and in the loop's 11.
        static const char* const faixas[] = {"0 - 14",  "15 - 18", "19 - 23", "24 - 28", "29 - 33", "34 - 38",
                                             "39 - 43", "44 - 48", "49 - 53", "54 - 58", ">= 60 "};
        linhas << QString() << QStringLiteral("Distribuição de Pacientes por Faixa Etária");
        for (int i = 0; i < 11; ++i) linhas << QStringLiteral("%1: %2").arg(QLatin1String(faixas[i])).arg(c.faixas[i]);
        linhas << QStringLiteral("Distribuição de Pacientes:")
               << QStringLiteral("Feminino: %1    Masculino: %2").arg(c.feminino).arg(c.masculino) << QString()
               << core::CompletaEspacos(QStringLiteral("Convênios"), 35) + QStringLiteral("   Qtde   %");
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // Share of the occupied beds as a whole percentage: 7 of 40 is 17.5 and prints 18%. Each
        // share is rounded by itself, so three equal insurers print 33% apiece and add up to 99.
        // With no occupied bed the share is 0, which avoids dividing by zero.
        for (const auto& cv : c.convenios)
            linhas << core::CompletaEspacos(cv.first, 35) + QStringLiteral("   ") + br.toString(cv.second) + QStringLiteral("   ") +
                          (c.ocupados > 0 ? br.toString(qRound(cv.second * 100.0 / c.ocupados)) : QStringLiteral("0")) +
                          QLatin1Char('%');
    }
    Report r;
    r.title = QStringLiteral("Pacientes Internados por Dependência Resumo");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    lrCabecalho(r, QStringLiteral("Pacientes Internados por Dependência Resumo"),
                QStringLiteral("Data: ") + f.referencia.toString(QStringLiteral("dd/MM/yyyy")));
    // The report has no data set: this one band carries the whole text. Its height of 5 is only
    // the starting size and autoStretch makes room for the rest.
    Band& det = r.addBand(BandType::Detail, 5);
    det.autoStretch = true;
    det.addMemo(0, 0, L, 5, linhas.join(QLatin1Char('\n'))).font = Font(QStringLiteral("Courier New"), 8);
    lrRodape(r, QStringLiteral("ListaPacIntQtde"));
    return r.layout();
}

// Prints one line per inpatient from the map's query, with a second query per row for the
// patient's latest bed period. As in the detailed list, beforePrint decides whether the row is
// printed, counts it and fills the shared state. An invalid filter gives an empty document.
report::Document TListaPacDepIntSUS::Documento(const Filtro& f, bool mostraConvenio, bool resumo)
{
    using namespace report;
    auto lista = internacao::consulta();
    if (!preparaMapa(lista.get(), f)) return {};
    auto ultimo = internacao::consulta();
    // Newest first and one row, so this is the bed period that started last, whether it is still
    // open or already closed.
    ultimo->setSql(QStringLiteral(
        "SELECT first 1 Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Leitos.A_NOME FROM Inter4 INNER JOIN "
        "LEITOS ON (LEITOS.LEITO = Inter4.LEITO) WHERE Inter4.CODIGOINT = :codigocps ORDER BY Inter4.DATA DESC, "
        "Inter4.HORA DESC"));
    Report r;
    r.title = QStringLiteral("Mapa de Ocupação");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // Two dates are printed: first the day of printing, then the reference date and time the map
    // was made for.
    lrCabecalho(r, QStringLiteral("Mapa de Ocupação"),
                QStringLiteral("Data : ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral("    Data: ") + f.referencia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                    f.hora.toString(QStringLiteral("hh:mm")));
    // The admission's date and the days each in a column of their own, at
    // the sheet's right edge.
    const double xLeito = 102, wLeito = mostraConvenio ? 30 : 60;
    Band& ala = r.addGroupHeader(12, QStringLiteral("A_ALA"));
    ala.addDbText(0, 1, L, 5, QStringLiteral("A_NOME"), lista.get()).font = Font(QStringLiteral("Arial"), 10, true);
    // The "Paciente" caption, from 17 to 100, spans two columns of the row: the patient's code at
    // 17 and the name at 30.
    ala.addLabel(0, 7, 16, 4, QStringLiteral("Intern."), negrito);
    ala.addLabel(17, 7, 83, 4, QStringLiteral("Paciente"), negrito);
    ala.addLabel(xLeito, 7, wLeito, 4, QStringLiteral("Leito"), negrito);
    // With the insurer shown, the bed ends at 102 + 30 = 132 and the insurer runs from 133 to 162.
    // Without it the bed takes 60 and also ends at 162. The body is 190 wide, so the admission
    // date starts at 190 - 27 = 163 either way.
    if (mostraConvenio) ala.addLabel(133, 7, 29, 4, QStringLiteral("Convênio"), negrito);
    ala.addLabel(L - 27, 7, 16, 4, QStringLiteral("Admissão"), negrito);
    ala.addLabel(L - 10, 7, 10, 4, QStringLiteral("Dias"), negrito);

    // Holds just the bed and the days, which need the second query, and the counters. The other
    // columns are read straight from the list's row.
    struct Mapa {
        QString leito, dias;
        int total = 0, clinico = 0, cirurgico = 0, obstetrico = 0;
    };
    auto st = std::make_shared<Mapa>();
    db::Query* q = lista.get();
    // A bed or an insurer too long for its column takes a second line.
    Band& det = r.addBand(BandType::Detail, 5.5);
    det.autoStretch = true;
    det.beforePrint = [=, &f, ult = ultimo.get()](Band&) {
        const QDateTime adm = internacao::dataDe(q, "DATA");
        if (depoisDaHora(QDateTime(adm.date(), internacao::dataDe(q, "HORA").time()), f.referencia, f.hora)) return false;
        ++st->total;
        const QString tipo = lrCampo(q, "TIPOATEND1");
        // Whatever is neither "7" nor "8" counts as clinical, an empty type and "9" included, so
        // the three parts add up to the total. The detailed list sorts the types differently, and
        // the two summaries need not match.
        if (tipo == QLatin1String("7")) ++st->cirurgico;
        else if (tipo == QLatin1String("8")) ++st->obstetrico;
        else ++st->clinico;
        ult->close();
        ult->setParam(QStringLiteral("codigocps"), lrInteiro(q, "CODIGOCPS"));
        ult->open();
        // The latest period's bed wins over the one in the list's row, which serves only for an
        // admission with no bed period recorded.
        st->leito = ult->isEmpty() ? lrCampo(q, "LEITO") : lrCampo(ult, "A_NOME");
        // The days belong to the latest bed period, not to the whole stay: a patient admitted on 1
        // March and moved on 7 March shows 3 on 10 March while that period is open. Without a
        // period they run from the admission to today.
        st->dias = ult->isEmpty() ? QString::number(lrDias(adm, {}))
                                  : QString::number(lrDias(internacao::dataDe(ult, "DATA"), internacao::dataDe(ult, "DATAFIM")));
        return true;
    };
    det.addDbText(0, 0.5, 16, 4.5, QStringLiteral("CODIGOCPS"), q).font = normal;
    det.addDbText(17, 0.5, 12, 4.5, QStringLiteral("CODIGOPAC"), q).font = normal;
    det.addDbText(30, 0.5, 70, 4.5, QStringLiteral("PACIENTE"), q).font = negrito;
    det.addExpression(xLeito, 0.5, wLeito, 4.5, [st] { return st->leito; }).font = normal;
    if (mostraConvenio) det.addDbText(133, 0.5, 29, 4.5, QStringLiteral("CONVENIO"), q).font = normal;
    det.addExpression(L - 27, 0.5, 16, 4.5, [q] { return internacao::dia(internacao::dataDe(q, "DATA"), "dd/MM/yy"); }).font = normal;
    det.addExpression(L - 10, 0.5, 10, 4.5, [st] { return st->dias; }).font = normal;
    det.addShape(0, 5.3, L, 0.1, ShapeType::HorizontalLine);
    // The counters are kept whether or not the totals are asked for; the option only adds the band
    // that prints them.
    if (resumo) {
        Band& sum = r.addBand(BandType::Summary, 10);
        sum.addExpression(0, 2, L, 5, [st] {
               return QStringLiteral("Totais de Pacientes Internados: %1    Clinicos: %2    Cirurgicos: %3    Obstetricos: %4")
                   .arg(st->total).arg(st->clinico).arg(st->cirurgico).arg(st->obstetrico);
           }).font = negrito;
    }
    lrRodape(r, QStringLiteral("ListaPacDepIntSUS"));
    lista->open();
    r.setDataSet(lista.get());
    return r.layout();
}

// Prints a block per inpatient with diet, notes and the six meals side by side. The list supplies
// the patient and bed, and a second query per row supplies the nutrition data and also decides
// whether the patient appears. An invalid filter gives an empty document.
report::Document TListaPacNut::Documento(const Filtro& f, const QString& legendaAlas)
{
    using namespace report;
    auto lista = internacao::consulta();
    if (!preparaNutricao(lista.get(), f)) return {};
    auto nut = internacao::consulta();
    // The left join keeps a nutrition row that has no diet chosen, so its meals and notes still
    // reach the map.
    nut->setSql(QStringLiteral(
        "select CODIGOCPS, DIETA, COMPLEMENTO, ALMOCO, COLACAO, DESJEJUM, JANTAR, LANCHE, CEIA, MAPA, OBSERVACAO, "
        "DESCRICAO, DIAGNOSTICO1, TERAPIANUTRI FROM cpsnut left join dieta on (dieta.codigo = cpsnut.dieta) "
        "WHERE CODIGOCPS = :codigocps"));
    Report r;
    r.title = QStringLiteral("Mapa de Nutrição");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    lrCabecalho(r, QStringLiteral("Mapa de Nutrição"),
                QStringLiteral("Data: ") + f.referencia.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                    f.hora.toString(QStringLiteral("hh:mm")) + QStringLiteral("    Ala: ") + legendaAlas);
    Band& ala = r.addGroupHeader(7, QStringLiteral("A_ALA"));
    ala.addDbText(0, 1, L, 5, QStringLiteral("A_NOME"), lista.get()).font = Font(QStringLiteral("Arial"), 10, true, true);

    struct Nut {
        QString cabeca, paciente, idade, dieta, conv, diag;
        QString refeicoes[6];
        int total = 0, clinico = 0, cirurgico = 0, obstetrico = 0;
    };
    // Column names of the meals in the order of the day. They fill `refeicoes` by position and
    // `kLegendas` gives the captions by the same position, so a change in one has to be made in
    // the other.
    static const char* const kRefeicoes[] = {"DESJEJUM", "COLACAO", "ALMOCO", "LANCHE", "JANTAR", "CEIA"};
    auto st = std::make_shared<Nut>();
    db::Query* q = lista.get();
    Band& det = r.addBand(BandType::Detail, 44);
    // Unlike the other two lists, this one has no test against the reference time here; a row is
    // dropped for its nutrition data alone.
    det.beforePrint = [=, &f, nq = nut.get()](Band&) {
        nq->close();
        nq->setParam(QStringLiteral("codigocps"), lrInteiro(q, "CODIGOCPS"));
        nq->open();
        // Only the admissions whose nutrition row is shown on the map.
        if (nq->isEmpty() || lrCampo(nq, "MAPA") != QLatin1String("S")) return false;
        // Counted after the map test, so the totals cover just the patients printed on the map.
        ++st->total;
        const QString tipo = lrCampo(q, "TIPOATEND1");
        // Only "6" counts as clinical here. An empty or other type goes into the total alone, so
        // the parts may add up to less.
        if (tipo == QLatin1String("6")) ++st->clinico;
        else if (tipo == QLatin1String("7")) ++st->cirurgico;
        else if (tipo == QLatin1String("8")) ++st->obstetrico;
        // The marks share the heading line with bed and admission date. Starting from an empty
        // list for each row keeps one patient's marks from passing to the next.
        QStringList marcas;
        if (lrCampo(q, "REFEICAO") == QLatin1String("S")) marcas << QStringLiteral("Refeição p/ Acomp.");
        if (lrCampo(q, "HOSPITALDIA") == QLatin1String("1")) marcas << QStringLiteral("HOSPITAL DIA");
        if (lrCampo(q, "CORONAVIRUS") == QLatin1String("C")) marcas << QStringLiteral("CORONAVÍRUS");
        const QDateTime nasc = internacao::dataDe(q, "NASC");
        if (nasc.isValid() && nasc.date().day() == f.hoje.day() && nasc.date().month() == f.hoje.month())
            marcas << QStringLiteral("ANIVERSÁRIO");
        st->cabeca = lrCampo(q, "LEITO") + QStringLiteral("    Admissão: ") + internacao::dia(internacao::dataDe(q, "DATA"), "dd/MM/yy") +
                     QStringLiteral("    ") + marcas.join(QStringLiteral("  "));
        st->paciente = lrCampo(q, "CODIGOCPS") + QStringLiteral("  ") + lrCampo(q, "APELIDO_NOME");
        st->idade = nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc.date(), f.hoje)) : QString();
        st->dieta = lrCampo(nq, "DESCRICAO") + QLatin1Char(' ') + lrCampo(nq, "COMPLEMENTO");
        st->conv = lrCampo(q, "CODCONVENIO") + QStringLiteral(" - ") + lrCampo(q, "CONVENIO") + QStringLiteral("    Observação: ") +
                   lrCampo(nq, "OBSERVACAO");
        st->diag = QStringLiteral("Diagnostico: ") + lrCampo(nq, "DIAGNOSTICO1");
        for (int i = 0; i < 6; ++i) st->refeicoes[i] = lrCampo(nq, kRefeicoes[i]);
        return true;
    };
    // A long bed, name, diet, observation, diagnosis or meal takes the
    // lines it needs: the row grows and what is below moves down.
    det.autoStretch = true;
    det.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    det.addExpression(0, 1, L, 4.5, [st] { return st->cabeca; }).setWordWrap().font = Font(QStringLiteral("Arial"), 9, true, true);
    det.addExpression(0, 6, 120, 4.5, [st] { return st->paciente; }).setWordWrap().font = negrito;
    det.addLabel(121, 6, 10, 4.5, QStringLiteral("Idade:"), negrito);
    det.addExpression(131, 6, 10, 4.5, [st] { return st->idade; }).font = normal;
    det.addLabel(142, 6, 10, 4.5, QStringLiteral("Dieta:"), negrito);
    det.addExpression(152, 6, L - 152, 4.5, [st] { return st->dieta; }).setWordWrap().font = negrito;
    det.addExpression(0, 11, L, 4.5, [st] { return st->conv; }).setWordWrap().font = normal;
    det.addExpression(0, 16, L, 4.5, [st] { return st->diag; }).setWordWrap().font = normal;
    static const char* const kLegendas[] = {"Desjejum", "Colação", "Almoço", "Lanche", "Jantar", "Ceia"};
    // Six equal columns across the body, 277 / 6 or about 46.2 each, with 1 left free between them
    // so that neighbouring meals do not touch.
    const double w = L / 6;
    for (int i = 0; i < 6; ++i) {
        det.addLabel(i * w, 21.5, w - 1, 4, QString::fromUtf8(kLegendas[i]), negrito);
        // The meal texts start below the captions and end at 26 + 17 = 43, inside the band's 44. A
        // longer one stretches the row.
        det.addMemo(i * w, 26, w - 1, 17, [st, i] { return st->refeicoes[i]; }).font = Font(QStringLiteral("Arial"), 7);
    }
    Band& sum = r.addBand(BandType::Summary, 10);
    sum.addExpression(0, 2, L, 5, [st] {
           return QStringLiteral("Totais de Pacientes Internados: %1    Clinicos: %2    Cirurgicos: %3    Obstetricos: %4")
               .arg(st->total).arg(st->clinico).arg(st->cirurgico).arg(st->obstetrico);
       }).font = negrito;
    lrRodape(r, QStringLiteral("ListaPacNut"));
    lista->open();
    r.setDataSet(lista.get());
    return r.layout();
}

// Reads the admissions and their nutrition row into plain records, so that the text labels and the
// laser sheet work from the same data. Admissions without a nutrition row, or not marked for the
// map, stay in the list with `mapa` false, and the callers decide what to do with them. An invalid
// filter gives an empty list.
QList<EtiquetaRefeicao> etiquetasNutricao(const Filtro& f, const QString& refeicao)
{
    QList<EtiquetaRefeicao> r;
    auto lista = internacao::consulta();
    if (!preparaNutricao(lista.get(), f)) return r;
    auto nut = internacao::consulta();
    nut->setSql(QStringLiteral("select COMPLEMENTO, DESJEJUM, COLACAO, ALMOCO, LANCHE, JANTAR, CEIA, MAPA, TERAPIANUTRI, "
                               "DESCRICAO FROM cpsnut left join dieta on (dieta.codigo = cpsnut.dieta) "
                               "WHERE CODIGOCPS = :codigocps"));
    lista->open();
    for (; !lista->eof(); lista->next()) {
        EtiquetaRefeicao e;
        e.cps = lrInteiro(lista.get(), "CODIGOCPS");
        e.ala = lrCampo(lista.get(), "A_NOME");
        e.leito = lrCampo(lista.get(), "LEITO");
        e.paciente = lrCampo(lista.get(), "PACIENTE");
        e.apelido = lrCampo(lista.get(), "APELIDO_NOME");
        e.nasc = internacao::dia(internacao::dataDe(lista.get(), "NASC"));
        nut->close();
        nut->setParam(QStringLiteral("codigocps"), e.cps);
        nut->open();
        // Only the first nutrition row is read. With none, the flags stay false and the texts
        // empty, as the struct sets them.
        if (!nut->isEmpty()) {
            e.mapa = lrCampo(nut.get(), "MAPA") == QLatin1String("S");
            e.terapia = lrCampo(nut.get(), "TERAPIANUTRI") == QLatin1String("S");
            e.descricao = lrCampo(nut.get(), "DESCRICAO");
            e.complemento = lrCampo(nut.get(), "COMPLEMENTO");
            // The meal column of the chosen item, whatever its case.
            const db::Field* campo = nut->findField(refeicao.trimmed().toUpper());
            // The name comes from the caller and is looked up in the result, never put into the
            // SQL text. One that matches no column gives an empty meal instead of an error.
            e.refeicao = campo && !campo->isNull() ? campo->asString().trimmed() : QString();
        }
        r << e;
    }
    return r;
}

QStringList etiquetasRefeicao(const Filtro& f, const QString& refeicao)
{
    QStringList linhas;
    // No control character of the data reaches the printer: it would end
    // the line and start a command.
    const auto corta = [](const QString& s) { return os::RawPrinter::dataText(s.left(40)); };
    // Works on the same records as the laser sheet, but leaves out an admission not marked for the
    // map, where the sheet still prints its identification.
    for (const EtiquetaRefeicao& e : etiquetasNutricao(f, refeicao)) {
        if (!e.mapa) continue;
        // The first three of the six lines: ward and bed, name, diet. Each is cut to 40 characters
        // after joining, so a long ward name can push the bed off the line.
        linhas << corta(e.ala + QStringLiteral(" - ") + e.leito) << corta(e.apelido)
               << corta(e.descricao + QLatin1Char(' ') + e.complemento);
        // The meal is cut to 40 characters before it is split, so its lines share those 40. Runs
        // of line breaks count as one, and only the first two parts are printed.
        const QStringList partes =
            e.refeicao.left(40).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        // The meal's name goes in front of the first part and the whole is cut at 40 again:
        // "Almoço:" takes 7 and leaves 33 for the text. With no second part, value(1) gives an
        // empty line; with no meal, two empty lines are added, so the label keeps its height.
        if (!partes.isEmpty())
            linhas << corta(refeicao + QLatin1Char(':') + partes.at(0)) << corta(partes.value(1));
        else
            linhas << QString() << QString();
        // The sixth line, left blank. The stickers follow one another at a fixed pitch, so a label
        // with one line more or less would shift all those after it.
        linhas << QString();
    }
    return linhas;
}

namespace {

// What of a text a label's box of `linhas` lines holds: its lines as they
// wrap, the last one ending in "…" when more was left out (the sticker has
// no more room; the nutrition map prints the text whole).
QString etiquetaCabe(const QString& texto, const report::Font& fonte, double largura, int linhas)
{
    // The label's lines keep half a space off the box's side, as the report's do.
    const double w = largura - report::metrics::textWidth(QStringLiteral(" "), fonte);
    // simplified() turns line breaks and repeated spaces into single spaces, so the text wraps by
    // width alone and a stray break does not use up one of the few lines.
    std::vector<report::metrics::Line> l = report::metrics::wrap(texto.simplified(), fonte, w);
    if (static_cast<int>(l.size()) <= linhas) {
        QStringList out;
        for (const auto& x : l) out << x.text;
        return out.join(QLatin1Char('\n'));
    }
    // Keeps the first `linhas` lines as they wrapped and shortens just the last. `linhas` has to
    // be at least 1, since last() needs an entry.
    QStringList out;
    for (int i = 0; i < linhas; ++i) out << l[static_cast<size_t>(i)].text;
    QString& ultima = out.last();
    while (!ultima.isEmpty() && report::metrics::textWidth(ultima + QStringLiteral("…"), fonte) > w) ultima.chop(1);
    // Trimmed before the mark is added, so that a cut falling after a space does not leave a gap
    // in front of the "…".
    ultima = ultima.trimmed() + QStringLiteral("…");
    return out.join(QLatin1Char('\n'));
}

}  // namespace

report::Document TEtiqueta4::Documento(const QList<EtiquetaRefeicao>& etiquetas, const QString& TipoRefeicao)
{
    using namespace report;
    // Sixteen labels a sheet: each sheet is a report of its own, its labels
    // in the title band, so that the two columns fill row by row.
    constexpr int porFolha = 16;
    // Owns the sheets until the composite has been laid out, because the composite is given them
    // by reference.
    std::vector<std::unique_ptr<Report>> folhas;
    Composite c;
    c.title = QStringLiteral("Etiqueta de Nutrição");
    const Font fonte(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // One pass per sheet: 20 labels give starts at 0 and 16, and the second sheet holds the last
    // 4. An empty list makes no sheet at all.
    for (int inicio = 0; inicio < etiquetas.size(); inicio += porFolha) {
        auto r = std::make_unique<Report>();
        r->title = c.title;
        r->setPage(Paper::A4, Orientation::Portrait, {8, 5, 8, 5});
        // The top gap of 9.8 and eight rows of 34.4 make 285, which fits the 287 left of an A4
        // sheet's 297 after two margins of 5. A taller row or wider margin would push the title
        // band past the page.
        Band& b = r->addBand(BandType::Title, 9.8 + 8 * 34.4);
        for (int i = inicio; i < std::min<int>(inicio + porFolha, etiquetas.size()); ++i) {
            const EtiquetaRefeicao& e = etiquetas.at(i);
            // Column from the remainder, row from the whole division. The sixth label of a sheet
            // has index 5: column 1 and row 2, so x = 94.7 and y = 9.8 + 68.8 = 78.6.
            const double x = ((i - inicio) % 2) * 94.7, y = 9.8 + ((i - inicio) / 2) * 34.4;
            // A long ward or bed takes two lines of its box at a smaller size.
            b.addLabel(x + 12.4, y + 3.4, 37, 5.4, e.ala, negrito).setWordWrap();
            b.addLabel(x + 50.3, y + 3.4, 36, 5.4, e.leito, negrito).setWordWrap();
            b.addLabel(x + 12.4, y + 9.0, 73.8, 4, e.paciente, negrito);
            b.addLabel(x + 12.4, y + 13.0, 7, 3.6, QStringLiteral("CPS:"), fonte);
            b.addLabel(x + 19.3, y + 13.0, 30, 3.6, QString::number(e.cps), fonte);
            b.addLabel(x + 50.0, y + 13.0, 8, 3.6, QStringLiteral("Nasc:"), fonte);
            b.addLabel(x + 58.2, y + 13.0, 28, 3.6, e.nasc, fonte);
            // Without the map mark the sticker ends after the identification. It still uses its
            // place on the sheet, since the position comes from the index and not from what was
            // printed.
            if (!e.mapa) continue;
            // The diet and its complement in two lines, the meal in four,
            // each as much as the sticker holds.
            const Font miuda(QStringLiteral("Arial"), 6.5);
            // The heights of both boxes and the start of the meal follow from this line height, so
            // another font size moves them together.
            const double lh = metrics::lineHeight(miuda);
            b.addMemo(x + 12.7, y + 16.8, 73.5, 2 * lh + 0.1,
                      etiquetaCabe((e.descricao + QLatin1Char(' ') + e.complemento).trimmed(), miuda, 73.5, 2))
                .font = miuda;
            b.addLabel(x + 13.0, y + 17.0 + 2 * lh + 0.2, 11, 4, TipoRefeicao + QLatin1Char(':'), negrito);
            // The width, font and line count given to etiquetaCabe have to be those of the box,
            // here 61.4 and four lines; otherwise the text is shortened for a box of another size.
            b.addMemo(x + 24.3, y + 17.0 + 2 * lh + 0.2, 61.4, 4 * lh + 0.1, etiquetaCabe(e.refeicao, miuda, 61.4, 4)).font = miuda;
        }
        // Adding before the move is fine in this order: moving the pointer into the vector does
        // not move the report itself, so the reference the composite received stays valid.
        c.add(*r);
        folhas.push_back(std::move(r));
    }
    // With no labels there is no sheet to lay out, and the caller receives an empty document as
    // with an invalid filter elsewhere.
    if (folhas.empty()) return {};
    return c.layout();
}

// Lists the occupied beds and looks up, for each one, the bed's short name and the patient's
// diets. Of the filter it takes the insurers, the permanence range and `hoje`; the reference date,
// the time and the checked wards play no part. An unreadable range gives an empty list.
QList<LinhaFolha> linhasFolhaEtiquetas(const Filtro& f)
{
    QList<LinhaFolha> r;
    int de = 0, ate = 0;
    if (!permanencia(f, de, ate)) return r;
    // Who lies in the beds now, on every ward.
    auto lista = internacao::consulta();
    // The condition on `alas.a_ala` also drops a row whose ward is not in Alas: the left join
    // leaves the value null there, and null is not between 0 and 9999.
    lista->setSql(QStringList{
        QStringLiteral("SELECT OcupLeito2020.CODIGOCPS, OcupLeito2020.LEITO"),
        QStringLiteral("FROM OcupLeito2020(:refdia, 'S') OcupLeito2020"),
        QStringLiteral("LEFT JOIN Alas ON (Alas.A_ALA = OcupLeito2020.A_ALA)"),
        QStringLiteral("LEFT JOIN paciente ON (paciente.codigopac = OcupLeito2020.codigopac)"),
        QStringLiteral("where (OcupLeito2020.codconvenio between :convenioinicio and :conveniofim) and "
                       "(alas.a_ala between 0 and 9999) and"),
        QStringLiteral("( (CURRENT_DATE - CAST(OcupLeito2020.DATA AS DATE)) between :perminicio and :permfim )"),
        QStringLiteral("ORDER BY Alas.A_ALA, OcupLeito2020.LEITO ASC")});
    lista->setParam(QStringLiteral("refdia"), f.hoje);
    lista->setParam(QStringLiteral("convenioinicio"), f.convenio1);
    lista->setParam(QStringLiteral("conveniofim"), f.convenio2);
    lista->setParam(QStringLiteral("perminicio"), de);
    lista->setParam(QStringLiteral("permfim"), ate);
    auto leito = internacao::consulta();
    // The list gives the bed by name, not by code, so the short name is looked up through A_NOME.
    leito->setSql(QStringLiteral("SELECT RESUMO FROM LEITOS WHERE A_NOME = :A_NOME"));
    auto dietas = internacao::consulta();
    dietas->setSql(QStringLiteral("select dieta.resumo, cpsnut.complemento from cpsnut left join dieta on "
                                  "(dieta.codigo = cpsnut.dieta) where cpsnut.codigocps = :codigocps"));
    lista->open();
    for (; !lista->eof(); lista->next()) {
        LinhaFolha l;
        leito->close();
        leito->setParam(QStringLiteral("A_NOME"), lrCampo(lista.get(), "LEITO"));
        leito->open();
        l.leito = lrCampo(leito.get(), "RESUMO");
        dietas->close();
        dietas->setParam(QStringLiteral("codigocps"), lrInteiro(lista.get(), "CODIGOCPS"));
        dietas->open();
        // Joins all the admission's diets into one text, each with a space in front and a dash
        // before its complement, as in " BRANDA-SEM SAL". With no diet the text stays empty and
        // the bed keeps its row.
        for (; !dietas->eof(); dietas->next())
            l.dieta += QLatin1Char(' ') + lrCampo(dietas.get(), "RESUMO") + QLatin1Char('-') + lrCampo(dietas.get(), "COMPLEMENTO");
        // One label per bed to begin with. It is kept as text because textoFolhaEtiquetas reads it
        // as such and reports a value it cannot use.
        l.quantidade = QStringLiteral("1");
        r << l;
    }
    return r;
}

// Works in two passes: the rows are first expanded into labels by their quantity, then the labels
// are set five across. A bad quantity is thus found before any text for the printer exists.
std::optional<QByteArray> textoFolhaEtiquetas(const QList<LinhaFolha>& linhas, int* linhaInvalida)
{
    // Every label first, so that a bad quantity prints nothing.
    QList<QStringList> etiquetas;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString q = linhas.at(i).quantidade.trimmed();
        // A blank quantity skips the row without an error. A zero or negative number also gives no
        // label, because the loop below does not run.
        if (q.isEmpty()) continue;
        bool ok = false;
        // Fails for a fraction, for letters and for a number too large for an int. With "2,5" in
        // the fourth row nothing is returned and `linhaInvalida` receives 4, counted from 1 as the
        // user sees the grid; the pointer may be null.
        const int n = q.toInt(&ok);
        if (!ok) {
            if (linhaInvalida) *linhaInvalida = i + 1;
            return std::nullopt;
        }
        // A quantity of 3 puts three equal labels one after the other. Each has three lines, the
        // last one blank, and the loop below relies on exactly three.
        for (int k = 0; k < n; ++k)
            etiquetas << QStringList{QStringLiteral("Leito:") + os::RawPrinter::dataText(linhas.at(i).leito),
                                     os::RawPrinter::dataText(linhas.at(i).dieta), QString()};
    }
    // The condensed mode is switched on once, ahead of all the labels. With no labels the result
    // is just this line, which is not the same as the empty optional returned for a bad quantity.
    QByteArray texto("\x1b\x0f\r\n");
    // Takes the labels in strips of five; the last strip may be shorter. Twelve labels give strips
    // of 5, 5 and 2.
    for (int inicio = 0; inicio < etiquetas.size(); inicio += 5) {
        const int fim = std::min<int>(inicio + 5, etiquetas.size());
        for (int linha = 0; linha < 3; ++linha) {
            QString s;
            for (int j = inicio; j < fim; ++j)
                s += core::CompletaEspacos(etiquetas.at(j).at(linha), j - inicio < 3 ? 17 : 18) + QStringLiteral("   ");
            // Latin-1 gives one byte per character, so the padding counted in characters still
            // holds on paper; in UTF-8 an accented letter would take two bytes and shift the
            // labels to its right.
            texto += s.toLatin1() + "\r\n";
        }
        // A fourth line closes each strip, so strips advance by four lines whether full or not.
        texto += " \r\n";
    }
    return texto;
}

}  // namespace listasint
