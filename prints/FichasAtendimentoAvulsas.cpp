/*
 * Builds six separate attendance documents: the attendance declaration, the suture sheet, the
 * urgency authorisation, the death notice, the outpatient sheet and the reception sheet. Each
 * Documento method reads the shared CPS1 query at its current row, fills the class's own text
 * fields and returns a finished layout. Five of them call fichasatend::posiciona before they read
 * the patient's fields; the urgency authorisation runs its own patient query instead. The
 * fichasavulsas functions hold the wording and the rules that need no database. Most sheets place
 * items with a running y that small local lambdas share by reference, so the order of the
 * statements is the order on the page.
 */
#include "prints/FichasAtendimentoAvulsas.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/Datas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "data/Parametros.h"
#include "prints/FichaAtendimento.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

namespace fichasavulsas {

// The day has no leading zero, as in "5 de". The date must be valid: an invalid one would print
// day 0 and ask for the name of month 0.
QString LocalEData(const QString& cidade, const QDate& dia)
{
    return cidade + QStringLiteral(", ") + QString::number(dia.day()) + QStringLiteral(" de ") + fichasatend::nomeMes(dia.month()) +
           QStringLiteral(" de ") + QString::number(dia.year());
}

// The hours arrive as ready text and are not checked, so an empty one leaves a gap in the
// sentence. The two line breaks set the remarks line apart as a paragraph of its own, with sixty
// underscores to write on.
QString Declaracao(const QString& nome, const QString& identidade, const QString& orgao, const QDate& dia, const QString& inicio,
                   const QString& fim, const QString& atendimento)
{
    return QStringLiteral("Declaro que Sr(a) ") + nome + QStringLiteral(", ") + QStringLiteral("Portador(a) do documento de identidade sob o nº ") +
           identidade + QStringLiteral(" expedido por ") + orgao + QStringLiteral(" compareceu a esta unidade de saúde em ") +
           dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", das ") + inicio + QStringLiteral(" às ") + fim +
           QStringLiteral(" horas, conforme registro de atendimento nº:") + atendimento + QStringLiteral("\n\nObs.:") + QString(60, QLatin1Char('_'));
}

// A record number of "1" is treated like an empty one and is not printed. The comparison is on the
// trimmed text, so " 1 " is left out too, while "01" and "10" are printed.
bool ProntuarioImprime(const QString& numero)
{
    const QString n = numero.trimmed();
    return !n.isEmpty() && n != QLatin1String("1");
}

QString CorPaciente(const QString& cor)
{
    // The table accepts two sets of codes, letters and digits, and the digit codes repeat their
    // number in the text. The texts hold accented letters, hence the conversion from UTF-8.
    static const std::pair<const char*, const char*> cores[] = {
        {"P", "PARDO"},    {"B", "BRANCO"},   {"N", "NEGRO"},     {"A", "AMARELA"},    {"I", "INDIGINA"},  {"S", "SEM INFORMACAO"},
        {"1", "1-BRANCA"}, {"2", "2-PRETA"},  {"3", "3-PARDA"},   {"4", "4-AMARELA"},  {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"}};
    const QString c = cor.trimmed();
    // The match is exact and sensitive to case: " P " gives "PARDO" after trimming, while "p" or a
    // code outside the table gives an empty text.
    for (const auto& [codigo, texto] : cores)
        if (c == QLatin1String(codigo)) return QString::fromUtf8(texto);
    return {};
}

}  // namespace fichasavulsas

namespace {

using namespace report;

// The shared query is asked for at each call, so the value comes from the row where it stands at
// that moment, not from one remembered earlier.
QString avulsasC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString avulsasP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString avulsasHora(db::Query* q, const char* nome)
{
    // A null moment becomes an empty text rather than "00:00"; the declaration relies on this to
    // notice that there is no exit time.
    const QDateTime t = db::columnDateTime(q, nome);
    return t.isNull() ? QString() : t.toString(QStringLiteral("hh:mm"));
}

}  // namespace

// ---------------------------------------------------------------- declaration

TFicha_AtestadoComparecimento::TFicha_AtestadoComparecimento(QObject* parent) : QObject(parent) {}
TFicha_AtestadoComparecimento::~TFicha_AtestadoComparecimento() = default;

// The fields HoraFim, Texto, LocalData and Atendente are filled again on each call, before the
// layout, so afterwards they hold exactly what was printed.
report::Document TFicha_AtestadoComparecimento::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    // Hoje and Agora replace the clock when they are set; otherwise the current day and time are
    // used. Both are fixed once here, so the text, the place-and-date line and the report's print
    // moment agree.
    const QDate hoje = Hoje.isValid() ? Hoje : QDate::currentDate();
    const QTime agora = Agora.isValid() ? Agora : QTime::currentTime();
    // Without an exit time the stay ends at the print.
    HoraFim = avulsasHora(cps, "HORASAIDA");
    // This has to be settled before the text is composed. For an arrival at 08:10 with no
    // HORASAIDA and a print at 09:45, the declaration says "das 08:10 às 09:45".
    if (HoraFim.isEmpty()) HoraFim = agora.toString(QStringLiteral("hh:mm"));
    fichasatend::posiciona();
    Texto = fichasavulsas::Declaracao(avulsasP("A_NOME"), avulsasP("IDENTIDADE"), avulsasP("RGORGAO"),
                                      db::columnDateTime(cps, "A_DATAFAT").date(), avulsasHora(cps, "A_HORA"), HoraFim,
                                      avulsasC("CODIGOCPS"));
    LocalData = fichasavulsas::LocalEData(impressao::texto(DadosEmpresa()->Empresas, "CIDADE"), hoje);
    Atendente = fichasatend::nomeUsuario();

    Report r;
    r.title = QStringLiteral("Atestado de Comparecimento");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 12, 15, 10});
    r.printDateTime = QDateTime(hoje, agora);
    const double L = r.page().bodyWidth();
    Band& cab = fichasatend::cabecalho(r, 36);
    cab.addLabel(0, fichasatend::kAlturaEmpresa + 4, L, 8, QStringLiteral("ATESTADO DE COMPARECIMENTO"), Font(QStringLiteral("Arial"), 14, true))
        .setAlign(Align::Center);
    Band& corpo = r.addBand(BandType::Title, 80);
    // The declaration's length varies with the names and numbers in it, so the band may grow
    // beyond its 80.
    corpo.autoStretch = true;
    Item& texto = corpo.addMemo(0, 10, L, 50, Texto);
    texto.font = Font(QStringLiteral("Arial"), 12);
    texto.align = Align::Justify;
    // Place and date go into a child band, so they follow the text even when it stretches, instead
    // of sitting at a fixed height that a long text could reach.
    Band& local = corpo.addChild(20);
    local.addLabel(0, 6, L, 6, LocalData, Font(QStringLiteral("Arial"), 11)).setAlign(Align::Right);
    Band& sum = r.addBand(BandType::Summary, 30);
    sum.addShape(L / 4, 20, L / 2, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(L / 4, 21, L / 2, 5, QStringLiteral("Carimbo e Assinatura da Recepção"), Font(QStringLiteral("Arial"), 9)).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("Ficha_AtestadoComparecimento"), Atendente);
    return r.layout();
}

