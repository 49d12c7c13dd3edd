/*
 * Builds three printed documents as band layouts: the endocrinology follow-up report, the therapy
 * session control sheet and the physiotherapy schedule by period. The first two take an
 * Atendimento, which leAtendimento loads in one query, and fill one tall stretching band from top
 * to bottom, carrying a running y from block to block. The schedule instead repeats group and
 * detail bands over the query it is given. Signature, age and company data are resolved while the
 * bands are filled, and each builder ends by returning the finished layout.
 */
#include "physician_record/FichasEspecialidade.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <climits>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Messages.h"

namespace fichasesp {

namespace {

using namespace report;

// The body width of an A4 portrait page with side margins of 15: 210 - 15 - 15 = 180. The first
// two documents set those margins, and a change there has to be matched here.
constexpr double fichasEspLargura = 180;

QString fichasEspValor(db::Query* q, const char* nome) { return db::columnText(q, nome); }

QString fichasEspNumero(db::Query* q, const char* nome)
{
    // A missing query, a closed or empty one, an absent column and a null value all print as blank
    // rather than as 0.00. A stored 1.7 comes out as "1.70", with a point whatever the locale.
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QString::fromLatin1(nome)) : nullptr;
    return f && !f->isNull() ? QString::number(f->asFloat(), 'f', 2) : QString();
}

// A bold heading line and the band's next free line.
double fichasEspTitulo(Band& b, double y, const QString& texto)
{
    // The heading takes 5, its rule sits right below, and the next block starts 7 further down, so
    // a heading at 8 returns 15.
    b.addLabel(0, y, fichasEspLargura, 5, texto, Font(QStringLiteral("Arial"), 10, true));
    b.addShape(0, y + 5, fichasEspLargura, 0.3, ShapeType::HorizontalLine);
    return y + 7;
}

// The text under its caption, in a memo the band stretches for.
double fichasEspTexto(Band& b, double y, const QString& rotulo, const QString& texto)
{
    // The step of 11 allows for the caption and a single line of text; longer text relies on the
    // memo growing at layout.
    b.addLabel(0, y, fichasEspLargura, 5, rotulo, Font(QStringLiteral("Arial"), 9, true));
    b.addMemo(0, y + 5, fichasEspLargura, 5, texto).setFont(Font(QStringLiteral("Arial"), 9));
    return y + 11;
}

// Draws the signature block of 31 units: image, rule, and the professional's name and registration
// when asked for.
double fichasEspAssinatura(Band& b, double y, const Atendimento& a, const QImage& assinatura, bool comNome)
{
    // Without an image the 18 units stay blank, leaving room above the rule to sign by hand.
    if (!assinatura.isNull()) b.addImage(60, y, 60, 18, assinatura);
    b.addShape(50, y + 19, 80, 0.3, ShapeType::HorizontalLine);
    if (comNome) {
        // The name comes from a.responsavel, so a caller that wants another professional has to
        // change that field first. A code that is not found leaves the rule without a name.
        const receita::Profissional p = receita::leProfissional(a.responsavel);
        if (p.achado) {
            b.addLabel(40, y + 20, 100, 5, p.nome).setAlign(Align::Center);
            b.addLabel(40, y + 25, 100, 5, QStringLiteral("CRM: ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb).setAlign(Align::Center);
        }
    }
    return y + 31;
}

}  // namespace

// Reads the attendance and its patient in one query. For an unknown code the result carries just
// the code and the defaults of Atendimento, so the caller gets no error.
Atendimento leAtendimento(double codigoCps)
{
    Atendimento a;
    a.codigo = codigoCps;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The fields are read by position below, so their order here must follow the assignments. The
    // left join keeps an attendance whose patient row is missing, with blank patient data.
    q.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.SEXO, P.NASC, C.MATRICULA, C.A_CID, C.MEDRESP, C.CODIGOPLA, C.A_DATAFAT"),
                         QStringLiteral("FROM CPS1 C LEFT JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC"),
                         QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    q.open();
    if (q.isEmpty()) return a;
    a.paciente = q.field(0)->asString().trimmed();
    a.sexo = q.field(1)->asString().trimmed();
    a.nascimento = q.field(2)->asDateTime().date();
    a.matricula = q.field(3)->asString().trimmed();
    a.cid = q.field(4)->asString().trimmed();
    a.responsavel = q.field(5)->asInteger();
    a.tipo = q.field(6)->asInteger();
    a.inicio = q.field(7)->asDateTime().date();
    return a;
}

// Builds the place and date line with Portuguese month names, independent of the system's locale.
// City "Salvador" and 5 March 2024 give "Salvador, 5 de Março de 2024".
QString LocalEData(const QString& cidade, const QDate& dia)
{
    static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // An invalid date has no month to index the table with; the line then ends after the comma, to
    // be completed by hand.
    if (!dia.isValid()) return cidade + QStringLiteral(", ");
    return QStringLiteral("%1, %2 de %3 de %4").arg(cidade).arg(dia.day()).arg(QString::fromUtf8(meses[dia.month() - 1])).arg(dia.year());
}

// Lays out the endocrinologist's follow-up form from the row where endo stands; it neither opens
// nor moves that query. The company comes from the data module, and the patient from the
// attendance.
report::Document RelPlAnexoIII(db::Query* endo, const Atendimento& a, const QImage& assinatura)
{
    Report r;
    r.title = QStringLiteral("RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTAS SUBSEQUENTES");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 15, 10});
    Band& cab = r.addBand(BandType::PageHeader, 12);
    cab.addLabel(0, 0, fichasEspLargura, 5, QStringLiteral("Secretaria da Administração do Estado da Bahia"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(0, 5, fichasEspLargura, 5, QStringLiteral("ANEXO |||"), Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Right);
    Band& b = r.addBand(BandType::Title, 240);
    b.autoStretch = true;
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    double y = 0;
    b.addLabel(0, y, fichasEspLargura, 6, r.title, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    // The running y starts here: 8 under the title, so the provider's line falls at 15 and the
    // next heading at 22. Before any text grows, the signature block begins at 161 and ends at
    // 192, inside the 240 of the band.
    y = fichasEspTitulo(b, y + 8, QStringLiteral("IDENTIFICACÃO DO PRESTADOR"));
    b.addLabel(0, y, fichasEspLargura, 5, QStringLiteral("Prestador: ") + receita::campo(empresa, "RAZAOSOCIAL"));
    y = fichasEspTitulo(b, y + 7, QStringLiteral("IDENTIFICACÃO DO BENEFICIÁRIO"));
    b.addLabel(0, y, 120, 5, QStringLiteral("Nome: ") + a.paciente);
    b.addLabel(120, y, 60, 5, QStringLiteral("Código de Identificação: ") + a.matricula);
    const bool masculino = a.sexo == QLatin1String("M");
    b.addLabel(0, y + 6, 20, 5, QStringLiteral("Sexo:"));
    b.addLabel(20, y + 6, 40, 5, QStringLiteral("(%1) Masculino").arg(masculino ? QStringLiteral("X") : QStringLiteral(" ")));
    b.addLabel(60, y + 6, 40, 5, QStringLiteral("(%1) Feminino").arg(masculino ? QStringLiteral(" ") : QStringLiteral("X")));
    b.addLabel(100, y + 6, 50, 5, QStringLiteral("Data Nascimento: ") + a.nascimento.toString(QStringLiteral("dd/MM/yyyy")));
    // The age is the one at the attendance's date, so a later reprint shows the same figure. With
    // either date invalid it stays blank instead of being computed.
    b.addLabel(150, y + 6, 30, 5,
               QStringLiteral("Idade: ") + (a.nascimento.isValid() && a.inicio.isValid() ? QString::number(core::CalculaIdade(a.nascimento, a.inicio)) : QString()));
    y = fichasEspTitulo(b, y + 13, QStringLiteral("EXAME FÍSICO"));
    // Weight, height and body mass index pass through the two-decimal formatter; the circumference
    // and blood pressure below print as the column's text.
    b.addLabel(0, y, 60, 5, QStringLiteral("Peso (Kg): ") + fichasEspNumero(endo, "PESO"));
    b.addLabel(60, y, 60, 5, QStringLiteral("Altura (m): ") + fichasEspNumero(endo, "ALTURA"));
    b.addLabel(120, y, 60, 5, QStringLiteral("IMC (kg/m2): ") + fichasEspNumero(endo, "IMC"));
    b.addLabel(0, y + 6, 60, 5, QStringLiteral("Circunf. Abdominal (Cm): ") + fichasEspValor(endo, "CIRC_ABDOM"));
    b.addLabel(60, y + 6, 60, 5, QStringLiteral("PA: ") + fichasEspValor(endo, "PA"));
    b.addLabel(120, y + 6, 60, 5, QStringLiteral("CID (Patologia de base): ") + a.cid);
    y = fichasEspTitulo(b, y + 13, QStringLiteral("EVOLUÇÃO DO PACIENTE"));
    y = fichasEspTexto(b, y, QStringLiteral("Resultados de Exames (laboratoriais e complementares):"), fichasEspValor(endo, "EXAMES_LAB"));
    y = fichasEspTexto(b, y,
                       QStringLiteral("Evolução Clínica (perda/ganho ponderal, evolução dos níveis pressóricos e glicêmico, resposta às "
                                      "doses/tipos de medicamentos, etc.):"),
                       fichasEspValor(endo, "EXAMES_COMPL"));
    y = fichasEspTexto(b, y, QStringLiteral("Conduta terapêutica:"), fichasEspValor(endo, "COND_TERAP"));
    // An exact "S" gives "Sim"; a blank or another value gives "Não", so an unanswered question
    // prints as a no.
    const auto simNao = [&](const char* c) { return fichasEspValor(endo, c) == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"); };
    b.addLabel(0, y, fichasEspLargura, 5, QStringLiteral("O paciente deve continuar no Programa? ") + simNao("CONT_PROGR"));
    y = fichasEspTexto(b, y + 6, QStringLiteral("Justificativa:"), fichasEspValor(endo, "JUSTIFICATIVA"));
    b.addLabel(0, y, fichasEspLargura, 5, QStringLiteral("Encaminhamento para Nutrição: ") + simNao("ENC_NUTRI"));
    y = fichasEspTexto(b, y + 6, QStringLiteral("Outros encaminhamentos e observações: "), fichasEspValor(endo, "OBSERVACAO"));
    y = fichasEspTitulo(b, y, QStringLiteral("IDENTIFICACÃO DO PROFISSIONAL"));
    // The professional is named only on an outpatient attendance.
    QString medico, cremeb;
    if (a.tipo == 1) {
        const receita::Profissional p = receita::leProfissional(a.responsavel);
        if (p.achado) {
            medico = p.nome;
            cremeb = QStringLiteral("CRM: ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
        }
    }
    // On other kinds of attendance, or when the professional is not found, the captions still
    // print, followed by blanks.
    b.addLabel(0, y, 110, 5, QStringLiteral("MÉDICO ASSISTENTE: ") + medico);
    b.addLabel(110, y, 70, 5, QStringLiteral("CREMEB: ") + cremeb);
    b.addLabel(0, y + 6, fichasEspLargura, 5, QStringLiteral("LOCAL E DATA: ") + LocalEData(receita::campo(empresa, "CIDADE"), a.inicio));
    b.addLabel(0, y + 12, fichasEspLargura, 5, QStringLiteral("ASSINATURA E/OU CARIMBO DO MÉDICO:"));
    // The name is left out of the block because the lines above already deal with it. The returned
    // position is not needed, as nothing follows.
    fichasEspAssinatura(b, y + 18, a, assinatura, false);
    return r.layout();
}

// Lays out the control sheet from session lines that the caller has already formatted. The
// professional is passed separately and may differ from the one responsible in the attendance.
report::Document FichaCPSFisio(const Atendimento& a, const QStringList& sessoes, int medico, const QImage& assinatura)
{
    Report r;
    r.title = QStringLiteral("Ficha controle de sessões de Terapias");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 15, 10});
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, fichasEspLargura);
    cab.addLabel(0, 25, 110, 6, r.title, Font(QStringLiteral("Arial"), 11, true));
    cab.addLabel(110, 25, 30, 6, QString::number(a.codigo, 'f', 0));
    cab.addLabel(140, 25, 40, 6, QStringLiteral("Data: ") + a.inicio.toString(QStringLiteral("dd/MM/yyyy")));
    Band& b = r.addBand(BandType::Title, 60);
    b.autoStretch = true;
    double y = fichasEspTitulo(b, 0, QStringLiteral(" Paciente "));
    b.addLabel(0, y, 120, 5, QStringLiteral("Nome: ") + a.paciente);
    b.addLabel(120, y, 60, 5, QStringLiteral("Matricula: ") + a.matricula);
    b.addLabel(0, y + 6, 60, 5, QStringLiteral("Nasc: ") + a.nascimento.toString(QStringLiteral("dd/MM/yyyy")));
    b.addLabel(60, y + 6, 60, 5,
               QStringLiteral("Idade: ") + (a.nascimento.isValid() && a.inicio.isValid() ? QString::number(core::CalculaIdade(a.nascimento, a.inicio)) : QString()));
    b.addLabel(120, y + 6, 60, 5, QStringLiteral("Diagnóstico: ") + a.cid);
    const receita::Profissional p = receita::leProfissional(medico);
    b.addLabel(0, y + 12, fichasEspLargura, 5, QStringLiteral(" Médico Responsável: ") + (p.achado ? p.cremeb + u' ' + p.nome : QString()));
    // The lines go into one memo in a fixed-width font, so columns the caller has aligned with
    // spaces stay aligned.
    b.addMemo(0, y + 19, fichasEspLargura, 5, sessoes.join(u'\n')).setFont(Font(QStringLiteral("Courier New"), 9));
    // The signature block reads the professional from an Atendimento, so a copy carries the chosen
    // one and the caller's record stays as it was. Without this the block would name the
    // attendance's professional under a sheet headed by another.
    Atendimento quem = a;
    quem.responsavel = medico;
    fichasEspAssinatura(b, y + 27, quem, assinatura, true);
    Band& rodape = r.addBand(BandType::PageFooter, 6);
    rodape.addLabel(0, 0, 60, 4, QStringLiteral("xFicha_CPSFisio"), Font(QStringLiteral("Arial"), 6));
    rodape.addSystemData(140, 0, 40, 4, SystemData::PageNumber).setAlign(Align::Right);
    return r.layout();
}

// Turns a company colour setting into a colour; parametro serves only to tell the user which
// setting is wrong.
QColor CorRelatorio(const QString& texto, const char* parametro)
{
    const QString t = texto.trimmed();
    // Without a colour the bar stays white.
    if (t.isEmpty()) return QColor(Qt::white);
    bool ok = false;
    // Parsed into 64 bits so that a number too big for an int is seen and refused: "3000000000"
    // parses well but exceeds INT_MAX. Text such as "azul" fails the parse itself.
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < INT_MIN || n > INT_MAX)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor inteiro válido (cor %2 da empresa).").arg(t, QLatin1String(parametro)));
    // A negative value goes on as text to colorFromString, a zero or positive one as an unsigned
    // number. So "255" is taken as the number 255, and "-5" is handed over as written.
    return n < 0 ? ui::colorFromString(t) : ui::colorFromNumber(quint32(n));
}

// Lays out the sessions of a period, grouped by modality and then by day. The dates only label the
// first page; the query must already be limited to them and sorted, since a group breaks wherever
// its value changes from one row to the next.
report::Document RelMarcacaoFisio(db::Query* sessoes, const QDate& inicio, const QDate& fim)
{
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    // The colours first: a wrong one stops the report before anything prints.
    const QColor corModalidade = CorRelatorio(receita::campo(empresa, "CORRELATORIO"), "CORRELATORIO");
    const QColor corDia = CorRelatorio(receita::campo(empresa, "CORRELATORIO1"), "CORRELATORIO1");
    Report r;
    r.title = QStringLiteral("Relatório de Sessões da Fisioterapia");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // The width follows this report's narrower margins of 10, which is why it does not use the
    // constant of the other two documents.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);

    // First page: the company and the period.
    Band& titulo = r.addBand(BandType::Title, 40);
    titulo.addDbImage(0, 0, 25, 20, QStringLiteral("LOGO"), empresa);
    titulo.addLabel(28, 0, L - 28, 6, receita::campo(empresa, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 12, true, true));
    titulo.addLabel(28, 7, 110, 4, QStringLiteral("Endereço: ") + receita::campo(empresa, "ENDERECO"), normal);
    titulo.addLabel(140, 7, L - 140, 4, QStringLiteral("Cidade..: ") + receita::campo(empresa, "CIDADE"), normal);
    titulo.addLabel(28, 11, 110, 4, QStringLiteral("e-mail... ") + receita::campo(empresa, "EMAIL"), normal);
    titulo.addLabel(140, 11, L - 140, 4, QStringLiteral("CNPJ: ") + receita::campo(empresa, "CNPJ"), normal);
    titulo.addLabel(28, 15, 110, 4, QStringLiteral("Telefone: ") + receita::campo(empresa, "TELEFONE"), normal);
    titulo.addLabel(0, 23, L, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    titulo.addShape(0, 31, L, 0.3, ShapeType::HorizontalLine);
    titulo.addLabel(0, 33, L, 5,
                    QStringLiteral("Data: de ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" até ") +
                        fim.toString(QStringLiteral("dd/MM/yyyy")),
                    Font(QStringLiteral("Arial"), 9, true));

    // A modality starts a page; the lines go by day and hour, so modalities
    // that alternate within a day start a page at each change.
    Band& modalidade = r.addGroupHeader(9, QStringLiteral("NOME"));
    modalidade.forceNewPage = true;
    // The bar goes in first and the circle and texts lie over it, repeating its colour as
    // background so that they blend into it.
    Item& barra = modalidade.addShape(0, 1, L, 7, ShapeType::Rectangle);
    barra.background = corModalidade;
    modalidade.addShape(2, 2, 5, 5, ShapeType::Ellipse).background = corModalidade;
    modalidade.addLabel(9, 2, 25, 5, QStringLiteral("Modalidade:"), Font(QStringLiteral("Arial"), 10, true)).background = corModalidade;
    modalidade.addDbText(35, 2, L - 37, 5, QStringLiteral("NOME"), sessoes).setFont(Font(QStringLiteral("Arial"), 10, true)).background = corModalidade;

    // Groups on the date alone, so that a time of day stored in DATA does not open a new group for
    // sessions of the same day. The function is evaluated as the layout walks the rows, so the
    // query must outlive the layout.
    Band& dia = r.addGroupHeader(14, [sessoes] { return QVariant(regra::data(sessoes, "DATA").date()); });
    dia.addShape(0, 1, 5, 5, ShapeType::Ellipse).background = corDia;
    dia.addExpression(7, 1, 40, 5, [sessoes] { return regra::data(sessoes, "DATA").date().toString(QStringLiteral("dd/MM/yyyy")); })
        .setFont(Font(QStringLiteral("Arial"), 9, true))
        .background = corDia;
    const Font colunas(QStringLiteral("Arial"), 8, true, true);
    // Left edges shared by the headings and the detail cells. The detail widths are written out by
    // hand, so moving an edge means adjusting them too: "Paciente" runs from 44 to 120, hence the
    // 76 in its cell.
    const double x[] = {0, 12, 26, 44, 120, 134, 160};
    const char* const titulos[] = {"Ord.", "Hora", "Código", "Paciente", "Saída", "Telefone", "Intensidade"};
    // A heading reaches to the next column's edge, and the last one to the end of the page body.
    // The bound i < 6 keeps x[i + 1] inside the array of seven.
    for (int i = 0; i < 7; ++i) dia.addLabel(x[i], 7, (i < 6 ? x[i + 1] : L) - x[i], 4, QString::fromUtf8(titulos[i]), colunas);
    dia.addShape(0, 12, L, 0.3, ShapeType::HorizontalLine);

    Band& d = r.addBand(BandType::Detail, 5);
    // The running number of the line, which leaves the query where it is.
    d.addSystemData(x[0], 0, 12, 5, SystemData::DetailNumber).font = normal;
    // Evaluated for the row being printed, and it shows the hour alone, without the date or the
    // seconds of HORAENTRADA.
    d.addExpression(x[1], 0, 14, 5, [sessoes] { return regra::data(sessoes, "HORAENTRADA").time().toString(QStringLiteral("hh:mm")); }).setFont(normal);
    d.addDbText(x[2], 0, 18, 5, QStringLiteral("CODIGOPAC"), sessoes).setFont(normal);
    d.addDbText(x[3], 0, 76, 5, QStringLiteral("A_NOME"), sessoes).setFont(normal);
    d.addExpression(x[4], 0, 14, 5, [sessoes] { return regra::data(sessoes, "HORASAIDA").time().toString(QStringLiteral("hh:mm")); }).setFont(normal);
    d.addDbText(x[5], 0, 26, 5, QStringLiteral("TELEFONE"), sessoes).setFont(normal);
    d.addDbText(x[6], 0, L - x[6], 5, QStringLiteral("INTENSIDADE"), sessoes).setFont(normal);

    Band& rodape = r.addBand(BandType::PageFooter, 9);
    rodape.addShape(0, 0, L, 7.5, ShapeType::Rectangle).background = corModalidade;
    const Font pequena(QStringLiteral("Arial"), 7);
    // The quotes inside the pattern keep the caption literal; outside them, its letters could be
    // taken for parts of the time.
    rodape.addSystemData(1, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    // The footer names the user who is logged in when the report is made, read once here and
    // repeated on the pages as fixed text.
    db::Query* usuario = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    rodape.addLabel(62, 1, 80, 4, receita::campo(usuario, "A_NOME"), pequena);
    rodape.addSystemData(L - 31, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7, true)).align =
        Align::Right;
    rodape.addLabel(1, 4.5, 20, 3, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(21, 4.5, 50, 3, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rodape.addLabel(L - 41, 4.5, 40, 3, QStringLiteral("RelMarcacaoFisio"), Font(QStringLiteral("Arial"), 5)).align = Align::Right;
    // This makes the sessions drive the detail band, and it has to come before the layout, which
    // walks them and evaluates the groups and expressions set above.
    r.setDataSet(sessoes);
    return r.layout();
}

}  // namespace fichasesp
