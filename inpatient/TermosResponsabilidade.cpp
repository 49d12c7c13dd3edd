/*
 * Builds four printable hospital terms as laid-out report documents from the attendance, patient,
 * insurer and company rows held in shared data sets. Nothing here chooses the attendance: the
 * caller makes it current, and termosPosiciona then moves the patient and insurer to match before
 * a term reads them. A Documento method settles its wording in members such as Texto and Titulo,
 * stacks bands on a local Report, and calls layout last. The two admission terms also print w_Ala
 * and w_Leito, which they read but do not set, so these need their values before Documento runs.
 */
#include "inpatient/TermosResponsabilidade.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

// These three readers return a field's text from whatever row is current in the shared data set,
// so their result depends on positioning done earlier. Callers treat an empty result as "no value"
// and use it to choose fallbacks.
QString termosC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString termosP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString termosE(const char* nome) { return impressao::texto(DadosEmpresa()->Empresas, nome); }

// The attendance's patient and insurer, as every term starts.
void termosPosiciona()
{
    // The patient follows the attendance's CODIGOPAC. termosP read before this call could give the
    // data of another patient who was current until then, so a term calls termosPosiciona before
    // its first termosP.
    Dados()->FixaPaciente(termosC("CODIGOPAC"));
    db::Query* conv = DadosConvenios()->Convenio;
    // The insurer data set is shared and may already be open from earlier use. It is opened only
    // when inactive, because locate needs an open data set.
    if (!conv->active()) conv->open();
    // The key is compared as a number, so the text is converted first; a blank CONVENIO becomes 0.
    // The insurer name and type printed later come from the row this leaves current.
    conv->locate(QStringLiteral("CONVENIO"), {termosC("CONVENIO").toInt()});
}

// Gives a null QDate for a blank field, so callers can test isValid before working out an age
// instead of calculating from a meaningless date.
QDate termosData(db::Query* q, const char* nome)
{
    // The test is on the field's text, before any conversion, so a blank value never reaches
    // asDateTime.
    if (impressao::texto(q, nome).isEmpty()) return {};
    return q->findField(QLatin1String(nome))->asDateTime().date();
}