// ---------------------------------------------------------------- suture sheet

TFicha_Sutura::TFicha_Sutura(QObject* parent) : QObject(parent) {}
TFicha_Sutura::~TFicha_Sutura() = default;

// Besides the layout, the w_ fields are computed afresh here from the current attendance and
// patient, so the object can be used again for another one.
report::Document TFicha_Sutura::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    // The separators are printed even around empty parts; only the complement brings its own
    // caption, and it is added just when there is one.
    w_Endereco = avulsasP("ENDERECO") + QStringLiteral(", ") + avulsasP("NUMERO") + QStringLiteral(", ") + avulsasP("BAIRRO") +
                 QStringLiteral(" - ") + avulsasP("CIDADE") + QStringLiteral("/") + impressao::texto(pac, "UF");
    if (!avulsasP("COMPLEMENTO").isEmpty()) w_Endereco += QStringLiteral(" Complemento:") + avulsasP("COMPLEMENTO");
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    const QDate dataAtend = db::columnDateTime(cps, "A_DATAFAT").date();
    // The age is the one at the attendance date, so a later reprint shows the same number. Without
    // a birth date it stays blank.
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, dataAtend)) : QString();
    // Only the caption depends on this test; the number printed beside it is MATRICULA in both
    // cases. A FROMCONVENIO that is not a number reads as 0 and gives "Matricula:".
    const bool sus = impressao::texto(DadosConvenios()->Convenio, "FROMCONVENIO").toInt() == 10;
    w_Registro = sus ? QStringLiteral("CNS:") : QStringLiteral("Matricula:");
    w_Data = impressao::data(cps, "A_DATAFAT");
    w_Hora = avulsasHora(cps, "A_HORA");
    // The caption is part of the text, so when the number is not printed the caption goes with it
    // and no lone label remains in the header.
    w_ProntAmb = fichasavulsas::ProntuarioImprime(avulsasP("GAVETA")) ? QStringLiteral("Pront. Amb:") + avulsasP("GAVETA") : QString();
    w_ProntInter = fichasavulsas::ProntuarioImprime(avulsasP("GAVETA1")) ? QStringLiteral("Pront. Inter:") + avulsasP("GAVETA1") : QString();
    // The old record number is tested only for being empty; the rule about "1" does not apply to
    // it.
    w_ProntAntigo = avulsasP("PRONTUARIO").isEmpty() ? QString() : QStringLiteral("Prontuário Antigo:") + avulsasP("PRONTUARIO");

    Report r;
    r.title = QStringLiteral("Ficha de Sutura/Curativos");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    const Font neg(QStringLiteral("Arial"), 9, true);
    Band& cab = fichasatend::cabecalho(r, 38);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L, 7, QStringLiteral("Ficha de Sutura/Curativos"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(0, t + 8, 22, 5, QStringLiteral("Atendimento:"), rot);
    cab.addLabel(22, t + 8, 24, 5, avulsasC("CODIGOCPS"), neg);
    cab.addLabel(48, t + 8, 10, 5, QStringLiteral("Data:"), rot);
    cab.addLabel(58, t + 8, 20, 5, w_Data, val);
    cab.addLabel(80, t + 8, 10, 5, QStringLiteral("Hora:"), rot);
    cab.addLabel(90, t + 8, 12, 5, w_Hora, val);
    cab.addLabel(104, t + 8, 42, 5, w_ProntAmb, val);
    cab.addLabel(148, t + 8, L - 148, 5, w_ProntInter, val);
    cab.addShape(0, 37, L, 0.3, ShapeType::HorizontalLine);

    // The 70 is provisional; the height is set from y once all rows are placed.
    Band& corpo = r.addBand(BandType::Title, 70);
    corpo.autoStretch = true;
    double y = 0;
    // Prints a caption and its value in one cell: x and w are the cell, wr is the caption's share,
    // and the value gets w - wr. It does not move y, so several cells can stand on a row and the
    // caller steps down afterwards.
    const auto linha = [&](double x, double w, const QString& rotulo, double wr, const QString& valor) {
        corpo.addLabel(x, y, wr, 4.5, rotulo, rot);
        corpo.addLabel(x + wr, y, w - wr, 4.5, valor, val);
    };
    corpo.addLabel(0, y, 40, 5, QStringLiteral("Paciente "), neg);
    y += 5.5;
    // The two cells of this row use 150 + 2 + 38 = 190, the width of A4 less the two margins of
    // 10. A wider first cell would have to be taken from the second.
    linha(0, 150, QStringLiteral("Nome:"), 22, avulsasC("A_NOME"));
    linha(152, 38, QStringLiteral("Registro:"), 15, avulsasC("CODIGOPAC"));
    y += 5;
    linha(0, 150, QStringLiteral("Responsável:"), 22, avulsasP("SEGURADO"));
    linha(152, 38, QStringLiteral("Sexo:"), 10, avulsasP("SEXO"));
    y += 5;
    linha(0, 40, QStringLiteral("Nasc:"), 10, impressao::data(pac, "NASC"));
    linha(42, 26, QStringLiteral("Idade:"), 11, w_Idade);
    linha(70, 70, QStringLiteral("Natural:"), 14, avulsasP("NATURALIDADE"));
    linha(142, 48, QStringLiteral("Telefone:"), 16, avulsasP("TELEFONE"));
    y += 5;
    corpo.addLabel(0, y, 16, 4.5, QStringLiteral("Endereço:"), rot);
    corpo.addMemo(16, y, L - 16, 4.5, w_Endereco).font = val;
    y += 5;
    linha(0, 40, QStringLiteral("CEP:"), 9, avulsasP("CEP"));
    linha(42, 148, QStringLiteral("Trabalho:"), 16, avulsasP("TRABALHO1"));
    y += 6;
    corpo.addShape(0, y - 0.5, L, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(0, y, 40, 5, QStringLiteral("Documento "), neg);
    y += 5.5;
    linha(0, 62, QStringLiteral("Doc. Identidade:"), 26, avulsasP("IDENTIDADE"));
    // The caption chosen above goes with the attendance's registration number; its 17 has to fit
    // the longer of the two captions.
    linha(64, 126, w_Registro, 17, avulsasC("MATRICULA"));
    y += 5;
    linha(0, 62, QStringLiteral("Guia:"), 10, avulsasC("A_GUIA"));
    linha(64, 126, QStringLiteral("Autorização:"), 20, avulsasC("AUTORIZA"));
    y += 5;
    linha(0, 62, QStringLiteral("Data de Expedição:"), 30, impressao::data(cps, "A_VALIDADE"));
    linha(64, 60, QStringLiteral("Ult. Pagto:"), 18, impressao::data(cps, "A_ULTPAGTO"));
    y += 5;
    // The old record number takes a line only when it exists, so the writing areas move up without
    // it.
    if (!w_ProntAntigo.isEmpty()) {
        corpo.addLabel(0, y, 100, 4.5, w_ProntAntigo, val);
        y += 5;
    }
    // The rows bring y to 52, or to 57 with the old record number, so the band is 53 or 58 high
    // before any stretching.
    corpo.height = y + 1;
    // The areas the professionals and the nursing fill in.
    Band& areas = corpo.addChild(150);
    // The two boxes are 72 high and start at 1 and 76, so they end at 73 and 148, within the
    // band's 150 and with 3 between them.
    for (const auto& [titulo, topo] : {std::pair{QStringLiteral("Evolução Médica:"), 1.0}, std::pair{QStringLiteral("Evolução de Enfermagem"), 76.0}}) {
        areas.addShape(0, topo, L, 72, ShapeType::Rectangle);
        areas.addLabel(1, topo + 0.5, 80, 5, titulo, neg);
        // The lines begin 12 below the box's top to leave room for the title. The first box has
        // them from 13 to 69, eight lines in steps of 8.
        for (double l = topo + 12; l < topo + 70; l += 8) areas.addShape(2, l, L - 4, 0.1, ShapeType::HorizontalLine);
    }
    Band& sum = r.addBand(BandType::Summary, 18);
    // Both signature lines are 80 long and keep 4 from the edges, the nursing on the left and the
    // physician on the right.
    sum.addShape(4, 10, 80, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(4, 11, 80, 4.5, QStringLiteral("Assinatura/Carimbo (Enfermagem)"), val).setAlign(Align::Center);
    sum.addShape(L - 84, 10, 80, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(L - 84, 11, 80, 4.5, QStringLiteral("Assinatura/Carimbo (Médico)"), val).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("xFicha_Sutura"), fichasatend::nomeUsuario());
    return r.layout();
}

// ---------------------------------------------------------------- urgency authorisation

TRelUrgEmerg::TRelUrgEmerg(QObject* parent) : QObject(parent) {}
TRelUrgEmerg::~TRelUrgEmerg() = default;

// Prints two equal copies on one page. The patient's data come from a query keyed by the
// attendance's CODIGOPAC, so they belong to this attendance wherever the shared patient query
// stands.
report::Document TRelUrgEmerg::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    // The patient block from the layout's own query.
    db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
    pac.setSql(QStringList{QStringLiteral("select  segurado, identidade, a_cpf, telefone, endereco, cidade, bairro from paciente "),
                           QStringLiteral("where codigopac = :codigopac")});
    // The key is bound as a number, so an empty code becomes 0.
    pac.setParam(QStringLiteral("codigopac"), avulsasC("CODIGOPAC").toLongLong());
    pac.open();
    const relsql::Empresa e = impressao::empresaAtual();
    Report r;
    r.title = QStringLiteral("Emergência/Urgência");
    r.setPage(Paper::A4, Orientation::Portrait, {12, 10, 12, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);
    // One band fills the whole page: 297 of A4 less the margins of 10 above and below is 277. The
    // copies are placed by hand inside it.
    Band& t = r.addBand(BandType::Title, 277);
    // The same block twice, one above the other.
    for (const double topo : {0.0, 140.0}) {
        // Every position in the copy is counted from topo. The caption under the signature ends
        // about 106.5 below it, so the first copy stays above the dividing line at 136 and the
        // second ends near 246.5, inside the band.
        double y = topo;
        t.addLabel(0, y, L, 6, e.razaoSocial, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
        y += 7;
        // With a logo, which is 30 wide, the company's lines start at 32; without one they move to
        // the left edge.
        const double x = e.logo.isNull() ? 0 : 32;
        if (!e.logo.isNull()) t.addImage(0, y, 30, 20, e.logo);
        t.addLabel(x, y, L - x, 4.5, e.endereco + QStringLiteral(" - ") + e.cidade, val);
        t.addLabel(x, y + 5, L - x, 4.5, e.email, val);
        t.addLabel(x, y + 10, 90, 4.5, QStringLiteral("Telefone: ") + e.telefone, val);
        t.addLabel(x + 92, y + 10, L - x - 92, 4.5, QStringLiteral("CNPJ: ") + e.cnpj, val);
        // The step is the same with or without a logo, so the rest of the copy does not shift: 20
        // for the image and 2 of space.
        y += 22;
        t.addLabel(0, y, L - 40, 7, QStringLiteral("Emergência/Urgência"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
        t.addLabel(L - 38, y + 1, 8, 5, QStringLiteral("Nº"), rot);
        t.addLabel(L - 30, y, 30, 6, avulsasC("CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
        y += 9;
        // The lambda is defined inside the loop because it captures this copy's own y.
        const auto linha = [&](double xx, double w, const QString& rotulo, double wr, const QString& valor) {
            t.addLabel(xx, y, wr, 4.5, rotulo, rot);
            t.addLabel(xx + wr, y, w - wr, 4.5, valor, val);
        };
        // The name is taken from the attendance, not from the patient query, which does not select
        // it.
        linha(0, L, QStringLiteral("NOME"), 22, avulsasC("A_NOME"));
        y += 5.5;
        linha(0, 60, QStringLiteral("RG"), 22, impressao::texto(&pac, "IDENTIDADE"));
        linha(62, 60, QStringLiteral("CPF"), 10, impressao::texto(&pac, "A_CPF"));
        linha(124, L - 124, QStringLiteral("TELEFONE"), 18, impressao::texto(&pac, "TELEFONE"));
        y += 5.5;
        linha(0, L, QStringLiteral("RESPONSÁVEL"), 22, impressao::texto(&pac, "SEGURADO"));
        y += 5.5;
        linha(0, L, QStringLiteral("Endereço"), 22, impressao::texto(&pac, "ENDERECO"));
        y += 5.5;
        linha(0, 90, QStringLiteral("Bairro"), 22, impressao::texto(&pac, "BAIRRO"));
        linha(92, L - 92, QStringLiteral("Cidade"), 14, impressao::texto(&pac, "CIDADE"));
        y += 5.5;
        linha(0, 60, QStringLiteral("CID:"), 22, avulsasC("A_CID"));
        linha(62, 60, QStringLiteral("Data:"), 10, impressao::data(cps, "A_DATAFAT"));
        linha(124, L - 124, QStringLiteral("Hora:"), 18, avulsasHora(cps, "A_HORA"));
        y += 9;
        // The line break inside the text is fixed, so the sentence breaks at the same word in both
        // copies.
        Item& texto = t.addMemo(0, y, L, 12,
                                QStringLiteral("Autorizo a cobrar da Assistência Médica a qual sou associado(a) as despesas com o atendimento\n"
                                               "médico/hospitalar prestado na unidade de emergência/urgência do Hospital."));
        texto.font = Font(QStringLiteral("Arial"), 10);
        // The step of 26 covers the 12 of the memo and leaves the rest as room to sign above the
        // line.
        y += 26;
        t.addShape(L / 4, y, L / 2, 0.3, ShapeType::HorizontalLine);
        t.addLabel(L / 4, y + 1, L / 2, 5, QStringLiteral("Assinatura do Paciente/Responsável"), val).setAlign(Align::Center);
        // The dividing line belongs to the page and not to a copy, so only the first pass draws
        // it. The comparison is exact because topo comes straight from the literal 0.0.
        if (topo == 0.0) t.addShape(0, 136, L, 0.1, ShapeType::HorizontalLine);
    }
    return r.layout();
}

// ---------------------------------------------------------------- death notice

TFicha_Obito::TFicha_Obito(QObject* parent) : QObject(parent) {}
TFicha_Obito::~TFicha_Obito() = default;

report::Document TFicha_Obito::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    // The first of the patient's pictures in the image bank; none prints no photograph.
    QImage foto;
    // The pictures are in a database of their own that may be absent or not connected; the notice
    // is then printed without a photograph instead of failing.
    if (SGBD()->Imagens && SGBD()->Imagens->connected()) {
        db::Query imag(SGBD()->Imagens, SGBD()->TransImagens);
        imag.setSql(QStringList{QStringLiteral("SELECT * FROM IMAGENS"), QStringLiteral("WHERE tipo = :tipo"), QStringLiteral("ORDER BY NUMERO"),
                                QStringLiteral("ASC")});
        // The key joins a fixed word and the patient's code: patient 123 is looked up as
        // "paciente123".
        imag.setParam(QStringLiteral("tipo"), QStringLiteral("paciente") + avulsasC("CODIGOPAC"));
        imag.open();
        // If the bytes cannot be read as a picture, foto stays null, just as when there is no row.
        if (!imag.isEmpty()) foto.loadFromData(imag.fieldByName(QStringLiteral("IMAGEM"))->asBytes());
    }
    // This one test covers every way of having no photograph, and the layout below looks only at
    // this flag.
    TemFoto = !foto.isNull();
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    // The age is counted up to the attendance's A_DATAFAT.
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, db::columnDateTime(cps, "A_DATAFAT").date())) : QString();
    w_Cidade = impressao::texto(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral("/") + impressao::texto(DadosEmpresa()->Empresas, "UF");

    Report r;
    r.title = QStringLiteral("Informe de Obito");
    r.setPage(Paper::A4, Orientation::Portrait, {12, 10, 12, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 9, true);
    const Font val(QStringLiteral("Arial"), 9);
    Band& cab = fichasatend::cabecalho(r, 44);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L, 8, QStringLiteral("Informe de Obito"), Font(QStringLiteral("Arial"), 14, true)).setAlign(Align::Center);
    cab.addLabel(0, t + 10, 24, 5, QStringLiteral("Atendimento"), rot);
    cab.addLabel(24, t + 10, 24, 5, avulsasC("CODIGOCPS"), val);
    cab.addLabel(50, t + 10, 10, 5, QStringLiteral("Data:"), rot);
    cab.addLabel(60, t + 10, 22, 5, impressao::data(cps, "DATASAIDA"), val);
    cab.addLabel(84, t + 10, 10, 5, QStringLiteral("Hora:"), rot);
    cab.addLabel(94, t + 10, 14, 5, avulsasHora(cps, "HORASAIDA"), val);
    cab.addLabel(110, t + 10, L - 110, 5, w_Cidade, val).setAlign(Align::Right);
    cab.addShape(0, 43, L, 0.3, ShapeType::HorizontalLine);
    Band& b = r.addBand(BandType::Title, 60);
    double y = 2;
    // The text column leaves 44 at the right: 40 for the photograph and 4 of space. The space is
    // kept even without a photograph, so the lines do not change width.
    const double w = L - 44;
    // This one moves y by itself, so each call is a full row; the seven rows run from 2 to 44 and
    // fit the band's 60.
    const auto linha = [&](const QString& rotulo, const QString& valor) {
        b.addLabel(0, y, 32, 5, rotulo, rot);
        b.addLabel(32, y, w - 32, 5, valor, val);
        y += 6;
    };
    linha(QStringLiteral("Nome........:"), avulsasC("A_NOME"));
    linha(QStringLiteral("Mae.........:"), avulsasP("MAE"));
    linha(QStringLiteral("Doc. Identidade:"), avulsasP("IDENTIDADE"));
    linha(QStringLiteral("CNS:"), avulsasC("MATRICULA"));
    linha(QStringLiteral("Idade:"), w_Idade);
    linha(QStringLiteral("Data de Nasc:"), impressao::data(pac, "NASC"));
    linha(QStringLiteral("Naturalidade:"), avulsasP("NATURALIDADE"));
    // The picture's box ends at 2 + 50 = 52, also inside the band.
    if (TemFoto) b.addImage(L - 40, 2, 40, 50, foto);
    fichasatend::rodape(r, QStringLiteral("Ficha_Obito"), fichasatend::atendente());
    return r.layout();
}

// ---------------------------------------------------------------- outpatient sheet

TFichaAtendPe::TFichaAtendPe(QObject* parent) : QObject(parent) {}
TFichaAtendPe::~TFichaAtendPe() = default;

// Serves both as a filled sheet and as a blank form: with EmBranco set the captions and boxes are
// the same, but the values are left out.
report::Document TFichaAtendPe::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, db::columnDateTime(cps, "A_DATAFAT").date())) : QString();
    w_Cor = fichasavulsas::CorPaciente(avulsasP("COR"));
    QString especialidade, medico;
    {
        // The two lookup queries live only in this block; what leaves it is plain text.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :E"));
        // The speciality is bound as text while the physician's code below is bound as a number,
        // so the two lookups are not interchangeable.
        q.setParam(QStringLiteral("E"), avulsasC("ESPECIALIDADE"));
        q.open();
        especialidade = impressao::texto(&q, "NOME");
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT A_NOME, A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :M"));
        m.setParam(QStringLiteral("M"), avulsasC("MEDRESP").toLongLong());
        m.open();
        // The text is composed only when the physician is found; otherwise the box would show a
        // lone " / ".
        if (!m.isEmpty()) medico = impressao::texto(&m, "A_CREMEB") + QStringLiteral(" / ") + impressao::texto(&m, "A_NOME");
    }
    // The blank form is decided in this one place. The boxes pass their values through it, while
    // the company header, the title and the captions do not, so those still print on a blank form.
    const auto dado = [this](const QString& v) { return EmBranco ? QString() : v; };
    const relsql::Empresa e = impressao::empresaAtual();

    Report r;
    r.title = QStringLiteral("Ficha de Atendimento Ambulatórial");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 7, true);
    const Font val(QStringLiteral("Arial"), 9);
    Band& cab = r.addBand(BandType::PageHeader, 30);
    // Without a logo the company's lines start at the left edge instead of after its 30 and a gap
    // of 2.
    const double x0 = e.logo.isNull() ? 0 : 32;
    if (!e.logo.isNull()) cab.addImage(0, 0, 30, 20, e.logo);
    cab.addLabel(x0, 0, L - x0, 6, e.razaoSocial, Font(QStringLiteral("Arial"), 12, true));
    cab.addLabel(x0, 7, L - x0, 4.5, e.endereco, val);
    cab.addLabel(x0, 11.5, 100, 4.5, e.cidade, val);
    cab.addLabel(x0 + 102, 11.5, L - x0 - 102, 4.5, e.telefone, val);
    cab.addLabel(0, 22, L, 7, QStringLiteral("FICHA DE ATENDIMENTO AMBULATÓRIAL"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    // The 80 is provisional; the real height is set after the last area.
    Band& b = r.addBand(BandType::Title, 80);
    double y = 0;
    // A box with its caption above and its value below.
    const auto caixa = [&](double x, double w, const QString& rotulo, const QString& valor) {
        b.addShape(x, y, w, 10, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, rot);
        b.addLabel(x + 1, y + 4.5, w - 2, 5, dado(valor), val);
    };
    caixa(0, L, QStringLiteral("PACIENTE "), avulsasP("A_NOME"));
    y += 10;
    // Street and number go in as one value, so on a blank form the comma between them disappears
    // too.
    caixa(0, 100, QStringLiteral("ENDEREÇO"), avulsasP("ENDERECO") + QStringLiteral(", ") + avulsasP("NUMERO"));
    caixa(100, 45, QStringLiteral("BAIRRO"), avulsasP("BAIRRO"));
    caixa(145, L - 145, QStringLiteral("CIDADE"), avulsasP("CIDADE"));
    y += 10;
    caixa(0, 40, QStringLiteral("TELEFONE"), avulsasP("TELEFONE"));
    caixa(40, 75, QStringLiteral("NOME DO PAI"), avulsasP("PAI"));
    caixa(115, L - 115, QStringLiteral("NOME DA MÃE"), avulsasP("MAE"));
    y += 10;
    caixa(0, 30, QStringLiteral("ESTADO CIVIL"), avulsasP("CIVIL"));
    caixa(30, 32, QStringLiteral("DATA NASCIMENTO"), impressao::data(pac, "NASC"));
    caixa(62, 16, QStringLiteral("IDADE"), w_Idade);
    caixa(78, 14, QStringLiteral("SEXO"), avulsasP("SEXO"));
    caixa(92, 36, QStringLiteral("COR"), w_Cor);
    caixa(128, 30, QStringLiteral("CPF"), avulsasP("A_CPF"));
    caixa(158, L - 158, QStringLiteral("RG"), avulsasP("IDENTIDADE"));
    y += 10;
    caixa(0, 70, QStringLiteral("PROFISSÃO"), avulsasP("TRABALHO"));
    caixa(70, L - 70, QStringLiteral("RESPONSÁVEL"), avulsasP("SEGURADO"));
    y += 10;
    caixa(0, 90, QStringLiteral("DT ATEND./CONVÊNIO"),
          impressao::data(cps, "A_DATAFAT") + QStringLiteral(" ") + impressao::texto(DadosConvenios()->Convenio, "A_NOME"));
    caixa(90, L - 90, QStringLiteral("CRM/MÉDICO"), medico);
    y += 10;
    caixa(0, L, QStringLiteral("ESPECIALIDADE"), especialidade);
    // The step is 10 for the last box and 2 more to separate the data from the areas written by
    // hand.
    y += 12;
    // The areas the professional fills in.
    const auto area = [&](double x, double w, double h, const QString& titulo) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 4, titulo, rot);
    };
    area(0, 120, 14, QStringLiteral("QUEIXA PRINCIAL"));
    area(120, L - 120, 14, QStringLiteral("TIPO ATEND."));
    y += 14;
    area(0, 100, 10, QStringLiteral("MOTIVO DE ATENDIMENTO"));
    area(100, 30, 10, QStringLiteral("P.A"));
    area(130, 30, 10, QStringLiteral("PULSO"));
    area(160, L - 160, 10, QStringLiteral("TEMPERATURA"));
    y += 10;
    area(0, L - 40, 36, QStringLiteral("DESCRIÇÃO SUMÁRIA DO EXAME CLÍNICO "));
    // The two areas of this row have the same height of 36, so a single step brings the next row
    // below both.
    area(L - 40, 40, 36, QStringLiteral("CID:"));
    y += 36;
    area(0, L, 28, QStringLiteral("EXAMES COMPLEMENTARES"));
    y += 28;
    area(0, L, 40, QStringLiteral("PRESCRIÇÃO MÉDICA"));
    y += 40;
    // The boxes and areas bring y to 72 + 14 + 10 + 36 + 28 + 40 = 200, and the band to 201.
    b.height = y + 1;
    Band& rod = r.addBand(BandType::Summary, 20);
    rod.addShape(0, 10, 70, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 11, 70, 4, QStringLiteral("ASSINATURA C/CARIMBO"), rot).setAlign(Align::Center);
    double x = 74;
    // The three options start at 74, 104 and 134 and stand at height 4, above the signature lines
    // at 10. The last one can therefore reach over the right-hand signature without touching it.
    for (const char* d : {"( ) ALTA", "( ) INTERNAMENTO", "( ) TRANSFERÊNCIA"}) {
        rod.addLabel(x, 4, 30, 4, QString::fromUtf8(d), rot);
        x += 30;
    }
    rod.addShape(L - 60, 10, 60, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(L - 60, 11, 60, 4, QStringLiteral("ASSINATURA/RESPONSÁVEL"), rot).setAlign(Align::Center);
    return r.layout();
}

// ---------------------------------------------------------------- reception sheet

TFicha_preatendimento::TFicha_preatendimento(QObject* parent) : QObject(parent) {}
TFicha_preatendimento::~TFicha_preatendimento() = default;

// Only the identification at the top comes from the database; everything below it is a fixed form
// to be filled in by hand.
report::Document TFicha_preatendimento::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    fichasatend::posiciona();
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    // The age is taken at the attendance date, and the parameter idadecompleta equal to "S" asks
    // fichaatend::Idade for its complete form. Without a birth date it is blank.
    w_Idade = nasc.isValid() ? fichaatend::Idade(nasc, db::columnDateTime(cps, "A_DATAFAT").date(),
                                                 LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S"))
                             : QString();
    Report r;
    r.title = QStringLiteral("Pré-Atendimento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    const Font sec(QStringLiteral("Arial"), 9, true);
    Band& cab = fichasatend::cabecalho(r, 34);
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L, 6, QStringLiteral("Pré-Atendimento"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(0, t + 6, L, 5, QStringLiteral("Acolhimento de Enfermagem"), Font(QStringLiteral("Arial"), 10)).setAlign(Align::Center);
    Band& b = r.addBand(BandType::Title, 200);
    double y = 0;
    // Places caption and value at the current y without moving it, so that four cells can share
    // the first row.
    const auto linha = [&](double x, double w, const QString& rotulo, double wr, const QString& valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, rot);
        b.addLabel(x + wr, y, w - wr, 4.5, valor, val);
    };
    linha(0, 44, QStringLiteral("Registro:"), 16, avulsasC("CODIGOCPS"));
    linha(46, 40, QStringLiteral("Data:"), 10, impressao::data(cps, "A_DATAFAT"));
    linha(88, 40, QStringLiteral("Horario:"), 14, avulsasHora(cps, "A_HORA"));
    linha(130, 60, QStringLiteral(" Prontuário:  "), 22, avulsasC("CODIGOPAC"));
    y += 5;
    b.addLabel(0, y, 150, 4.5, avulsasP("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    y += 5;
    linha(0, 50, QStringLiteral("Nasc:"), 10, impressao::data(pac, "NASC"));
    linha(52, 80, QStringLiteral("Idade:"), 12, w_Idade);
    y += 6;
    b.addLabel(0, y, 40, 4.5, QStringLiteral("Situação/ queixa:"), rot);
    // With y at 16 the writing lines fall at 25, 31 and 37; the step of 23 below then clears the
    // last of them.
    for (double l = y + 9; l < y + 22; l += 6) b.addShape(0, l, L, 0.1, ShapeType::HorizontalLine);
    y += 23;
    // Starts a section with a rule across the page and its heading, then moves y past them, so the
    // content that follows can begin at once.
    const auto secao = [&](const QString& titulo) {
        b.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
        b.addLabel(0, y + 0.5, L, 5, titulo, sec);
        y += 6;
    };
    secao(QStringLiteral("Dados Vitais"));
    double x = 0;
    for (const char* c : {"Pressão:", "Frequência Cardíaca:", "Frequência Respiratória /SPO2:", "Temperatura Axilar:", "Glicemia:"}) {
        const QString txt = QString::fromUtf8(c);
        // The width follows the caption's length in characters, which is why the text is decoded
        // first: in UTF-8 an accented letter takes more than one byte. The five widths are 28, 38,
        // 48, 38 and 28, and with the gaps of 2 the row just fits a body of 190.
        const double w = txt.size() > 22 ? 48 : txt.size() > 12 ? 38 : 28;
        b.addLabel(x, y, w, 4.5, txt, val);
        x += w + 2;
    }
    y += 7;
    for (const char* c : {"Há Posto de PSFem sua localidade ?    ( ) Sim   ( ) Não", "Você ultiliza o PSF antes de procurar  o Hopsital ?    ( ) Sim   ( ) Não",
                          "Qual a localidade_____________________________________________"}) {
        b.addLabel(0, y, L, 4.5, QString::fromUtf8(c), val);
        y += 5;
    }
    y += 1;
    for (const char* c : {"Alergia ", "Medicação usual :", "Observações:"}) {
        b.addLabel(0, y, 40, 4.5, QString::fromUtf8(c), rot);
        // The line to write on starts at 40, where the caption's cell ends, and runs to the right
        // edge at the foot of the row.
        b.addShape(40, y + 4.5, L - 40, 0.1, ShapeType::HorizontalLine);
        y += 7;
    }
    secao(QStringLiteral("ENCAMINHAMENTO"));
    // The lists refer to their elements and do not own them. They are valid here because the array
    // is initialised in place and read within the same method.
    struct Classe {
        const char* nome;
        std::initializer_list<const char*> itens;
    };
    const Classe classes[] = {
        {"( ) Vermelho/Emergência", {"Politraumatizado grave", "Parada cardiorespiratória", "Choque", "Insuficiência respiratória grave"}},
        {"( ) Amarelo/Urgência", {"Idade sup. 60 anos", "Dor torácica", "Crise convulsiva", "Sangramento ativo"}},
        {"( ) Verde/Encaminhamento Rápido", {"Febre alta ( 39/40°c )", "Vômitos persistentes", "Dor moderada", "Ferimentos sem sangramento"}},
        {"( ) Azul/Não Urgência", {"Queixas crônicas", "Troca de receitas", "Curativos", "Resultados de exames"}}};
    const double coluna = L / 4;
    // Keeps the lowest point reached by the four columns, so a class may be given more items than
    // the others without running into the signature.
    double alto = y;
    for (int i = 0; i < 4; ++i) {
        // Each column starts again from the same y and moves down with its own copy.
        double yy = y;
        b.addLabel(i * coluna, yy, coluna - 2, 4.5, QString::fromUtf8(classes[i].nome), rot);
        yy += 5;
        for (const char* item : classes[i].itens) {
            b.addLabel(i * coluna + 2, yy, coluna - 4, 4.5, QString::fromUtf8(item), val);
            yy += 4.5;
        }
        // With four items a column ends at y + 5 + 4 * 4.5 = y + 23, and the signature line then
        // falls 12 lower, at y + 35.
        alto = std::max(alto, yy);
    }
    y = alto + 12;
    b.addShape(L / 4, y, L / 2, 0.3, ShapeType::HorizontalLine);
    b.addLabel(L / 4, y + 1, L / 2, 4.5, QStringLiteral("Assinatura"), val).setAlign(Align::Center);
    // The caption under the signature ends at y + 5.5, so the band closes just below it.
    b.height = y + 7;
    // This sheet hands the footer an empty name where the others pass the user or the attendant.
    fichasatend::rodape(r, QStringLiteral("Ficha_PreAtendimento"), QString());
    return r.layout();
}
