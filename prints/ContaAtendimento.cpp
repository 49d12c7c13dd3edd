/*
 * Lays out two printed statements of the current attendance from the shared CPS1, CPS2 and CPS3
 * datasets. Both read the insurer, doctor, registering user and patient through small one-row
 * queries, then share the title, patient block and footer. TFicha_CPSRX also lists the CPS3 lines
 * and adds up amounts in its own members while the rows print, so its summary must be read after
 * them. TFicha_CPS5 lists only the CPS2 lines, with room for signatures and no amounts. CPS1 must
 * stand on the attendance to print.
 */
#include "prints/ContaAtendimento.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <utility>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace conta {

// Walks the mask and takes one character of the code for each 9 or 0. With the mask
// 99\.99\.999\-9;0 the code "40304361" becomes "40.30.436-1". Nothing checks that the characters
// of the code are digits.
QString AplicaMascara(const QString& codigo, const QString& mascara)
{
    QString m = mascara;
    // What follows the semicolon is not part of the pattern; left in, its 0 would count as one
    // more digit place.
    const qsizetype pv = m.indexOf(QLatin1Char(';'));
    if (pv >= 0) m = m.left(pv);
    QString r;
    int i = 0;
    // The loop ends with the code, so a short one gets no trailing separators: "4030" gives
    // "40.30", and an empty code gives an empty text.
    for (qsizetype k = 0; k < m.size() && i < codigo.size(); ++k) {
        const QChar c = m.at(k);
        // A backslash makes the next mask character literal, which lets a mask print even a 9 or a
        // 0 as itself.
        if (c == QLatin1Char('\\') && k + 1 < m.size()) {
            r += m.at(++k);
        } else if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            r += codigo.at(i++);
        } else {
            r += c;
        }
    }
    // A code longer than the mask loses nothing: its remaining characters follow unmasked.
    return r + codigo.mid(i);
}

// The match is on the whole trimmed code, so "1" does not find "01", and a code outside the table,
// such as "06", gives an empty text.
QString TipoConselho(const QString& soltipo)
{
    static const char* const tipos[][2] = {{"01", "01-CRM/BA"},    {"02", "02-CRO/BA"}, {"03", "03-CREFITO/BA"},
                                           {"04", "04-CRP/BA"},    {"05", "05-CRF/BA"}, {"07", "07-CFF/BA"},
                                           {"08", "08-CFF/GO"},    {"10", "10-CFF/RJ"}, {"11", "11-CRB/BA"},
                                           {"12", "12-CFF/PE"},    {"13", "13-CRM/PE"}, {"16", "16-CRM/SE"},
                                           {"17", "17-CRO/SE"},    {"21", "21-CFF/DF"}, {"25", "25-CRM/AM"},
                                           {"35", "35-CRP/SE"},    {"36", "36-CRN/BA"}};
    const QString t = soltipo.trimmed();
    for (const auto& par : tipos)
        if (t == QLatin1String(par[0])) return QLatin1String(par[1]);
    return {};
}

}  // namespace conta

namespace {

using namespace report;

// Fixed to the Brazilian format whatever the machine's locale: 1234.5 prints as "1.234,50".
QString contaValor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Plain column text, without the print formatting that contaM applies; codes and flags are
// compared through it.
QString contaTx(db::Query* q, const char* campo) { return db::columnText(q, campo); }

// The checks run in this order so that a null, closed or empty dataset is never asked for a field.
// A missing column or a null value also gives an empty text.
QString contaData(db::Query* q, const char* campo, const char* formato)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asDateTime().toString(QLatin1String(formato)) : QString();
}