// Gives hours and minutes as text, and an empty string for a blank field, so the label simply
// prints with nothing after it.
QString termosHora(db::Query* q, const char* nome)
{
    if (impressao::texto(q, nome).isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    const QVariant v = f->value();
    // The field may hold a pure time or a full date and time. A QTime is used directly and
    // anything else goes through asDateTime; both 14:05:30 and 01/02/2020 14:05:30 come out as
    // "14:05".
    return (v.typeId() == QMetaType::QTime ? v.toTime() : f->asDateTime().time()).toString(QStringLiteral("hh:mm"));
}

// The page header: the company, the title and the attendance code.
Band& termosCabecalho(Report& r, const QString& titulo, double altura)
{
    // Positions on the right are taken from the body width, so the header adapts to the margins.
    // Call this after setPage, or L would describe another page setup.
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, altura);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    // Title and attendance code share the row at 23. The title ends at L - 30 and the code starts
    // at L - 28, so a gap of 2 keeps them apart. The row ends at 30, which is why callers ask for
    // a height of at least 32.
    cab.addLabel(0, 23, L - 30, 7, titulo, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    cab.addLabel(L - 28, 23, 28, 7, termosC("CODIGOCPS"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Right);
    // The band is returned so a caller can add to it: the admission terms ask for a height of 36
    // and put the date and time at 31, just below the title row.
    return cab;
}

// A stored text of that title (MEMORANDO), as plain text; empty when none.
QString termosMemorando(const QString& titulo)
{
    // The query is local and goes away with the function. The title is matched exactly, so the
    // wording in DESCRICAO must equal the one passed in, and rows with a null TEXTO are left out.
    // If several rows match, the first one returned is used.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT TEXTO FROM MEMORANDO WHERE (TEXTO IS NOT NULL) AND DESCRICAO = :TITULO"));
    q.setParam(QStringLiteral("TITULO"), titulo);
    q.open();
    // The stored text may carry formatting, so it is reduced to plain text before it goes into a
    // memo. An empty result tells the caller to use its built-in wording.
    return q.isEmpty() ? QString() : text::plainTextOf(impressao::texto(&q, "TEXTO"));
}

}  // namespace

namespace termos {

// Accepts two sets of codes, digits and letters, and keeps their different wording: "3" gives
// PARDA while "P" gives PARDO. Spaces around the code are ignored, so " 1 " still gives BRANCA. A
// blank or unlisted code gives an empty string and the field prints without a value.
QString RacaCor(const QString& cor)
{
    const QString c = cor.trimmed();
    if (c == QLatin1String("1")) return QStringLiteral("BRANCA");
    if (c == QLatin1String("2") || c == QLatin1String("N")) return QStringLiteral("PRETA");
    if (c == QLatin1String("3")) return QStringLiteral("PARDA");
    if (c == QLatin1String("4")) return QStringLiteral("AMARELA");
    if (c == QLatin1String("5")) return QStringLiteral("INDIGENA");
    if (c == QLatin1String("P")) return QStringLiteral("PARDO");
    if (c == QLatin1String("B")) return QStringLiteral("BRANCO");
    return {};
}

// Only code "2", ignoring spaces around it, selects the emergency title; a blank or different code
// gives the admission title. Both admission terms use the result as the report title and in the
// page header.
QString TituloTermo(const QString& codigoPla)
{
    return codigoPla.trimmed() == QLatin1String("2") ? QStringLiteral("TERMO DE RESPONSABILIDADE DA EMERGÊNCIA")
                                                     : QStringLiteral("TERMO DE RESPONSABILIDADE DE INTERNAMENTO");
}

}  // namespace termos

// ---------------------------------------------------------------- payer's term

TTermo_Resp::TTermo_Resp(QObject* parent) : QObject(parent) {}
TTermo_Resp::~TTermo_Resp() = default;

// Positions the data, picks the name and the wording, then stacks a header, the responsible
// person's data, the stretching text and the signature. NomePaciente and Texto stay in the object
// after the call and are worked out again on the next one.
report::Document TTermo_Resp::Documento()
{
    termosPosiciona();
    const QString titulo = QStringLiteral("Termo de Responsabilidade");
    // The patient's nickname takes precedence over the name kept in the attendance. With APELIDO
    // "Ana" and A_NOME "Maria Souza", the term prints "Ana"; with APELIDO blank it prints "Maria
    // Souza".
    NomePaciente = termosP("APELIDO").isEmpty() ? termosC("A_NOME") : termosP("APELIDO");
    // The printed title is also the key of the stored text. Changing the title above would make
    // the lookup search for another DESCRICAO, and a text saved under the present one would no
    // longer be found.
    Texto = termosMemorando(titulo);
    if (Texto.isEmpty())
        Texto = QStringLiteral(
            "Pelo presente termo, assumo plena e geral responsabilidade, na condição de pagador solidário e/ou principal, das despesas "
            "gerais de tratamento médico e hospitalar, inclusive serviços e medicamentos prestados ou fornecidos por terceiros, necessários "
            "ao tratamento do(a) paciente acima mencionado (a) e ou recém-nascido no caso de parturiente.\n\n"
            "Assumo, também inteira responsabilidade pelo atendimento em categoria \"PARTICULAR\", caso não providencie autorização da "
            "instituição conveniada com a Instituição, no prazo de 24 horas úteis.\n\n"
            "Alguns contratos firmados entre usuários e os planos de saúde não tem cobertura completa para procedimentos médicos, materiais "
            "(próteses, orteses, materiais especiais, sabonetes, fraldas descartáveis, chupeta, bolsa térmica e meia elástica), "
            "medicamentos e fisioterapia.\n\n"
            "Desta forma, havendo necessidade de alguns desses procedimentos ou do uso desses materiais sem cobertura, recomendamos que "
            "Vsa., entre em contato com a CENTRAL DE INFORMACOES do seu Convênio / Seguro de Saúde para obter maiores esclarecimentos.\n\n"
            "Ciente das despesas que precisem de autorização e das não cobertas pelo convenio acima mencionado efetuarei o depósito ou "
            "pagamento relativo as mesmas, quando solicitado pela instituição. Declaro mais, que:\n\n"
            "A) As despesas não pagas na oportunidade da ALTA HOSPITALAR ou da apresentação da conta, serão automaticamente acrescidas de "
            "juros de mora; e,\n"
            "B) Fica eleito o foro de vara qualquer demanda judicial, em razão da responsabilidade ora assumida.\n"
            "C) Declaro estar ciente e ter recebido da recepção as rotinas do Hospital.");

    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {12, 10, 12, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 10);
    const Font negrito(QStringLiteral("Arial"), 10, true);
    termosCabecalho(r, titulo, 32);
    // Rows are laid out as bold label and normal value side by side: the value starts where the
    // label's width ends, as with "Nome", 12 wide at 0, and its value at 12. Widening a label
    // means moving its value by the same amount.
    Band& t = r.addBand(BandType::Title, 40);
    t.addLabel(0, 2, 60, 5, QStringLiteral("RESPONSÁVEL"), Font(QStringLiteral("Arial"), 11, true));
    t.addLabel(0, 9, 12, 5, QStringLiteral("Nome"), negrito);
    t.addLabel(12, 9, L - 12, 5, termosC("RESPONSAVEL"), normal);
    t.addLabel(0, 15, 20, 5, QStringLiteral("Identidade"), negrito);
    t.addLabel(20, 15, 50, 5, termosC("IDENTIDADE"), normal);
    t.addLabel(72, 15, 14, 5, QStringLiteral("C.P.F."), negrito);
    t.addLabel(86, 15, 50, 5, termosC("A_CPF"), normal);
    t.addLabel(138, 15, 18, 5, QStringLiteral("CÓDIGO:"), negrito);
    t.addLabel(156, 15, L - 156, 5, termosC("CODIGOCPS"), normal);
    t.addLabel(0, 22, 66, 5, QStringLiteral("RESPONSÁVEL PELO(A) SENHOR(A):"), negrito);
    t.addLabel(66, 22, L - 66, 5, NomePaciente, normal);
    // The text sits in a child of the data band, so it follows that band directly. Its length
    // varies with the stored text, so the band may grow beyond its height of 20 instead of cutting
    // the memo.
    Band& texto = t.addChild(20);
    texto.autoStretch = true;
    texto.addMemo(0, 2, L, 16, Texto).font = normal;
    Band& s = r.addBand(BandType::Summary, 36);
    // The signature never stands on a page of its own, away from what it signs.
    s.keepWithPrevious = true;
    // The date is the day of printing, not of admission, so a second print on a later day carries
    // a different date. The two admission terms print the attendance's A_DATA here instead.
    s.addLabel(0, 4, L, 5, termosE("CIDADE") + QStringLiteral(", ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral("."),
               normal);
    // Starting at a quarter of the width and running for half of it centres the signature line at
    // any margin: with L at 180 it goes from 45 to 135. The caption below uses the same start and
    // width.
    s.addShape(L / 4, 26, L / 2, 0.3, ShapeType::HorizontalLine);
    s.addLabel(L / 4, 27, L / 2, 5, QStringLiteral("Assinatura do Paciente/Responsável Legal"), normal).setAlign(Align::Center);
    internacao::rodape(r, QStringLiteral("Termo_Resp"));
    // The layout is made from the bands as they stand now, so anything to be printed, the footer
    // included, has to be added before this call.
    return r.layout();
}

// ---------------------------------------------------------------- admission term

TFicha_BoletimInterna2::TFicha_BoletimInterna2(QObject* parent) : QObject(parent) {}
TFicha_BoletimInterna2::~TFicha_BoletimInterna2() = default;

// Chooses one of three wordings and adapts the layout to two independent switches: Wqt changes the
// patient frame, termoA the signature part. w_Leito and w_Ala must already hold the bed and ward,
// since they go into both the contract text and the attendance data.
report::Document TFicha_BoletimInterna2::Documento()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    termosPosiciona();
    db::Query* conv = DadosConvenios()->Convenio;
    // Only the value S, ignoring spaces around it, hides the diagnosis; a blank parameter leaves
    // it visible.
    const bool ocultaCid = LeParametro(QStringLiteral("ocultatermoresp")).trimmed() == QLatin1String("S");
    // Kept in a member and used twice: for the wording, where termoA takes precedence, and for the
    // patient frame, where it does not. With both switches on, the termoA text prints under the
    // taller frame.
    Wqt = LeParametro(QStringLiteral("TermodaEmpresa")).trimmed() == QLatin1String("WQT");
    const bool termoA = ChaveInstalacao(QStringLiteral("CustomerResponsibilityTermA"));
    // Decides only how the procedure code is printed further down: with the group in front of it
    // when true, alone when false.
    const bool sus = impressao::texto(conv, "FROMCONVENIO").toInt() == 10;
    const QString endereco = termosP("ENDERECO") + QStringLiteral(", ") + termosP("NUMERO") + QStringLiteral(", ") + termosP("BAIRRO") +
                             QStringLiteral(" - ") + termosP("CIDADE") + QStringLiteral("/") + termosP("UF");
    const QDate nasc = termosData(pac, "NASC");
    const QDate admissao = termosData(cps, "A_DATAFAT");
    // The age is taken at admission, not today, so a reprint years later still shows the same age.
    // If either date is blank the age stays empty.
    const QString idade = nasc.isValid() && admissao.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, admissao)) : QString();
    const QString aTipo = termosC("A_TIPO");
    // Only "2" and "3" have their own wording. Any other A_TIPO, blank included, prints as
    // Enfermaria.
    const QString guia = aTipo == QLatin1String("2")   ? QStringLiteral("Apartamento")
                         : aTipo == QLatin1String("3") ? QStringLiteral("U.T.I.")
                                                       : QStringLiteral("Enfermaria");
    Titulo = termos::TituloTermo(termosC("CODIGOPLA"));
    QString descrCid;
    // Without a diagnosis code the query is skipped. A code that is not found in the table leaves
    // descrCid empty, and the code then prints without a description.
    if (!termosC("A_CID").isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"));
        q.setParam(QStringLiteral("CID"), termosC("A_CID"));
        q.open();
        if (!q.isEmpty()) descrCid = impressao::texto(&q, "DESCR");
    }
    // The responsible professional by name (the attendance keeps only the code).
    QString medico;
    {
        // The block gives this query its own scope, so it ends as soon as the name is read. A
        // blank MEDRESP is searched as 0, and when no row is found the name stays empty.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        q.setParam(QStringLiteral("MEDICO"), termosC("MEDRESP").toInt());
        q.open();
        if (!q.isEmpty()) medico = impressao::texto(&q, "A_NOME");
    }
    // The choice hangs on the attendance's ENDERECO alone and covers the whole address. When that
    // street is blank, the patient's complete address is used even if the attendance has a BAIRRO
    // or CIDADE, so parts of two addresses are never mixed.
    EnderecoResponsavel = !termosC("ENDERECO").isEmpty() ? termosC("ENDERECO") + QStringLiteral(", ") + termosC("BAIRRO") + QStringLiteral(" - ") +
                                                               termosC("CIDADE") + QStringLiteral("/") + termosC("UF")
                                                         : endereco;

    // The term's text.
    const QString paciente = termosP("A_NOME");
    const QString razao = termosE("RAZAOSOCIAL");
    const QString data = impressao::data(cps, "A_DATAFAT");
    // This closing part is shared by the termoA wording and the standard one. It continues a
    // sentence right after the admission date, hence the leading space, and a change here reaches
    // both terms. The company's CIDADE becomes the agreed court and RAZAOSOCIAL the beneficiary.
    const QString cauda =
        QStringLiteral(" portador do R.G. n. ") + termosP("IDENTIDADE") + QStringLiteral(" e C.P.F.") + termosP("A_CPF") +
        QStringLiteral(", e/ou recem-nascido,(em caso de parturiente). Eu, ") + termosC("RESPONSAVEL") +
        QStringLiteral(" responsabilizo-me pelo internamento em categoria PARTICULAR, caso não providencie ou não revalide no prazo de 01 "
                       "(um)dia útil,  a AUTORIZACAO DE INTERNACAO, através do convenio: ") +
        impressao::texto(conv, "A_NOME") + QStringLiteral(" ou por qualquer motivo não cobertas, ocupando o leito ") + w_Leito +
        QStringLiteral(", tipo ") + w_Ala +
        QStringLiteral(" Ciente das despesas não cobertas pelo  convenio supramencionado, efetuarei o deposito ou pagamento a elas "
                       "relativo,quando elas me forem  apresentadas  pelo ") +
        razao + QStringLiteral(", a favor do qual assino o presente termo.\n\nDeclaro ainda que:\n\n") +
        QStringLiteral("I- Assumo responsabilidade,independentemente de novo termo,por todas as despesas a que der causa o Paciente acima, "
                       "ainda que resultantes das internações, ou em caso de moléstias diferentes,desde que sejam efetuadas durante o "
                       "presente internamento.\n"
                       "II-Responsabilizo-me por possíveis danos causados a pecas e aparelhos  do hospital, instalados no apartamento onde "
                       "estiver internado o paciente, cuja recuperação ou indenização deverão ser efetuados quando do pagamento da conta "
                       "das despesas aqui garantidas por Termo. \n"
                       "III - As despesas não pagas na ocasião da ALTA HOSPITALAR,ou  da  apresentação da conta pelo Hospital,será "
                       "acrescidas de juros de mora e correção  monetária, ocorrida no período, obedecidos os indicadores oficiais.\n"
                       "IV - Concordo em que seja atribuída competência exclusiva ao foro da cidade de ") +
        termosE("CIDADE") +
        QStringLiteral(", para decidir qualquer demanda que tenha como objeto o presente Termo e seu conteúdo, ainda que o pagamento seja "
                       "efetuado com cheque emitido para compensação em outra praça.\n"
                       "V - O Hospital não se responsabiliza por exames externos trazidos pelo paciente. No caso de alta o paciente "
                       "deverá levar seus exames, caso os mesmos fiquem no Hospital, o responsável legal e/ou paciente poderá resgatá-lo "
                       "em até 5 (cinco) dias úteis, sendo que, ultrapassando esse prazo o Hospital não se responsabiliza pela guarda do "
                       "mesmo.");
    // Used by the standard wording only. The termoA text carries its own version of this sentence,
    // starting "Eu declaro", so a change of terms must be made in both places. The trailing space
    // separates it from the patient's name.
    const QString declaro = QStringLiteral(
        "DECLARO, para todos os efeitos, que assumo plena e  total responsabilidade, na  condição de pagador solidário e ou principal dos "
        "depósitos prévios exigidos e despesas  de  internação e tratamento médicos hospitalares, inclusive serviços e medicamentos "
        "prestados por terceiros e necessários ao tratamento do(a) paciente ");
    // The order of the tests sets the precedence: termoA first, then Wqt, then the standard text.
    // An installation with both switches on gets the termoA wording.
    if (termoA) {
        Texto = QStringLiteral("Eu declaro, para todos os efeitos, que assumo plena e  total responsabilidade, na  condição de pagador solidário "
                               "e ou principal dos depósitos prévios exigidos e despesas  de  internação e tratamento médicos hospitalares, "
                               "inclusive serviços e medicamentos prestados por terceiros e necessários ao tratamento do(a) paciente ") +
                paciente + QStringLiteral(" internado(a) por ordem médica no ") + razao + QStringLiteral(", na data ") + data + cauda;
    } else if (Wqt) {
        // This wording stands alone: it uses neither cauda nor names, so the patient and the
        // responsible person are identified only by the frames above it. The 56 spaces push the
        // second heading towards the middle of the line.
        Texto = QStringLiteral(" \n \nDeclaro consentir em ser submetido(a)a quaisquer intervenções cirúrgica, amputações, exames, biópsias, "
                               "anestesias, transfusões,e demais terapêuticas que forem necessárias ou prudentes para o meu tratamento, "
                               "isentando essa instituição, os médicos e demaisprofissionais de quaisquer responsabilidades pelos resultados "
                               "advindos. \n \n \n") +
                QString(56, QLatin1Char(' ')) +
                QStringLiteral("RESPONSÁVEL PELO PACIENTE \n \nDeclaro ser responsável pelo paciente corretamente acima identificado, e que "
                               "estou ciente da autorização acima e do regulamentodessa instituição, bem como estou de acordo e ciente "
                               "que,caso exista agravamento do quadro clínico o paciente, a critério médico,poderá ser transferido para "
                               "outra unidade hospitalar.Sendo-me oportunamente avisado.");
    } else {
        // The responsible person's address is read here straight from the attendance.
        // EnderecoResponsavel, with its fallback to the patient's address, serves only the frame
        // further up the page.
        Texto = QStringLiteral("Eu, infra assinado ") + termosC("RESPONSAVEL") + QStringLiteral(",  titular e portador(a) do R.G. n. ") +
                termosC("IDENTIDADE") + QStringLiteral(" e CPF n. ") + termosC("A_CPF") + QStringLiteral(", residente e domiciliado(a) a ") +
                termosC("ENDERECO") + QStringLiteral(", bairro ") + termosC("BAIRRO") + QStringLiteral(" em ") + termosC("CIDADE") +
                QStringLiteral("/") + termosC("UF") + QStringLiteral(" fone: ") + termosC("TELEFONE") +
                QStringLiteral(", com endereço profissional a Firma                    , Fone:         ") + declaro + paciente +
                QStringLiteral(" internado(a) por ordem médica no ") + razao + QStringLiteral(", na data ") + data + cauda;
    }

    Report r;
    r.title = Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font secao(QStringLiteral("Arial"), 9, true);
    Band& cab = termosCabecalho(r, Titulo, 36);
    cab.addLabel(0, 31, 10, 4, QStringLiteral("Data:"), negrito);
    cab.addLabel(10, 31, 22, 4, data, normal);
    cab.addLabel(34, 31, 10, 4, QStringLiteral("Hora:"), negrito);
    cab.addLabel(44, 31, 14, 4, termosHora(cps, "A_HORA"), normal);

    // " Paciente ": the frame is higher where the nickname, race and reference point print.
    const double moldura = Wqt ? 43 : 35;
    // The band is 6 higher than its frame: the frame starts at 4, so a height of 35 ends at 39 in
    // a band of 41, and 43 ends at 47 in a band of 49. The next band therefore starts 2 below the
    // frame.
    Band& corpo = r.addBand(BandType::Title, moldura + 6);
    corpo.addShape(0, 4, L, moldura, ShapeType::Rectangle);
    corpo.addLabel(3, 0, 40, 4, QStringLiteral(" Paciente "), secao);
    // Prints a label and its value on one row, where wr is the label's width and wv the value's.
    // For "Nome:", x 2 and wr 11 put the value at 13, and wv 110 ends it at 123. The band is
    // captured by reference because the labels must land in the real band, not a copy.
    const auto campo = [&corpo, negrito, normal](double x, double y, double wr, double wv, const QString& rotulo, const QString& valor) {
        corpo.addLabel(x, y, wr, 4, rotulo, negrito);
        corpo.addLabel(x + wr, y, wv, 4, valor, normal);
    };
    campo(2, 6, 11, 110, QStringLiteral("Nome:"), termosC("A_NOME"));
    campo(2, 11, 17, 80, QStringLiteral("Segurado:"), termosP("SEGURADO"));
    campo(2, 16, 10, 90, QStringLiteral("Mãe:"), termosP("MAE"));
    campo(110, 16, 10, 22, QStringLiteral("Nasc:"), impressao::data(pac, "NASC"));
    // Widths that use L stop 2 short of the right edge, inside the frame: the value starts at 150
    // + 11 = 161 and is L - 163 wide, so it ends at L - 2. Moving such a field means changing the
    // subtracted number too.
    campo(150, 16, 11, L - 163, QStringLiteral("Idade:"), idade);
    campo(2, 21, 16, 50, QStringLiteral("Telefone:"), termosP("TELEFONE"));
    campo(80, 21, 10, 30, QStringLiteral("Cep:"), termosP("CEP"));
    campo(124, 21, 15, L - 141, QStringLiteral("Natural:"), termosP("NATURALIDADE"));
    campo(2, 26, 16, L - 20, QStringLiteral("Endereço:"), endereco);
    campo(2, 31, 28, 40, QStringLiteral("Doc. Identidade:"), termosP("IDENTIDADE"));
    campo(80, 31, 22, 40, QStringLiteral("Autorização:"), termosC("AUTORIZA"));
    campo(146, 31, 20, L - 168, QStringLiteral("Prontuário:"), termosC("CODIGOPAC"));
    // These two rows need the taller frame. The last one runs from 41 to 45, inside a frame ending
    // at 47 but beyond the normal one, which ends at 39.
    if (Wqt) {
        campo(2, 36, 24, L - 28, QStringLiteral("Ponto de Ref.:"), termosP("COMPLEMENTO"));
        campo(2, 41, 15, 80, QStringLiteral("Apelido:"), termosP("APELIDO"));
        campo(110, 41, 18, L - 130, QStringLiteral("Raça/Cor:"), termos::RacaCor(termosP("COR")));
    }

    // As a child of the patient band, this one starts below it whichever height that band has, so
    // the positions here need no adjustment for Wqt.
    Band& resp = corpo.addChild(60);
    const auto campoR = [&resp, negrito, normal](double x, double y, double wr, double wv, const QString& rotulo, const QString& valor) {
        resp.addLabel(x, y, wr, 4, rotulo, negrito);
        resp.addLabel(x + wr, y, wv, 4, valor, normal);
    };
    resp.addShape(0, 4, L, 17, ShapeType::Rectangle);
    resp.addLabel(3, 0, 60, 4, QStringLiteral(" Responsável pelo Paciente"), secao);
    campoR(2, 6, 11, 110, QStringLiteral("Nome:"), termosC("RESPONSAVEL"));
    campoR(2, 11, 16, L - 20, QStringLiteral("Endereço:"), EnderecoResponsavel);
    campoR(2, 16, 18, 40, QStringLiteral("Identidade:"), termosC("IDENTIDADE"));
    campoR(70, 16, 16, 40, QStringLiteral("Telefone:"), termosC("TELEFONE"));
    campoR(130, 16, 9, L - 141, QStringLiteral("CPF:"), termosC("A_CPF"));
    // This frame runs from 27 to 49 and holds four rows, the last at 44 to 48. A further row would
    // need a higher frame and would push the heading at 52 and the band's height of 60.
    resp.addShape(0, 27, L, 22, ShapeType::Rectangle);
    resp.addLabel(3, 23, 60, 4, QStringLiteral("Dados do Atendimento"), secao);
    campoR(2, 29, 17, 70, QStringLiteral("Convênio:"), impressao::texto(conv, "A_NOME"));
    campoR(100, 29, 18, L - 120, QStringLiteral("Matricula:"), termosC("MATRICULA"));
    campoR(2, 34, 8, 60, QStringLiteral("Ala:"), w_Ala);
    campoR(72, 34, 11, 50, QStringLiteral("Leito:"), w_Leito);
    campoR(135, 34, 9, L - 146, QStringLiteral("Guia:"), guia);
    campoR(2, 39, 34, 80, QStringLiteral("Médico Responsável:"), medico);
    campoR(120, 39, 18, L - 140, QStringLiteral("Atendente:"), impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"));
    // Hides code and description together. The procedure shares this row but stays visible; it
    // starts at 110, just after the description's end at 107, and does not move when the diagnosis
    // is hidden.
    if (!ocultaCid) {
        resp.addLabel(2, 44, 8, 4, QStringLiteral("CID:"), negrito);
        resp.addLabel(10, 44, 16, 4, termosC("A_CID"), normal);
        resp.addLabel(27, 44, 80, 4, descrCid, normal);
    }
    // The group and the code are joined with no separator: GRUPOSUS "12" and PRINCIPAL "345" print
    // as "12345".
    campoR(110, 44, 24, L - 136, QStringLiteral("Procedimento:"), sus ? termosC("GRUPOSUS") + termosC("PRINCIPAL") : termosC("PRINCIPAL"));
    resp.addLabel(0, 52, L, 5, QStringLiteral("Termo de Responsabilidade"), secao).setAlign(Align::Center);
    // The contract text varies a lot between the three wordings, so it has its own growing band
    // after the fixed frames; a fixed height could cut the longer ones.
    Band& texto = resp.addChild(14);
    texto.autoStretch = true;
    texto.addMemo(0, 1, L, 12, Texto).font = Font(QStringLiteral("Arial"), 9);

    // termoA prints no witnesses, so its band is shorter. The heights match the signature below:
    // its caption ends at 23 in the band of 26, or at 45 in the band of 48. keepWithPrevious ties
    // the signature to the text it signs.
    Band& s = r.addBand(BandType::Summary, termoA ? 26 : 48);
    s.keepWithPrevious = true;
    s.addLabel(0, 3, L, 5, termosE("CIDADE") + QStringLiteral(", ") + impressao::data(cps, "A_DATA"), normal);
    if (!termoA) {
        // Two witness columns with a gap of 10 between them. With L at 190, w2 is 90 and the
        // columns start at 0 and 100, the second ending exactly at the right edge.
        const double w2 = (L - 10) / 2;
        for (int i = 0; i < 2; ++i) {
            const double x = i * (w2 + 10);
            s.addShape(x, 16, w2, 0.3, ShapeType::HorizontalLine);
            s.addLabel(x, 17, w2, 4, QStringLiteral("Testemunha"), normal).setAlign(Align::Center);
            s.addLabel(x, 22, w2, 4, QStringLiteral("C.P.F___.___.____-___"), normal);
            s.addLabel(x, 27, w2, 4, QStringLiteral("Endereço:___________________________________________________"), normal);
        }
    }
    // The signature line moves up to 18 when there are no witnesses. With them it has to clear the
    // address row, which ends at 31, hence 40.
    const double yr = termoA ? 18 : 40;
    s.addShape(L / 4, yr, L / 2, 0.3, ShapeType::HorizontalLine);
    s.addLabel(L / 4, yr + 1, L / 2, 4, QStringLiteral("Responsável"), normal).setAlign(Align::Center);
    internacao::rodape(r, QStringLiteral("Ficha_BoletimInterna2"));
    return r.layout();
}

