/*
 * Builds the admission form of an inpatient as a report document. The caller resets the object
 * with Limpa, sets its options and the texts it wants to impose, and calls Documento. That method
 * reads the current attendance, brings the shared patient and insurer queries to it, works out the
 * remaining texts and then draws the bands from top to bottom. The shared queries keep their new
 * position afterwards, and the worked-out texts stay in the object's fields.
 */
#include "inpatient/FichaBoletimInterna.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

// A time column as "hh:mm"; empty when null.
QString boletimInternaHora(db::Query* q, const char* nome)
{
    // The test comes first because the field is used below without a null check.
    if (impressao::texto(q, nome).isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    const QVariant v = f->value();
    // The value may be a plain time or a full date and time, and both end up the same: 14:05:30
    // prints as "14:05".
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : f->asDateTime().time();
    return t.toString(QStringLiteral("hh:mm"));
}

// The first row of a statement on the main database (bound values), kept open in `q`.
bool boletimInternaLe(db::Query& q, const QString& sql, const QVariantMap& params)
{
    // Comes before the statement and its parameters, so that they are set on a query already tied
    // to its database.
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    // True leaves `q` on its first row, and the caller reads the columns from there. The query
    // object must therefore live until those reads are done.
    return !q.isEmpty();
}

// An empty column gives an invalid date, which Documento tests before it works out the age.
QDate boletimInternaData(db::Query* q, const char* nome)
{
    if (impressao::texto(q, nome).isEmpty()) return {};
    return q->findField(QLatin1String(nome))->asDateTime().date();
}

}  // namespace

namespace boletiminterna {

// Any other type gives empty text, and Documento then leaves out the whole line, caption included.
QString TipoInternamento(const QString& tipoAtend1)
{
    const QString t = tipoAtend1.trimmed();
    if (t == QLatin1String("6")) return QStringLiteral("Clinico");
    if (t == QLatin1String("7")) return QStringLiteral("Cirurgico");
    if (t == QLatin1String("8")) return QStringLiteral("Obsetetrico");
    return {};
}

// The number 1 counts as no drawer, however it is written: "1", " 1 " and "1.0" all give empty
// text. "12" and "A1" are returned as they are, the second because it is not a number.
QString Gaveta(const QString& gaveta)
{
    const QString g = gaveta.trimmed();
    bool numero = false;
    const double v = g.toDouble(&numero);
    if (g.isEmpty() || (numero && v == 1)) return {};
    return g;
}

}  // namespace boletiminterna

TFicha_BoletimInterna::TFicha_BoletimInterna(QObject* parent) : QObject(parent) {}

TFicha_BoletimInterna::~TFicha_BoletimInterna() = default;

// Returns the inputs of Documento to their defaults. The ward, bed, procedure code and title are
// only read there, never worked out, so without this reset they would carry over from the previous
// admission.
void TFicha_BoletimInterna::Limpa()
{
    dataatual = false;
    data.clear();
    hora.clear();
    w_Ala.clear();
    w_Leito.clear();
    w_CodPrincipal.clear();
    w_Titulo = QStringLiteral("Boletim de Internação");
    nomemedico.clear();
    crmmedico.clear();
    ufcrmmedico.clear();
    // By default the form prints with the authorisation text, the signatures and the footer, and
    // without the Day Hospital mark or the configured paper.
    Autorizacao = true;
    Resumo = true;
    Rodape = true;
    DayHospital = false;
    PapelConfigurado = false;
}