// Reads the first row of a query into a map, so callers can keep the values after the query is
// gone. The SQL must name its parameter :K. Keys are stored in upper case, and lookups must use
// that case. An empty map stands for both a blank key and a row not found.
QVariantMap contaLinha(const QString& sql, const QVariant& chave)
{
    QVariantMap r;
    // A blank key can match no record worth printing, so the database is not asked.
    if (chave.isNull() || chave.toString().trimmed().isEmpty()) return r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// An absent key reads as an empty value, so a field of a row that was not found prints blank and
// needs no check by the caller.
QString contaM(const QVariantMap& m, const char* c) { return core::TextoImpresso(QLatin1String(c), m.value(QLatin1String(c)).toString().trimmed()); }

// The null test also covers an absent key.
QString contaMData(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QLatin1String(c));
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A line the account charges (COBRAR "S" or empty): only these make the
// stored totals, so only these enter the amounts.
bool contaCobrada(db::Query* q)
{
    const QString c = contaTx(q, "COBRAR");
    return c.isEmpty() || c == QLatin1String("S");
}

// What both statements print around the lines: the company header with the
// attendance's dates, and the footer with the signature places.
struct ContaCabecalho {
    // Whole rows by column name; any of them is empty when its record was not found, and the texts
    // below are then blank.
    QVariantMap convenio, medico, atendente;
    QString nomeMedico, grupo, usuario;
};

// Reads everything from the current row of CPS1 before the report is built, so header, detail and
// footer share one set of values.
ContaCabecalho contaCabecalho(db::Query* cps1)
{
    ContaCabecalho c;
    c.convenio = contaLinha(QStringLiteral("SELECT * FROM CONVENIO WHERE CONVENIO = :K"), cps1->fieldByName(QStringLiteral("CONVENIO"))->value());
    // The LEFT JOIN keeps a doctor who belongs to no group; only the group name is then blank.
    c.medico = contaLinha(QStringLiteral("SELECT m.*, g.A_NOMEGRUPO FROM MEDICOS m LEFT JOIN GRUPOMED g ON (g.A_GRUPOM = m.A_GRUPOM) "
                                         "WHERE m.A_MEDICOS = :K"),
                          cps1->fieldByName(QStringLiteral("MEDRESP"))->value());
    c.nomeMedico = contaM(c.medico, "A_NOME");
    c.grupo = contaM(c.medico, "A_NOMEGRUPO");
    // The user who registered the attendance, read apart: the users dataset
    // stays on the logged-in user.
    c.atendente = contaLinha(QStringLiteral("SELECT APELIDO, A_NOME FROM USUARIOS WHERE CODIGO = :K"),
                             cps1->fieldByName(QStringLiteral("CODIGO"))->value());
    // The nickname is preferred, and the full name stands in when it is blank.
    c.usuario = contaM(c.atendente, "APELIDO").isEmpty() ? contaM(c.atendente, "A_NOME") : contaM(c.atendente, "APELIDO");
    return c;
}

// The 14 mm added to the company header hold the 6 mm title and, 7 mm down, the row of attendance
// dates, which ends at 11.
void contaTitulo(Report& r, db::Query* cps1, double largura)
{
    Band& b = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 14);
    // The company comes from the user's ini file, so both statements carry the same heading
    // whichever insurer the attendance has.
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    relsql::cabecalhoEmpresa(b, largura, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa), QStringLiteral("E-mail..:"));
    const double y = relsql::kAlturaCabecalhoEmpresa;
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(0, y, largura, 6, QStringLiteral("Conta de Atendimento"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    b.addLabel(0, y + 7, 40, 4, QStringLiteral("CPS: ") + contaTx(cps1, "CODIGOCPS"), f);
    b.addLabel(40, y + 7, 35, 4, QStringLiteral("Data: ") + contaData(cps1, "A_DATAFAT", "dd/MM/yyyy"), f);
    b.addLabel(75, y + 7, 30, 4, QStringLiteral("Hora: ") + contaData(cps1, "A_HORA", "hh:mm"), f);
    b.addLabel(105, y + 7, 45, 4, QStringLiteral("Data Saida: ") + contaData(cps1, "DATASAIDA", "dd/MM/yyyy"), f);
    b.addLabel(150, y + 7, largura - 150, 4, QStringLiteral("Hora de Saida: ") + contaData(cps1, "HORASAIDA", "hh:mm"), f);
}

// Six boxes with their captions, then a line with time, date, page and the name of the layout.
// `entrega` adds the delivery date, which only one of the two statements shows.
void contaRodape(Report& r, db::Query* cps1, const ContaCabecalho& c, double largura, const QString& layout, bool entrega)
{
    Band& b = r.addBand(BandType::PageFooter, 24);
    const Font f(QStringLiteral("Arial"), 7);
    const double w = largura / 6;
    const QString caixas[] = {QStringLiteral("Profissional Resp."), QStringLiteral("Ass. Triagem"), QStringLiteral("Atendente"),
                              QStringLiteral("Assinatura Faturamento"), QStringLiteral("CID-10"), QStringLiteral("Grupo Profissional")};
    // Paired with `caixas` by position, so the two lists must keep the same order and length. The
    // empty entries are the places signed by hand.
    const QString conteudo[] = {c.nomeMedico, QString(), c.usuario, QString(), contaTx(cps1, "A_CID"), c.grupo};
    for (int i = 0; i < 6; ++i) {
        // The box, and its text a little inside its lines.
        b.addLabel(i * w, 0, w - 1, 8, QString(), f).setFrame(Frame::box());
        // The frame is a label of its own, w - 1 wide and 8 high; the text is inset 0.8 mm at the
        // sides and 0.6 mm above and below so that wrapped words stay off the lines.
        b.addLabel(i * w + 0.8, 0.6, w - 2.6, 6.8, conteudo[i], f).setWordWrap().setVAlign(VAlign::Top);
        b.addLabel(i * w, 8, w - 1, 4, caixas[i], f).align = Align::Center;
    }
    b.addSystemData(0, 14, 40, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = f;
    b.addSystemData(40, 14, 40, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = f;
    b.addSystemData(80, 14, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = f;
    if (entrega) b.addLabel(110, 14, 45, 4, QStringLiteral("Entrega: ") + contaData(cps1, "DATAENTREGA", "dd/MM/yyyy"), f);
    b.addLabel(largura - 40, 14, 40, 4, layout, f).align = Align::Right;
}

// The patient's block of the detail band; returns the height used.
double contaPaciente(Band& b, db::Query* cps1, const QVariantMap& pac, const QString& endereco, const QString& idade, double largura)
{
    const Font t(QStringLiteral("Arial"), 8, true);
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(0, 0, largura, 4, QStringLiteral("Paciente"), t);
    b.addLabel(0, 4, 110, 4, QStringLiteral("Nome: ") + contaM(pac, "A_NOME"), f);
    b.addLabel(110, 4, largura - 110, 4, QStringLiteral("Segurado: ") + contaM(pac, "SEGURADO"), f);
    b.addLabel(0, 8, 110, 4, QStringLiteral("Endereço: ") + endereco, f);
    b.addLabel(110, 8, largura - 110, 4, QStringLiteral("Telefone: ") + contaM(pac, "TELEFONE"), f);
    b.addLabel(0, 12, 60, 4, QStringLiteral("Natural: ") + contaM(pac, "NATURALIDADE"), f);
    b.addLabel(60, 12, 40, 4, QStringLiteral("Nasc: ") + contaMData(pac, "NASC"), f);
    b.addLabel(100, 12, largura - 100, 4, QStringLiteral("Idade: ") + idade, f);
    b.addLabel(0, 17, largura, 4, QStringLiteral("Documento"), t);
    b.addLabel(0, 21, 60, 4, QStringLiteral("Doc. Identidade: ") + contaM(pac, "IDENTIDADE"), f);
    // This row stops at 120 mm; each statement fills the rest of it with a label of its own at x
    // 120, y 21, so that place must stay free.
    b.addLabel(60, 21, 60, 4, QStringLiteral("Matricula: ") + contaTx(cps1, "MATRICULA"), f);
    // The last row starts at 21 and is 4 high; one more millimetre separates it from what the
    // caller places next.
    return 26;
}

// A patient not found or without a birth date gives an invalid date, which callers must test
// before working out an age.
QDate contaNascimento(const QVariantMap& pac) { return pac.value(QStringLiteral("NASC")).toDate(); }

}  // namespace

// ---------------------------------------------------------------- TFicha_CPSRX

TFicha_CPSRX::TFicha_CPSRX(QObject* parent) : QObject(parent) {}
TFicha_CPSRX::~TFicha_CPSRX() = default;

// Runs once for each printed CPS2 row. The line number goes up before the charge test, so a line
// that is not charged is still numbered but adds nothing to the amounts.
void TFicha_CPSRX::somaProcedimento()
{
    db::Query* it = DadosConta()->CPS2;
    ++Linhas;
    if (!contaCobrada(it)) return;
    const double valor = it->fieldByName(QStringLiteral("VALOR"))->asFloat();
    // The service is looked up by the line's own key because the type that decides the sum is kept
    // in SERVICOS, not in the line.
    const QVariantMap servico =
        contaLinha(QStringLiteral("SELECT CODIGOSERV, A_TIPO, GRUPO FROM SERVICOS WHERE CODIGOSERV = :K"),
                   it->fieldByName(QStringLiteral("CODIGOSERV"))->value());
    const QString tipo = contaM(servico, "A_TIPO");
    // A line whose service row is gone is still part of the account's
    // total: it counts with the fees, as any type that is not a rate.
    if (tipo == QLatin1String("T") || tipo == QLatin1String("G") || tipo == QLatin1String("N"))
        Taxas += valor;
    else
        Honorarios += valor;
}

// The counterpart for CPS3 rows: it continues the same line counter and splits the charged totals
// by code. Two codes make up the materials, and any other code, even a blank one, counts as
// medicine.
void TFicha_CPSRX::somaMatMed()
{
    db::Query* it = DadosConta()->CPS3;
    ++Linhas;
    if (!contaCobrada(it)) return;
    const double total = it->fieldByName(QStringLiteral("TOTAL"))->asFloat();
    const QString codamb = contaTx(it, "A_CODAMB");
    if (codamb == QLatin1String("72140046") || codamb == QLatin1String("72000000"))
        Materiais += total;
    else
        Medicamentos += total;
}

// Only describes the bands and their callbacks at first; the rows are read and the sums made when
// layout() runs at the end. The callbacks hold `this` and the dataset pointers, so the object and
// the datasets must live until then.
report::Document TFicha_CPSRX::Prepara()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::Query* cps2 = DadosConta()->CPS2;
    db::Query* cps3 = DadosConta()->CPS3;
    // The callbacks add to these members, so a second call on the same object would otherwise
    // continue the old sums and numbering.
    Honorarios = Taxas = Materiais = Medicamentos = 0;
    Linhas = 0;
    const ContaCabecalho cab = contaCabecalho(cps1);
    const QVariantMap pac =
        contaLinha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :K"), cps1->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    const QString endereco = contaM(pac, "ENDERECO") + QStringLiteral(", ") + contaM(pac, "BAIRRO") + QStringLiteral(" - ") +
                             contaM(pac, "CIDADE") + QStringLiteral("/") + contaM(pac, "UF");
    const QDate nasc = contaNascimento(pac);
    // Without a valid birth date the age stays blank instead of being worked out from nothing.
    const QString idade = nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, QDate::currentDate())) : QString();
    const QString espMedico = contaM(contaLinha(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :K"),
                                                cps1->fieldByName(QStringLiteral("ESPECIALIDADE"))->value()),
                                     "NOME");
    const QString espSolicitante = contaM(contaLinha(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :K"),
                                                     cps1->fieldByName(QStringLiteral("SOLESP"))->value()),
                                          "NOME");
    const int tipoAtend = cps1->fieldByName(QStringLiteral("CODIGOPLA"))->asInteger();
    const int origem = cps1->fieldByName(QStringLiteral("ORIGEM"))->asInteger();
    const QString codEmerg = contaM(cab.convenio, "CODEMERG");
    // Both a blank TABCBHPM and "0" count as not set; any other value switches the procedure codes
    // to the form with the group in front.
    const bool cbhpm = !contaM(cab.convenio, "TABCBHPM").isEmpty() && contaM(cab.convenio, "TABCBHPM") != QLatin1String("0");
    const QString codMed = contaM(cab.convenio, "CODMED");
    const QString codMat = contaM(cab.convenio, "CODMAT");

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Conta de Atendimento");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);
    contaTitulo(*r, cps1, L);

    Band& det = r->addBand(BandType::Detail, 70);
    // A long name or address takes more lines and moves what is below it down.
    det.autoStretch = true;
    // From here y is the top of each block. It starts at 26 and moves by 13 twice, so the blocks
    // begin at 26, 39 and 52 and the band ends at 61.
    double y = contaPaciente(det, cps1, pac, endereco, idade, L);
    det.addLabel(120, 21, L - 120, 4, QStringLiteral("Empresa: ") + contaM(pac, "TRABALHO"), f);
    det.addLabel(0, y, L, 4, QStringLiteral("Convênio"), t);
    det.addLabel(0, y + 4, 80, 4, QStringLiteral("Convênio: ") + contaM(cab.convenio, "A_NOME"), f);
    det.addLabel(80, y + 4, 60, 4, QStringLiteral("Cod. de Credenciamento: ") + contaM(cab.convenio, "CODCRED"), f);
    det.addLabel(140, y + 4, L - 140, 4, QStringLiteral("Tipo de Atendimento: ") + contaTx(cps1, "CODIGOPLA"), f);
    det.addLabel(0, y + 8, 45, 4, QStringLiteral("Guia: ") + contaTx(cps1, "A_GUIA"), f);
    det.addLabel(45, y + 8, 45, 4, QStringLiteral("Autorização: ") + contaTx(cps1, "AUTORIZA"), f);
    det.addLabel(90, y + 8, 55, 4, QStringLiteral("Validade da Carteira: ") + contaData(cps1, "A_VALIDADE", "dd/MM/yyyy"), f);
    det.addLabel(145, y + 8, L - 145, 4, QStringLiteral("Ultimo Pagto: ") + contaData(cps1, "A_ULTPAGTO", "dd/MM/yyyy"), f);
    y += 13;
    det.addLabel(0, y, L, 4, QStringLiteral("Dados do Solicitante"), t);
    det.addLabel(0, y + 4, 50, 4, QStringLiteral("CNPJ/CPF: ") + contaTx(cps1, "SOLCNPJ"), f);
    det.addLabel(50, y + 4, 40, 4, QStringLiteral("Nº Conselho: ") + contaTx(cps1, "SOLCREMEB"), f);
    det.addLabel(90, y + 4, 30, 4, QStringLiteral("Data: ") + contaData(cps1, "SOLDATA", "dd/MM/yyyy"), f);
    det.addLabel(120, y + 4, L - 120, 4, QStringLiteral("Tipo de Conselho: ") + conta::TipoConselho(contaTx(cps1, "SOLTIPO")), f);
    det.addLabel(0, y + 8, L, 4, QStringLiteral("Especialidade: ") + espSolicitante, f);
    y += 13;
    det.addLabel(0, y, L, 4, QStringLiteral("Medico Executante"), t);
    det.addLabel(0, y + 4, 80, 4, QStringLiteral("Nome: ") + cab.nomeMedico, f);
    det.addLabel(80, y + 4, 35, 4, QStringLiteral("CPF: ") + contaM(cab.medico, "A_CPF"), f);
    det.addLabel(115, y + 4, 30, 4, QStringLiteral("CREMEB: ") + contaM(cab.medico, "A_CREMEB"), f);
    det.addLabel(145, y + 4, L - 145, 4, QStringLiteral("Especialidade ") + espMedico, f);
    // Replaces the 70 given at creation with the height the blocks really take.
    det.height = y + 9;
    // The column titles head the lines again on every page they run on.
    Band& colunas = det.addChild(5);
    colunas.repeatOnNewPage = true;
    // Left edges and widths in millimetres, shared by the titles and both kinds of lines. Each x
    // plus its w is the next x (35 + 90 = 125), and the last column takes what is left of the
    // page, so a change to one entry must be carried into its neighbour.
    const double x[] = {0, 10, 35, 125, 145, 160};
    const double w[] = {10, 25, 90, 20, 15, L - 160};
    const QString titulos[] = {QStringLiteral("Item"),     QStringLiteral("Cod. AMB"), QStringLiteral("Descrição do Procedimento/Serviço"),
                               QStringLiteral("Unitário"), QStringLiteral("Quant."),   QStringLiteral("Total do Item")};
    // The columns from the fourth on hold figures and are aligned right, as are the values below
    // them.
    for (int i = 0; i < 6; ++i) colunas.addLabel(x[i], 0.5, w[i], 4, titulos[i], t).align = i >= 3 ? Align::Right : Align::Left;

    // Procedure lines: numbered on one counter with the material lines.
    Band& serv = r->addSubDetail(4.5, cps2);
    // A long description takes more lines; the row grows under it.
    serv.autoStretch = true;
    // The first column prints Linhas, so the row has to be counted before its expressions are
    // read: the first procedure shows 1, not 0.
    serv.beforePrint = [this](Band&) {
        somaProcedimento();
        return true;
    };
    serv.addExpression(x[0], 0, w[0], 4, [this] { return QString::number(Linhas); }).font = f;
    // The printed code has three forms, tried in order: the insurer's emergency code, the
    // service's group joined to the code, and the line's own code.
    serv.addExpression(x[1], 0, w[1], 4, [cps2, tipoAtend, origem, codEmerg, cbhpm] {
            const QString codigo = contaTx(cps2, "CODIGOAMB");
            // All three conditions are needed: with no CODEMERG at the insurer the line goes on to
            // the forms below.
            if (codigo == QLatin1String("00010014") && tipoAtend == 2 && !codEmerg.isEmpty())
                return conta::AplicaMascara(codEmerg, QStringLiteral("99\\.99\\.999\\-9;0"));
            // Attendance type 1 always takes the group form once the insurer has the table set,
            // and type 3 only when the origin is not 2.
            if (cbhpm && (tipoAtend == 1 || (tipoAtend == 3 && origem != 2))) {
                const QString grupo = contaM(contaLinha(QStringLiteral("SELECT GRUPO FROM SERVICOS WHERE CODIGOSERV = :K"),
                                                        cps2->fieldByName(QStringLiteral("CODIGOSERV"))->value()),
                                             "GRUPO");
                return conta::AplicaMascara(grupo + codigo, QStringLiteral("9.99\\.99\\.999\\-9;0"));
            }
            return conta::AplicaMascara(codigo, QStringLiteral("99\\.99\\.999\\-9;0"));
        }).font = f;
    serv.addDbText(x[2], 0, w[2], 4, QStringLiteral("NOMEPROCEDIMENTO")).font = f;
    serv.addExpression(x[3], 0, w[3], 4, [cps2] { return contaTx(cps2, "A_QUANTIDA"); }).setAlign(Align::Right).font = f;
    serv.addExpression(x[4], 0, w[4], 4, [cps2] { return contaTx(cps2, "QUANTIDADE"); }).setAlign(Align::Right).font = f;
    serv.addExpression(x[5], 0, w[5], 4, [cps2] {
            return contaValor(cps2->fieldByName(QStringLiteral("VALOR"))->asFloat());
        }).setAlign(Align::Right).font = f;

    // Added after the procedures, so its numbers go on from theirs: after five procedures the
    // first line here is 6.
    Band& mat = r->addSubDetail(4.5, cps3);
    mat.autoStretch = true;
    mat.beforePrint = [this](Band&) {
        somaMatMed();
        return true;
    };
    mat.addExpression(x[0], 0, w[0], 4, [this] { return QString::number(Linhas); }).font = f;
    mat.addExpression(x[1], 0, w[1], 4, [cps3, codMed, codMat] {
           const QString codamb = contaTx(cps3, "A_CODAMB");
           // One code takes the insurer's CODMED and every other line takes CODMAT; where the
           // chosen one is blank, the line's own code is printed.
           const QString doConvenio = codamb == QLatin1String("72140011") ? codMed : codMat;
           return doConvenio.isEmpty() ? codamb : doConvenio;
       }).font = f;
    mat.addDbText(x[2], 0, w[2], 4, QStringLiteral("A_NOME")).font = f;
    mat.addExpression(x[3], 0, w[3], 4, [cps3] {
           return contaValor(cps3->fieldByName(QStringLiteral("UNITARIO"))->asFloat());
       }).setAlign(Align::Right).font = f;
    mat.addExpression(x[4], 0, w[4], 4, [cps3] { return contaTx(cps3, "QUANTIDADE"); }).setAlign(Align::Right).font = f;
    mat.addExpression(x[5], 0, w[5], 4, [cps3] {
           return contaValor(cps3->fieldByName(QStringLiteral("TOTAL"))->asFloat());
       }).setAlign(Align::Right).font = f;

    // The sums in two rows of three, each label beside a box that holds a
    // sum of many lines (hundreds of millions) whole.
    Band& soma = r->addBand(BandType::Summary, 12);
    soma.addShape(0, 0.5, L, 0.3, ShapeType::HorizontalLine);
    const double passo = L / 3;
    const auto par = [&soma, &f, &t, passo](int i, const QString& rotulo, std::function<QString()> valor) {
        // Integer division gives the row and the remainder the column: item 4 falls in the second
        // column of the second row, at x0 = passo and y = 7. That row ends at 11, inside the 12 mm
        // band.
        const double x0 = (i % 3) * passo, y = 2 + (i / 3) * 5;
        soma.addLabel(x0, y, 20, 4, rotulo, t);
        // The value starts 1 mm after its 20 mm label and ends 3 mm before the next pair.
        soma.addExpression(x0 + 21, y, passo - 24, 4, std::move(valor)).setAlign(Align::Right).font = f;
    };
    // The sums are passed as functions because they are still zero at this point; they are
    // complete only after the lines have printed.
    par(0, QStringLiteral("Honorários:"), [this] { return contaValor(Honorarios); });
    par(1, QStringLiteral("Med."), [this] { return contaValor(Medicamentos); });
    par(2, QStringLiteral("Mat."), [this] { return contaValor(Materiais); });
    par(3, QStringLiteral("Taxas:"), [this] { return contaValor(Taxas); });
    // Discount and total are the amounts stored in CPS1, not worked out from the four sums above.
    par(4, QStringLiteral("Desconto:"), [cps1] { return contaValor(cps1->fieldByName(QStringLiteral("DESCONTO"))->asFloat()); });
    par(5, QStringLiteral("Total:"), [cps1] { return contaValor(cps1->fieldByName(QStringLiteral("LIQUIDO"))->asFloat()); });

    contaRodape(*r, cps1, cab, L, QStringLiteral("Ficha_CPSRX"), false);
    r->printPageHeaderOnFirstPage = true;
    r->printPageFooterOnLastPage = true;
    return r->layout();
}