// ---------------------------------------------------------------- public health system's term

TFicha_BoletimInterna3::TFicha_BoletimInterna3(QObject* parent) : QObject(parent) {}
TFicha_BoletimInterna3::~TFicha_BoletimInterna3() = default;

// Shares the header, age, accommodation and title rules of the other admission term, but has one
// fixed wording and one layout, with no parameters to switch them. w_Ala and w_Leito must be
// filled beforehand here as well.
report::Document TFicha_BoletimInterna3::Documento()
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    termosPosiciona();
    db::Query* conv = DadosConvenios()->Convenio;
    const QDate nasc = termosData(pac, "NASC");
    const QDate admissao = termosData(cps, "A_DATAFAT");
    // Same rule as in the other admission term: age at admission, empty when a date is blank. The
    // two methods work it out separately, so a change to the rule has to be made in both.
    const QString idade = nasc.isValid() && admissao.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, admissao)) : QString();
    const QString aTipo = termosC("A_TIPO");
    const QString guia = aTipo == QLatin1String("2")   ? QStringLiteral("Apartamento")
                         : aTipo == QLatin1String("3") ? QStringLiteral("U.T.I.")
                                                       : QStringLiteral("Enfermaria");
    Titulo = termos::TituloTermo(termosC("CODIGOPLA"));
    const QString paciente = termosP("A_NOME");
    const QString segurado = termosP("SEGURADO");
    // Who signs: the patient, unless the policy holder is someone else.
    const QString quem = segurado != paciente ? QStringLiteral(" ( ) Paciente (X) Responsável") : QStringLiteral(" (X) Paciente ( ) Responsável");
    // The built-in text is always used; no stored text is looked up for this term. Apart from the
    // identification at the start, the only value inserted is the company's APELIDO in item a, so
    // the other clauses read the same for every patient.
    Texto = QStringLiteral("Eu, ") + segurado + quem + QStringLiteral(", CPF: ") + termosP("A_CPF") + QStringLiteral(", RG ") +
            termosP("IDENTIDADE") +
            QStringLiteral(", DECLARO PARA TODOS OS FINS E PENAS DA LEI QUE ESTOU CIENTE E CONCORDO COM OS SEGUINTES TERMOS DE "
                           "RESPONSABILIDADE POR INTERNAÇÃO:\n\n") +
            QStringLiteral("a) A ") + termosE("APELIDO") +
            QStringLiteral(" se responsabiliza pelos serviços prestados ao paciente, sendo estes limitados, "
                           "exclusivamente, à sua estrutura física, equipe de enfermagem, auxiliares, médicos plantonistas e demais funcionários do"
                           " Hospital. Deste modo, o paciente e/ou responsável autoriza o corpo clínico e a equipe multiprofissional a realizar todos "
                           "os procedimentos clínicos ou cirúrgicos indicados; realizar exames e métodos diagnósticos complementares; ministrar me"
                           "camentos e proceder todos os atos necessários indicados ao tratamento.\n") +
            QStringLiteral(
                "b) A proposta de Tratamento(s), Assistência Clínica, Medicamento (s) ou Procedimento (s) (exames e cirurgias) a(s) qual (is) o "
                "paciente será submetido, seus benefícios, riscos, complicações e alternativas serão explicadas durante os cuidados assistenciais "
                "pela equipe médica. Será dada ao paciente e/ou responsável oportunidade para perguntas e respostas, visando o consentimento livre "
                "e esclarecido;\n"
                "c) O Hospital fica expressamente autorizado a realizar exames, intervenções cirúrgicas e tratamentos hospitalares, com objetivo "
                "diagnóstico e/ou terapêutico, quando devidamente requisitado pelo médico responsável, podendo para tanto, utilizar-se dos meios e "
                "técnicas apropriadas ao caso. Declaro, assim, estar ciente da natureza, necessidade e finalidade dos procedimentos já referidos, "
                "bem como dos riscos e da possibilidade de eventuais complicações, não havendo garantia sobre resultados, mas certeza de que serão "
                "tomadas as providências para bom êxito do procedimento, visando sempre o bem-estar do paciente, conforme alínea “b”.\n"
                "d) Durante a internação, os acompanhantes e visitantes devem cumprir as normas estabelecidas no regulamento interno do hospital.\n"
                "e) Tomarei precauções necessárias para a guarda de pertences pessoais e quaisquer outros valores, estando plenamente ciente de "
                "que o Hospital não se responsabiliza por estes.\n"
                "f) O Hospital reconhece que a equipe médica desta instituição é o responsável pelo tratamento dado ao paciente.\n"
                "g) Desde logo, autorizo a transferência do paciente para outra Unidade Hospitalar, desde que haja concordância do médico "
                "assistente do paciente, o qual atestará as condições de transferência deste. Nesta hipótese, sendo a necessidade de "
                "transferência identificada, a solicitação de reserva da vaga na Unidade Hospitalar de destino será de responsabilidade do "
                "Hospital em que o assistido se encontra hospitalizado, através da Central Estadual de Regulação – CER. Sendo a transferência "
                "solicitada pelo responsável e/ou familiar, a reserva de vaga na Unidade Hospitalar de destino será de responsabilidade deste "
                "último.\n"
                "h) Caso o paciente apresente alguma doença que não faça parte do perfil deste hospital, ele poderá ser referenciado ou "
                "transferido para outro  hospital para que seja dado seguimento ao seu tratamento.\n"
                "i) As informações médicas sobre os pacientes serão dadas somente pelo médico assistente, e nos casos de pacientes internados em "
                "UTI’S, as informações serão transmitidas no horário de visitas, pelo médico do setor, sempre pessoalmente.\n"
                "j) É expressamente necessária a presença do responsável legal e/ou acompanhante do paciente no Hospital no momento de sua alta "
                "hospitalar. O mesmo deverá comparecer na Recepção do Internamento, tendo em mãos o relatório de alta e aviso de alta. "
                "Confirmada a alta hospitalar o paciente só deverá sair após liberação da unidade de origem e com acompanhante.");

    Report r;
    r.title = Titulo;
    // The margins differ from the other admission term, so L differs too. Positions counted from L
    // follow by themselves, while the fixed ones on the left stay the same.
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 6, 9});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font secao(QStringLiteral("Arial"), 9, true);
    Band& cab = termosCabecalho(r, Titulo, 36);
    cab.addLabel(0, 31, 10, 4, QStringLiteral("Data:"), negrito);
    cab.addLabel(10, 31, 22, 4, impressao::data(cps, "A_DATAFAT"), normal);
    cab.addLabel(34, 31, 10, 4, QStringLiteral("Hora:"), negrito);
    cab.addLabel(44, 31, 14, 4, termosHora(cps, "A_HORA"), normal);

    Band& corpo = r.addBand(BandType::Title, 26);
    corpo.addShape(0, 4, L, 20, ShapeType::Rectangle);
    corpo.addLabel(3, 0, 40, 4, QStringLiteral(" Paciente "), secao);
    // Here the band is a parameter instead of a capture, because the same helper fills both the
    // patient band and the attendance band below it.
    const auto campo = [negrito, normal](Band& b, double x, double y, double wr, double wv, const QString& rotulo, const QString& valor) {
        b.addLabel(x, y, wr, 4, rotulo, negrito);
        b.addLabel(x + wr, y, wv, 4, valor, normal);
    };
    // The name's value ends at 123, which leaves room for the record number from 130 on the same
    // row. Its value is L - 152 wide from 150, ending 2 short of the right edge.
    campo(corpo, 2, 6, 11, 110, QStringLiteral("Nome:"), paciente);
    campo(corpo, 130, 6, 20, L - 152, QStringLiteral("Prontuário:"), termosC("CODIGOPAC"));
    campo(corpo, 2, 11, 22, 88, QStringLiteral("Nome Social:"), termosP("APELIDO"));
    campo(corpo, 114, 11, 11, 14, QStringLiteral("Idade:"), idade);
    // The insured's name is as long as the patient's: a line of its own.
    campo(corpo, 2, 16, 17, L - 21, QStringLiteral("Segurado:"), segurado);

    // The frame is only 11 high, from 4 to 15, so its two rows are set 4.5 apart, at 6 and 10.5.
    // The second ends at 14.5, just inside the frame; a third row would not fit.
    Band& dados = corpo.addChild(28);
    dados.addShape(0, 4, L, 11, ShapeType::Rectangle);
    dados.addLabel(3, 0, 60, 4, QStringLiteral("Dados do Atendimento"), secao);
    campo(dados, 2, 6, 17, 70, QStringLiteral("Convênio:"), impressao::texto(conv, "A_NOME"));
    campo(dados, 100, 6, 18, L - 120, QStringLiteral("Matricula:"), termosC("MATRICULA"));
    campo(dados, 2, 10.5, 8, 60, QStringLiteral("Ala:"), w_Ala);
    campo(dados, 72, 10.5, 11, 50, QStringLiteral("Leito:"), w_Leito);
    campo(dados, 135, 10.5, 9, L - 146, QStringLiteral("Guia:"), guia);
    dados.addLabel(0, 20, L, 5, QStringLiteral("Termo de Responsabilidade"), secao).setAlign(Align::Center);
    Band& texto = dados.addChild(14);
    texto.autoStretch = true;
    texto.addMemo(0, 1, L, 12, Texto).font = Font(QStringLiteral("Arial"), 9);

    // The height is fixed at 48 because the witnesses always print here. The signature caption
    // ends at 45, so the band has little room left below it.
    Band& s = r.addBand(BandType::Summary, 48);
    s.keepWithPrevious = true;
    s.addLabel(0, 3, L, 5, termosE("CIDADE") + QStringLiteral(", ") + impressao::data(cps, "A_DATA"), normal);
    const double w2 = (L - 10) / 2;
    // The columns are placed as in the other admission term, but without an address row: they end
    // at 26, and the signature line still stands at 40.
    for (int i = 0; i < 2; ++i) {
        const double x = i * (w2 + 10);
        s.addShape(x, 16, w2, 0.3, ShapeType::HorizontalLine);
        s.addLabel(x, 17, w2, 4, QStringLiteral("Testemunha"), normal).setAlign(Align::Center);
        s.addLabel(x, 22, w2, 4, QStringLiteral("C.P.F___.___.____-___"), normal);
    }
    s.addShape(L / 4, 40, L / 2, 0.3, ShapeType::HorizontalLine);
    s.addLabel(L / 4, 41, L / 2, 4, QStringLiteral("Responsável"), normal).setAlign(Align::Center);
    internacao::rodape(r, QStringLiteral("Ficha_BoletimInterna3"));
    return r.layout();
}