// Expects CPS1 to stand on the attendance to print. Works out the texts first and draws
// afterwards, since the bands use fields such as w_Medico and w_Idade that are filled on the way.
report::Document TFicha_BoletimInterna::Documento()
{
    using namespace report;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Reads the row that is current at the moment of each call, so CPS1 must not move until the
    // last band is drawn.
    const auto c = [cps](const char* nome) { return impressao::texto(cps, nome); };

    // The report's start: the patient and insurer of the attendance.
    Dados()->FixaPaciente(c("CODIGOPAC"));
    // The patient's columns are read only after FixaPaciente has been called with the attendance's
    // patient code.
    db::Query* pac = DadosPacientes()->Paciente;
    const auto p = [pac](const char* nome) { return impressao::texto(pac, nome); };
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // Moves the shared insurer query. The registration caption, the price tables of the main
    // procedure and the insurer's name are all read from this row further down.
    conv->locate(QStringLiteral("CONVENIO"), {c("CONVENIO").toInt()});

    w_Endereco = p("ENDERECO") + QStringLiteral(", ") + p("NUMERO") + QStringLiteral(", ") + p("BAIRRO") + QStringLiteral(" - ") + p("CIDADE") +
                 QStringLiteral("/") + p("UF");
    if (!p("COMPLEMENTO").isEmpty()) w_Endereco += QStringLiteral(" Complemento:") + p("COMPLEMENTO");
    const QDate nasc = boletimInternaData(pac, "NASC");
    const QDate admissao = boletimInternaData(cps, "A_DATAFAT");
    // Age at admission and not today, so the form shows the same age whenever it is printed.
    // Without either date it stays blank.
    w_Idade = nasc.isValid() && admissao.isValid() ? QString::number(core::CalculaIdade(nasc, admissao)) : QString();
    w_TipoInt = boletiminterna::TipoInternamento(c("TIPOATEND1"));
    // Only the caption depends on the insurer; the value printed beside it is the attendance's
    // MATRICULA in both cases.
    w_RotuloMatricula = impressao::texto(conv, "FROMCONVENIO").toInt() == 10 ? QStringLiteral("CNS:") : QStringLiteral("Matricula:");
    // With `dataatual` set, the date and hour already in the fields are printed. Otherwise the
    // admission's own replace them.
    if (!dataatual) {
        data = impressao::data(cps, "A_DATAFAT");
        hora = boletimInternaHora(cps, "A_HORA");
    }

    // The CID's description, the main procedure and the signing physician.
    const QString cid = c("A_CID");
    // Cleared before the search because the field outlives the call: an attendance without a CID
    // would otherwise print the description of the previous one. The procedure and professional
    // names below follow the same rule.
    QRLCID.clear();
    if (!cid.isEmpty()) {
        db::Query q;
        if (boletimInternaLe(q, QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"), {{QStringLiteral("CID"), cid}}))
            QRLCID = impressao::texto(&q, "DESCR");
    }
    w_NomePrincipal.clear();
    if (!w_CodPrincipal.isEmpty()) {
        db::Query q;
        // The code alone does not decide the service: it is looked up only in the insurer's two
        // tables, TABHON and TABTAXA. This needs the insurer already located.
        if (boletimInternaLe(q, QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE A_CODAMB = :CODIGO AND (TABELA = :TABHON OR TABELA = :TABTAXA)"),
                             {{QStringLiteral("CODIGO"), w_CodPrincipal},
                              {QStringLiteral("TABHON"), impressao::texto(conv, "TABHON").toInt()},
                              {QStringLiteral("TABTAXA"), impressao::texto(conv, "TABTAXA").toInt()}}))
            w_NomePrincipal = impressao::texto(&q, "A_NOME");
    }
    // The responsible professional by name (the attendance keeps only the code).
    w_ProfResp.clear();
    {
        db::Query q;
        if (boletimInternaLe(q, QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :MEDICO"), {{QStringLiteral("MEDICO"), c("MEDRESP").toInt()}}))
            w_ProfResp = impressao::texto(&q, "A_NOME");
    }
    {
        // With a requesting physician's CRM the data comes from MEDICOSOLICITANTE, otherwise from
        // the attendance's MEDRESP. The aliases give both statements the same column names for the
        // name, the CRM and its state.
        const QString sol = c("SOLCREMEB");
        db::Query q;
        const bool achou =
            sol.isEmpty() ? boletimInternaLe(q, QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"),
                                             {{QStringLiteral("MEDICO"), c("MEDRESP").toInt()}})
                          : boletimInternaLe(q,
                                             QStringLiteral("SELECT NOME A_NOME, CRM AS A_CREMEB, UF AS UFCREMEB FROM MEDICOSOLICITANTE WHERE CRM = :CRM"),
                                             {{QStringLiteral("CRM"), sol}});
        // A name set by the caller wins over the one found, and with neither the line stays blank.
        w_Medico = !nomemedico.trimmed().isEmpty() ? nomemedico.trimmed() : (achou ? impressao::texto(&q, "A_NOME") : QString());
        // The CRM has its own order of choice, separate from the name: the caller's number, then
        // the requester's, then the one found in MEDICOS. A requester with CRM 12345 and state BA
        // prints "CRM: 12345/BA" even when that number was not found in the table.
        if (!crmmedico.trimmed().isEmpty())
            w_Cremeb = QStringLiteral("CRM: ") + crmmedico.trimmed() + QStringLiteral(" / ") + ufcrmmedico.trimmed();
        else if (!sol.isEmpty())
            w_Cremeb = QStringLiteral("CRM: ") + sol + QStringLiteral("/") + c("UFCREMEBSOL");
        else if (achou)
            w_Cremeb = QStringLiteral("CRM: ") + impressao::texto(&q, "A_CREMEB") + QStringLiteral(" / ") + impressao::texto(&q, "UFCREMEB");
        else
            w_Cremeb.clear();
        // Comes last so that it replaces all the choices above, including a name or CRM set by the
        // caller, and leaves a line to be signed by hand.
        if (LeParametro(QStringLiteral("removemedicoBoletimInt")).trimmed() == QLatin1String("S")) {
            w_Medico = QStringLiteral("Assinatura do Médico");
            w_Cremeb = QStringLiteral("CRM:");
        }
    }

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    // Any adjustment of the paper has to come before the body width is taken, because every
    // position and width below is derived from it.
    if (PapelConfigurado) AjustaPapel(r);
    // On A4 with side margins of 10 this is 190. Widths written as L minus a number run to the
    // right edge or just short of it.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font secao(QStringLiteral("Arial"), 9, true);

    // Page header: the company, the title, the admission moment and the record drawers.
    Band& cab = r.addBand(BandType::PageHeader, 36);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    cab.addLabel(0, 23, L, 6, w_Titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    const auto campoCab = [&cab, negrito, normal](double x, double w, double wv, const QString& rotulo, const QString& valor) {
        cab.addLabel(x, 30, w, 4, rotulo, negrito);
        cab.addLabel(x + w, 30, wv, 4, valor, normal);
    };
    campoCab(0, 10, 20, QStringLiteral("Data:"), data);
    campoCab(32, 10, 12, QStringLiteral("Hora:"), hora);
    campoCab(56, 22, 20, QStringLiteral("Atendimento:"), c("CODIGOCPS"));
    const QString gaveta = boletiminterna::Gaveta(p("GAVETA"));
    const QString gaveta1 = boletiminterna::Gaveta(p("GAVETA1"));
    campoCab(100, 20, 20, QStringLiteral("Pront. Amb:"), gaveta);
    // The value starts at 142 + 22 = 164 and takes what is left of the line, 26 on A4.
    campoCab(142, 22, L - 164, QStringLiteral("Pront. Inter:"), gaveta1);
    cab.addShape(0, 35, L, 0.3, ShapeType::HorizontalLine);

    // "Corpo": patient, documents, insurer, parents.
    Band& corpo = r.addBand(BandType::Title, 78);
    // The frame starts 4 below the title and ends at y + altura + 2, which is where the next box
    // begins: 0 and 29 end at 31, 31 and 19 at 52, 52 and 10 at 64, and 64 and 12 at 78, the
    // band's height. Making one box taller means moving all those after it.
    const auto caixa = [&corpo, L, secao](double y, double altura, const QString& nome) {
        corpo.addShape(0, y + 4, L, altura - 2, ShapeType::Rectangle);
        corpo.addLabel(3, y, 50, 4, nome, secao);
    };
    const auto campo = [&corpo, negrito, normal](double x, double y, double wRotulo, double wValor, const QString& rotulo, const QString& valor) {
        corpo.addLabel(x, y, wRotulo, 4, rotulo, negrito);
        corpo.addLabel(x + wRotulo, y, wValor, 4, valor, normal);
    };
    caixa(0, 29, QStringLiteral("Paciente "));
    // The name kept in the attendance comes first; the patient's record is used only when that one
    // is empty.
    corpo.addLabel(2, 5, 118, 4, c("A_NOME").isEmpty() ? p("A_NOME") : c("A_NOME"), negrito);
    campo(122, 5, 16, L - 140, QStringLiteral("Registro:"), c("CODIGOPAC"));
    campo(2, 10, 22, 90, QStringLiteral("Responsável:"), p("SEGURADO"));
    if (!p("PRONTUARIO").isEmpty()) corpo.addLabel(122, 10, L - 124, 4, QStringLiteral("Prontuário Antigo:") + p("PRONTUARIO"), negrito);
    campo(2, 15, 15, 55, QStringLiteral("Natural:"), p("NATURALIDADE"));
    campo(74, 15, 10, 22, QStringLiteral("Nasc:"), impressao::data(pac, "NASC"));
    campo(108, 15, 10, 14, QStringLiteral("Sexo:"), p("SEXO"));
    campo(134, 15, 11, L - 147, QStringLiteral("Idade:"), w_Idade);
    campo(2, 20, 16, 50, QStringLiteral("Telefone:"), p("TELEFONE"));
    campo(74, 20, 10, L - 86, QStringLiteral("CEP:"), p("CEP"));
    campo(2, 25, 16, L - 20, QStringLiteral("Endereço:"), w_Endereco);

    caixa(31, 19, QStringLiteral("Documento "));
    campo(2, 36, 18, 50, w_RotuloMatricula, c("MATRICULA"));
    campo(74, 36, 28, 40, QStringLiteral("Doc. Identidade:"), p("IDENTIDADE"));
    campo(146, 36, 14, L - 162, QStringLiteral("Guia:"), c("A_GUIA"));
    campo(2, 41, 30, 38, QStringLiteral("Data de Expedição:"), impressao::data(cps, "A_VALIDADE"));
    campo(74, 41, 16, 52, QStringLiteral("Trabalho:"), p("TRABALHO"));
    campo(146, 41, 22, L - 170, QStringLiteral("Autorização:"), c("AUTORIZA"));
    campo(2, 46, 20, 40, QStringLiteral("Ult. Pagto:"), impressao::data(cps, "A_ULTPAGTO"));

    caixa(52, 10, QStringLiteral("Convênio "));
    corpo.addLabel(2, 57, L - 4, 4, impressao::texto(conv, "A_NOME"), normal);

    caixa(64, 12, QStringLiteral("Outras Informações "));
    corpo.addLabel(2, 69, 15, 4, QStringLiteral("Filiação:"), negrito);
    corpo.addLabel(17, 69, 75, 4, p("MAE"), normal);
    corpo.addLabel(93, 69, 4, 4, QStringLiteral("e"), negrito);
    corpo.addLabel(98, 69, L - 100, 4, p("PAI"), normal);

    // "Dados do Internamento", the person responsible and the authorisation.
    Band& inter = corpo.addChild(Autorizacao ? 94 : 52);
    double y = 0;
    inter.addShape(0, y + 4, L, 26, ShapeType::Rectangle);
    inter.addLabel(3, y, 60, 4, QStringLiteral("Dados do Internamento"), secao);
    const auto campoI = [&inter, negrito, normal](double x, double yy, double wRotulo, double wValor, const QString& rotulo, const QString& valor) {
        inter.addLabel(x, yy, wRotulo, 4, rotulo, negrito);
        inter.addLabel(x + wRotulo, yy, wValor, 4, valor, normal);
    };
    campoI(2, 6, 8, 60, QStringLiteral("Ala:"), w_Ala);
    campoI(74, 6, 11, 50, QStringLiteral("Leito:"), w_Leito);
    campoI(2, 11, 20, 100, QStringLiteral("Prof. Resp.:"), w_ProfResp);
    campoI(130, 11, 26, L - 156, QStringLiteral("Diarias Autoriz.:"), c("DIARIA"));
    inter.addLabel(2, 16, 8, 4, QStringLiteral("CID:"), negrito);
    inter.addLabel(10, 16, 16, 4, cid, normal);
    inter.addLabel(27, 16, L - 29, 4, QRLCID, normal);
    inter.addLabel(2, 21, 40, 4, QStringLiteral("Cod.do Proced. Principal"), negrito);
    inter.addLabel(42, 21, 16, 4, c("GRUPOSUS"), normal);
    inter.addLabel(59, 21, 22, 4, w_CodPrincipal, normal);
    // A long procedure name takes up to three lines of its box (to the
    // section's frame), at a smaller size; the internment type is left of it.
    inter.addLabel(82, 21, L - 84, 7.6, w_NomePrincipal, normal).setWordWrap();
    // The last line of the frame: it ends at 26 + 4 = 30, exactly where the rectangle does.
    if (!w_TipoInt.isEmpty()) campoI(2, 26, 36, 40, QStringLiteral("Tipo de Internamento:"), w_TipoInt);
    y = 32;
    inter.addShape(0, y + 4, L, 16, ShapeType::Rectangle);
    inter.addLabel(3, y, 60, 4, QStringLiteral("Responsável pelo Paciente"), secao);
    campoI(2, y + 6, 11, 100, QStringLiteral("Nome:"), c("RESPONSAVEL"));
    // This address is read from the attendance, unlike the patient's own, which came from the
    // patient's record.
    campoI(2, y + 11, 16, L - 20, QStringLiteral("Endereço:"),
           c("ENDERECO") + QStringLiteral(", ") + c("BAIRRO") + QStringLiteral(" - ") + c("CIDADE") + QStringLiteral("/") + c("UF"));
    campoI(2, y + 16, 18, 50, QStringLiteral("Identidade:"), c("IDENTIDADE"));
    campoI(74, y + 16, 9, 40, QStringLiteral("CPF:"), c("A_CPF"));
    campoI(130, y + 16, 8, L - 140, QStringLiteral("Tel:"), c("TELEFONE"));
    // Replaces the height given when the band was created by the one really used: 32 + 22 = 54,
    // two units below the frame's end at 52.
    inter.height = y + 22;
    // Both conditions are needed: the parameter removes the text for the whole installation even
    // when this form asks for it.
    if (Autorizacao && LeParametro(QStringLiteral("NaoMostraTextoBI")).trimmed() != QLatin1String("S")) {
        const double ya = y + 24;
        inter.addLabel(0, ya, L, 5, QStringLiteral("Autorização para Internação e Tratamento"), secao).setAlign(Align::Center);
        static const char* const linhas[] = {
            "Pelo presente autorizo a internação do paciente acima qualificado, que em",
            "condição de fazê-lo, dá o seu acordo, para a realização de  procedimentos",
            "diagnósticos e terapêuticos (clínicos e cirúrgicos e/ou obstétrico),  que",
            "se fizeram necessários, tudo de conformidade com o regulamento do  Hospi-",
            "tal que declaro conhecer e obedecer ao qual passo a aderir sem restrições",
            "",
            "Declaro sob as penas da  lei,  serem  verdadeiras  as  informações  supra",
            "prestadas neste  documento."};
        double yl = ya + 6;
        for (const char* l : linhas) {
            // The double blanks in the text justify it by hand, which works only in a fixed-width
            // font. The literals contain accents and are decoded as UTF-8.
            inter.addLabel(20, yl, L - 40, 4, QString::fromUtf8(l), Font(QStringLiteral("Courier New"), 9));
            yl += 4.2;
        }
        // The height follows the number of lines. The eight lines start at 62 and advance 4.2
        // each, to 95.6, which gives a band of 97.6; adding a line needs no other change.
        inter.height = yl + 2;
    }

    // Summary: the physician, the patient or companion and the attendant sign.
    if (Resumo) {
        Band& resumo = r.addBand(BandType::Summary, 30);
        // Three signature lines with gaps of 10 between them. On A4 each is about 56.7 long, and
        // they start at 0, 66.7 and 133.3.
        const double w3 = (L - 20) / 3;
        for (int i = 0; i < 3; ++i) resumo.addShape(i * (w3 + 10), 18, w3, 0.3, ShapeType::HorizontalLine);
        resumo.addLabel(0, 19, w3, 4, w_Medico, normal).setAlign(Align::Center);
        resumo.addLabel(0, 23, w3, 4, w_Cremeb, normal).setAlign(Align::Center);
        resumo.addLabel(w3 + 10, 19, w3, 4, QStringLiteral("( )Paciente ou ( )Acompanhante Assinar"), normal).setAlign(Align::Center);
        resumo.addLabel(2 * (w3 + 10), 19, w3, 4, QStringLiteral("Atendente - Assinatura"), normal).setAlign(Align::Center);
        if (DayHospital) resumo.addLabel(0, 2, 40, 5, QStringLiteral("Day Hospital"), secao);
    } else if (DayHospital) {
        // Without the signatures the mark still has to print, so it gets a low summary band of its
        // own.
        Band& resumo = r.addBand(BandType::Summary, 8);
        resumo.addLabel(0, 2, 40, 5, QStringLiteral("Day Hospital"), secao);
    }
    // The footer is added after the other bands and before the layout, which turns the finished
    // report into pages. `Rodape` is passed on to it as the caller's choice.
    internacao::rodape(r, QStringLiteral("Ficha_BoletimInterna"), Rodape);
    return r.layout();
}
