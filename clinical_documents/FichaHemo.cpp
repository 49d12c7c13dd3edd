/*
 * Builds the two haemodialysis pages as reports that live for one call: the values read by the
 * queries go into the bands as fixed labels, and the finished layout is returned. Both Documento
 * methods read the patient by varcps, set up the page and the company header through hemoPagina,
 * draw the shared patient lines and close with hemoRodape. Positions follow a running y, so a
 * form's band gets its final height after its last item. The prescription sheet also reads one row
 * by indice and the professional behind it.
 */
#include "clinical_documents/FichaHemo.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <utility>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

namespace {

using namespace report;

// A null query, a closed or empty one, an unknown column and a null value all give an empty text,
// so callers print a blank instead of testing first. With a format the value is read as a moment;
// without one it is trimmed text passed through TextoImpresso.
QString hemoCampo(db::Query* q, const char* nome, const char* formato = nullptr)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// The attendance's patient, as the sheets' patient lines read it.
struct HemoPaciente {
    // hemoPaciente fills these by position, so a change of order here needs the same change in its
    // return statement. As all are strings, the compiler would not notice a swap.
    QString nome, admissao, sexo, nasc, peso, convenio;
};

// A code that is not a number becomes 0 through toInt. The inner join gives no row for an
// attendance without its patient; the texts then come back empty and the sheet still prints.
HemoPaciente hemoPaciente(const QString& varcps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("select paciente.a_nome, cps1.codigocps, cps1.a_data, paciente.NASC, CPS1.TIPOINTERNAOBSTR, Paciente.SEXO, "
                                        "cps1.PESO, cps1.CONVENIO"),
                         QStringLiteral("from  cps1"), QStringLiteral("inner join paciente on (paciente.codigopac = cps1.codigopac)"),
                         QStringLiteral("where CPS1.CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), varcps.toInt());
    q.open();
    return {hemoCampo(&q, "A_NOME"), hemoCampo(&q, "A_DATA", "dd/MM/yyyy"), hemoCampo(&q, "SEXO"), hemoCampo(&q, "NASC", "dd/MM/yyyy"),
            hemoCampo(&q, "PESO"), hemoCampo(&q, "CONVENIO")};
}

QImage hemoImagem(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(campo));
    return f && !f->isNull() ? QImage::fromData(f->value().toByteArray()) : QImage();
}

// Company block, title and the insurer's logo.
void hemoCabecalho(Report& r, double L, const QString& convenio)
{
    Band& cab = r.addBand(BandType::PageHeader, 30);
    db::Query* e = DadosEmpresa()->Empresas;
    const Font f(QStringLiteral("Arial"), 8);
    const QImage logo = hemoImagem(e, "LOGO");
    if (!logo.isNull()) cab.addImage(0, 0, 28, 18, logo);
    cab.addLabel(30, 0, 120, 5, hemoCampo(e, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(30, 5, 120, 3.5, QStringLiteral("CNPJ: ") + hemoCampo(e, "CNPJ"), f);
    cab.addLabel(30, 8.5, 120, 3.5, QStringLiteral("Endereço: ") + hemoCampo(e, "ENDERECO") + QStringLiteral(" - ") + hemoCampo(e, "BAIRRO"), f);
    cab.addLabel(30, 12, 120, 3.5, QStringLiteral("Cidade..: ") + hemoCampo(e, "CIDADE") + QStringLiteral("/") + hemoCampo(e, "UF"), f);
    cab.addLabel(30, 15.5, 120, 3.5, QStringLiteral("Telefone: ") + hemoCampo(e, "TELEFONE"), f);
    // The e-mail on a line of its own: a long address beside the telephone had no room.
    cab.addLabel(30, 19, 120, 3.5, QStringLiteral("E-mail..: ") + hemoCampo(e, "EMAIL"), f);
    // The insurer's logo.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT LOGOMARCA FROM CONVENIO WHERE CONVENIO = :C"));
    q.setParam(QStringLiteral("C"), convenio.toInt());
    q.open();
    const QImage marca = hemoImagem(&q, "LOGOMARCA");
    if (!marca.isNull()) cab.addImage(L - 30, 0, 30, 18, marca);
    cab.addShape(0, 23.5, L, 0.3, ShapeType::HorizontalLine);
    cab.height = 24.5;
}

// The A4 page of both sheets with its header; the width of its body.
double hemoPagina(Report& r, const QString& titulo, const QString& convenio)
{
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    AjustaPapel(r, QStringLiteral("A4"));
    // Read after AjustaPapel has worked on the page, because the columns and the right-hand items
    // are placed from this width.
    const double L = r.page().bodyWidth();
    hemoCabecalho(r, L, convenio);
    return L;
}

// The patient lines of both sheets.
double hemoPacienteLinhas(Band& b, double L, const QString& varcps, const HemoPaciente& p, const QString& leito)
{
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 9, true);
    const auto par = [&](double x, double y, double w, const QString& rotulo, const QString& valor) {
        b.addLabel(x, y, w, 4.5, rotulo + QLatin1Char(' ') + valor, f);
    };
    b.addLabel(0, 1, 60, 4.5, QStringLiteral("REGISTRO: ") + varcps, n);
    par(62, 1, L - 62, QStringLiteral("NOME:"), p.nome);
    par(0, 6, 50, QStringLiteral("Admissão:"), p.admissao);
    par(52, 6, 30, QStringLiteral("Sexo:"), p.sexo);
    par(84, 6, 45, QStringLiteral("Nasc:"), p.nasc);
    par(131, 6, 30, QStringLiteral("Gestante:"), QStringLiteral("Não"));
    par(163, 6, L - 163, QStringLiteral("Peso:"), p.peso);
    par(0, 11, L, QStringLiteral("Leito:"), leito);
    // Where the next item may start: the last line begins at 11 and is 4.5 high, so it ends at
    // 15.5. Both sheets go on from this value.
    return 16;
}

void hemoRodape(Report& r, double L, const QString& nome, bool comHora)
{
    Band& rod = r.addBand(BandType::PageFooter, 9);
    const Font p(QStringLiteral("Arial"), 6.5);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    if (comHora) {
        // The part in single quotes is literal text in a Qt date pattern; without the quotes the H
        // of the word would be read as the hour.
        rod.addSystemData(0, 1, 30, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = p;
        rod.addSystemData(31, 1, 30, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = p;
    }
    rod.addLabel(64, 1, 80, 3.5, QStringLiteral("Tavrolin - Sistema de Atendimento Médico"), p);
    rod.addLabel(64, 4.5, 80, 3.5, QStringLiteral("Sistema de Atendimento Profissional"), p);
    rod.addSystemData(L - 30, 1, 30, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(p).setAlign(Align::Right);
    const QString apelido = hemoCampo(DadosUsuarios()->Vendedor, "A_NOME");
    rod.addLabel(0, 4.5, 60, 3.5, apelido, p);
    rod.addLabel(L - 30, 4.5, 30, 3.5, nome, Font(QStringLiteral("Arial"), 5)).align = Align::Right;
}

}  // namespace

namespace fichahemo {

QString Leito(int codigoCps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Both names come from columns called A_NOME, hence the aliases ALA and NOMELEITO. The inner
    // joins drop a period whose ward or bed has no row.
    q.setSql(QStringList{QStringLiteral("SELECT Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT,"),
                         QStringLiteral("Inter4.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"), QStringLiteral("FROM INTER4 Inter4"),
                         QStringLiteral("INNER JOIN ALAS alas on ( Alas.A_ALA = Inter4.A_ALA )"),
                         QStringLiteral("INNER JOIN Leitos Leitos on ( Leitos.LEITO = Inter4.LEITO )"),
                         QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOCPS"), QStringLiteral("ORDER BY Inter4.DATAFIM, Inter4.HORAFIM"),
                         QStringLiteral("ASC")});
    q.setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    q.open();
    if (q.isEmpty()) return {};
    // Ascending order by end date, then end time, puts the latest end last: of two periods that
    // end on 01/03 and 05/03, the second gives the bed.
    q.last();
    if (hemoCampo(&q, "LEITO").isEmpty()) return {};
    return hemoCampo(&q, "ALA") + QStringLiteral(",") + hemoCampo(&q, "NOMELEITO");
}

}  // namespace fichahemo

// The settings come from the prescription in indice, the patient and the bed from varcps; nothing
// here compares the two, so the caller sets both for the same attendance. An indice without a row
// still gives the whole form, with blank settings.
report::Document TFicha_Hemo::Documento()
{
    db::Query presc(SGBD()->Fatura, SGBD()->TransFatura);
    presc.setSql(QStringList{QStringLiteral("SELECT  *  FROM PRESCRICAOHEMOD"), QStringLiteral("WHERE INDICE=:INDICE")});
    presc.setParam(QStringLiteral("INDICE"), indice);
    presc.open();
    const auto v = [&presc](const char* c) { return hemoCampo(&presc, c); };
    // The professional linked to the prescription's creator.
    QString medico;
    // Goes from the creating user to the professional through USUARIOS.MEDICO. Without a creator,
    // or with a user linked to no professional, medico stays empty and its line under the note is
    // blank.
    if (!v("USER1").isEmpty()) {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringList{QStringLiteral("SELECT M.A_MEDICOS, M.A_NOME, M.A_CREMEB, M.UFCREMEB FROM MEDICOS M "),
                             QStringLiteral("INNER JOIN USUARIOS U ON (U.MEDICO=M.A_MEDICOS) "), QStringLiteral("WHERE U.CODIGO = :USUARIO")});
        m.setParam(QStringLiteral("USUARIO"), v("USER1").toInt());
        m.open();
        medico = hemoCampo(&m, "A_NOME");
    }
    const HemoPaciente p = hemoPaciente(varcps);

    Report r;
    const double L = hemoPagina(r, QStringLiteral("Prescrição de Hemodiálise"), p.convenio);
    Band& corpo = r.addBand(BandType::Title, 10);
    corpo.addLabel(0, 0, L, 7, QStringLiteral("PRESCRIÇÃO DE HEMODIÁLISE"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    Band& dados = corpo.addChild(10);
    double y = hemoPacienteLinhas(dados, L, varcps, p, fichahemo::Leito(varcps.toInt()));
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 9, true);
    dados.addLabel(0, y, L, 4.5, QStringLiteral("Data/Hora do Documento: ") + hemoCampo(&presc, "DATA", "dd/MM/yyyy hh:mm"), f);
    y += 6;
    dados.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    y += 2;
    // Label and column, placed left to right in two columns. The column names must match the
    // table's spelling, because hemoCampo turns an unknown name into a blank without an error.
    const std::pair<const char*, const char*> ajustes[] = {
        {"Acesso Vascular:", "ACESSO_VASCULAR"}, {"Bomba Sangue: ", "BOMBA_SANGUE"},     {"Dialisador: ", "DIALISADOR"},
        {"Bomba banho:", "BOMBA_BANHO"},         {"Duração HD:", "DURACAO_HD"},          {"Prime e Devolução", "PRIME_DEVOLUCAO"},
        {"Temperatura:", "TEMPERATURA"},         {"Flush SF 0,9%:", "FLUSH"},            {"Sódio Inicial:", "SODIO_INCIAL"},
        {"Perfil de Sódio:", "PERFIL_SODIO"},    {"UF Efetiva:", "UF_EFETIVA"},          {"Banho ao basico", "BANHO"},
        {"UF TOTAL:", "UE_TOTAL"},               {"Heparina: ", "HEPARINA"},             {"Hemotransfusão:", "HEMO_TRANSFUSAO"},
        {"Glicemia Capilar:", "GLICEMIA_CAPILAR"}, {"Sinais Vitais", "SINAIS_VITAIS"}};
    int i = 0;
    for (const auto& [rotulo, coluna] : ajustes) {
        const double x = (i % 2) * (L / 2);
        dados.addLabel(x, y, 38, 4.5, QString::fromUtf8(rotulo), n);
        // Room for a second line: a long access, dialyser or bath wraps.
        dados.addLabel(x + 38, y, L / 2 - 40, 5.5, v(coluna), f);
        if (++i % 2 == 0) y += 6;
    }
    // The loop moves down after a right-hand item. Seventeen settings end on the left, so this
    // step closes the ninth row: y goes from 24 to 72 in the loop and to 78 here.
    if (i % 2) y += 6;
    y += 2;
    dados.addLabel(0, y, L, 4.5, QStringLiteral("OBSERVAÇÃO MÉDICAS"), n);
    y += 5;
    // A longer note takes the lines it needs: what follows moves down.
    dados.autoStretch = true;
    dados.addMemo(0, y, L, 16, v("OBSERVACAO")).font = f;
    y += 17;
    dados.addLabel(0, y, L, 4.5, medico, n).align = Align::Center;
    y += 6;
    dados.addLabel(0, y, 40, 4.5, QStringLiteral("Desinfecção da Máquina:"), n);
    dados.addLabel(42, y, 22, 4.5, v("DESINFECCAO_MAQUINA"), f);
    dados.addLabel(66, y, 40, 4.5, QStringLiteral("Condutividade de Osmose"), n);
    dados.addLabel(108, y, 22, 4.5, v("CONDUTIVIDADE_OSMOSE"), f);
    dados.addLabel(132, y, 20, 4.5, QStringLiteral("Peso Pre"), n);
    dados.addLabel(152, y, L - 152, 4.5, v("PESO_PRE"), f);
    y += 7;
    // The monitoring table, filled by hand.
    const char* colunas[] = {"Hora", "Glicemia", "PA", "Bomba Sangue", "Heparina", "PTM", "PV", "Condutividade NA", "UF total", "Infusão SE"};
    // Ten equal columns, 19 wide at a body width of 190. The loops below count to 10, so colunas
    // must keep ten entries or they would read past its end.
    const double w = L / 10;
    const Font p7(QStringLiteral("Arial"), 5.5, true);
    for (int c = 0; c < 10; ++c) {
        dados.addShape(c * w, y, w, 6, ShapeType::Rectangle);
        dados.addLabel(c * w + 0.5, y + 1, w - 1, 4, QString::fromUtf8(colunas[c]), p7).align = Align::Center;
    }
    y += 6;
    for (int l = 0; l < 10; ++l, y += 6)
        for (int c = 0; c < 10; ++c) dados.addShape(c * w, y, w, 6, ShapeType::Rectangle);
    y += 3;
    const char* totais[] = {"Total Infudido:", "UF Total: ", "Balanço Total:", "Peso Pós:"};
    for (int t = 0; t < 4; ++t) {
        dados.addLabel(t * L / 4, y, L / 4, 4.5, QString::fromUtf8(totais[t]) + QStringLiteral(" ________"), n);
    }
    // Comes to 190 before the note stretches. With the page header of 24.5, the heading of 10 and
    // the footer of 9 that is 233.5 of the 277 between the margins of an A4 page; the rest is room
    // for a longer note.
    dados.height = y + 6;
    hemoRodape(r, L, QStringLiteral("Ficha_Hemo"), true);
    return r.layout();
}

// No prescription is read here, so the number and date labels print without a value beside them.
report::Document TFicha_Hemo2::Documento()
{
    const HemoPaciente p = hemoPaciente(varcps);
    Report r;
    const double L = hemoPagina(r, QStringLiteral("Histórico de Enfermagem"), p.convenio);
    Band& corpo = r.addBand(BandType::Title, 10);
    double y = hemoPacienteLinhas(corpo, L, varcps, p, fichahemo::Leito(varcps.toInt()));
    const Font f(QStringLiteral("Arial"), 9);
    corpo.addLabel(0, y, 40, 4.5, QStringLiteral("N°"), f);
    corpo.addLabel(42, y, L - 42, 4.5, QStringLiteral("Data/Hora do Documento:"), f);
    y += 7;
    corpo.addLabel(0, y, L, 7, QStringLiteral("HISTÓRICO DE ENFERMAGEM"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    y += 10;
    // Writing lines every 7 from 33 to 229, 29 in all; y leaves the loop at 236. With the header
    // of 24.5 and the footer of 9 that makes 269.5 of the 277 an A4 page offers, so raising the
    // limit by more than one line needs a second page.
    for (; y < 230; y += 7) corpo.addShape(0, y, L, 0.2, ShapeType::HorizontalLine);
    corpo.height = y;
    hemoRodape(r, L, QStringLiteral("Ficha_Hemo2"), false);
    return r.layout();
}