// ---------------------------------------------------------------- differentiated accommodation

TTermo_AcomDiferenciada::TTermo_AcomDiferenciada(QObject* parent) : QObject(parent) {}
TTermo_AcomDiferenciada::~TTermo_AcomDiferenciada() = default;

// Prints the choice of differentiated accommodation as a chain of bands, with the extra
// declaration taken from a parameter. Unlike the other three terms it does not use the shared
// admission footer, only a page number of its own.
report::Document TTermo_AcomDiferenciada::Documento()
{
    termosPosiciona();
    const QString titulo = QStringLiteral("Termo de Acomodação Diferenciada");
    // The company can replace the declaration through this parameter. A value made only of spaces
    // counts as blank and brings in the built-in sentence; otherwise the text is printed as
    // stored, since the trimming serves only the test.
    Declaracao = LeParametro(QStringLiteral("DeclaraAcomodacao"));
    if (Declaracao.trimmed().isEmpty())
        Declaracao = QStringLiteral("Declaro também ser responsável por todas as despesas de complementação diárias e pagamentos de horários "
                                    "médicos, por optar pela acomodação diferenciada.");
    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 15, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 11);
    termosCabecalho(r, titulo, 32);
    Band& t = r.addBand(BandType::Title, 40);
    t.addLabel(0, 4, L, 6, QStringLiteral("Eu ") + termosC("RESPONSAVEL"), normal);
    t.addLabel(0, 11, L, 6, QStringLiteral("Residente no endeço ") + termosC("ENDERECO"), normal);
    t.addLabel(0, 18, L, 6, QStringLiteral("Bairro ") + termosC("BAIRRO") + QStringLiteral(" Cidade ") + termosC("CIDADE"), normal);
    t.addLabel(0, 25, L, 6, QStringLiteral("Portador do RG nº ") + termosC("IDENTIDADE") + QStringLiteral(" e CPF nº ") + termosC("A_CPF"), normal);
    // The bands are chained, each a child of the one before: data, choice, declaration, signature.
    // When the choice or the declaration grows, what follows moves down with it, so the signature
    // cannot overlap a long text.
    Band& d = t.addChild(14);
    d.autoStretch = true;
    d.addMemo(0, 2, L, 10,
              QStringLiteral("Declaro ter Escolhido a acomodação DIFERENCIADA, para o(a) Paciente ") + termosC("A_NOME") +
                  QStringLiteral(" internado sob o Registro nº ") + termosC("CODIGOCPS") + QStringLiteral(" , convênio ") +
                  impressao::texto(DadosConvenios()->Convenio, "A_NOME") + QStringLiteral(" matricula ") + termosC("MATRICULA") +
                  QStringLiteral("."))
        .font = normal;
    Band& dec = d.addChild(14);
    dec.autoStretch = true;
    dec.addMemo(0, 2, L, 10, Declaracao).font = normal;
    Band& fim = dec.addChild(40);
    // Keeps the signature with the declaration before it, so that it does not end up alone on a
    // new page.
    fim.keepWithPrevious = true;
    // Only the city is filled in. The spaces around "de" leave room for the day, month and year to
    // be written by hand, so this term carries no printed date.
    fim.addLabel(0, 6, L, 6, termosE("CIDADE") + QStringLiteral(",         de                               de              "), normal);
    fim.addShape(L / 4, 30, L / 2, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(L / 4, 31, L / 2, 6, QStringLiteral("Assinatura do Paciente/Responsável"), normal).setAlign(Align::Center);
    // The page number sits in a box 30 wide at the right edge, in small type; the band is only 6
    // high, enough for its single line from 1 to 5.
    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = Font(QStringLiteral("Arial"), 7);
    return r.layout();
}