// ---------------------------------------------------------------- TFicha_CPS5

TFicha_CPS5::TFicha_CPS5(QObject* parent) : QObject(parent) {}
TFicha_CPS5::~TFicha_CPS5() = default;

// Has no running state: nothing is counted or added up, and CPS2 lines are listed whether they are
// charged or not.
report::Document TFicha_CPS5::Prepara()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    db::Query* cps2 = DadosConta()->CPS2;
    const ContaCabecalho cab = contaCabecalho(cps1);
    const QVariantMap pac =
        contaLinha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :K"), cps1->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    // The separators are fixed, so a blank part such as the complement leaves its comma or space
    // in the printed address.
    const QString endereco = contaM(pac, "ENDERECO") + QStringLiteral(", ") + contaM(pac, "NUMERO") + QStringLiteral(", ") +
                             contaM(pac, "BAIRRO") + QStringLiteral(" ") + contaM(pac, "COMPLEMENTO") + QStringLiteral(" - ") +
                             contaM(pac, "CIDADE") + QStringLiteral("/") + contaM(pac, "UF");
    const QDate nasc = contaNascimento(pac);
    QString idade;
    // The parameter "idadecompleta" set to "S" prints the age in words through IdadeExtenso; any
    // other value prints a plain number. An invalid birth date leaves it blank.
    if (nasc.isValid())
        idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                    ? core::IdadeExtenso(nasc, QDate::currentDate())
                    : QString::number(core::CalculaIdade(nasc, QDate::currentDate()));

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Conta de Atendimento");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font t(QStringLiteral("Arial"), 8, true);
    contaTitulo(*r, cps1, L);
    Band& det = r->addBand(BandType::Detail, 40);
    det.autoStretch = true;
    const double y = contaPaciente(det, cps1, pac, endereco, idade, L);
    det.addLabel(120, 21, L - 120, 4, QStringLiteral("Sexo: ") + contaM(pac, "SEXO"), f);
    det.addLabel(0, y, 80, 4, QStringLiteral("Matricula/CNS: ") + contaM(pac, "CODIGOPAC"), f);
    det.addLabel(80, y, L - 80, 4, QStringLiteral("Convênio: ") + contaM(cab.convenio, "A_NOME"), f);
    // Comes to 31: the shared block's 26, then one row of 4 and a millimetre below it.
    det.height = y + 5;
    Band& colunas = det.addChild(5);
    colunas.repeatOnNewPage = true;
    // Works like the columns of the other statement: each left edge plus its width gives the next,
    // here 32 + 68 = 100.
    const double x[] = {0, 12, 32, 100, 140, 165};
    const double w[] = {12, 20, 68, 40, 25, L - 165};
    const QString titulos[] = {QStringLiteral("Hora"), QStringLiteral("Cod. AMB"), QStringLiteral("Descrição do Procedimento/Serviço"),
                               QStringLiteral("Nome do Profissional"), QStringLiteral("Profissional"), QStringLiteral("Resp/Paciente")};
    for (int i = 0; i < 6; ++i) colunas.addLabel(x[i], 0.5, w[i], 4, titulos[i], t);
    Band& serv = r->addSubDetail(5, cps2);
    serv.autoStretch = true;
    serv.addExpression(x[0], 0, w[0], 4, [cps2] { return contaData(cps2, "HORA", "hh:mm"); }).font = f;
    // Group and code are joined without a mask, so a blank group leaves just the code.
    serv.addExpression(x[1], 0, w[1], 4, [cps2] { return contaTx(cps2, "GRUPOSUS") + contaTx(cps2, "CODIGOAMB"); }).font = f;
    // A millimetre short of the professional's column, so that the two names never touch.
    serv.addDbText(x[2], 0, w[2] - 1, 4, QStringLiteral("NOMEPROCEDIMENTO")).font = f;
    serv.addDbText(x[3], 0, w[3], 4, QStringLiteral("A_NOME")).font = f;
    // One label spans the last two columns, and its two rules give each line a place for the
    // professional's and the patient's signatures.
    serv.addLabel(x[4], 0, w[4] + w[5], 4, QStringLiteral("_____________  _____________"), f);
    contaRodape(*r, cps1, cab, L, QStringLiteral("Ficha_CPS5"), true);
    return r->layout();
}
