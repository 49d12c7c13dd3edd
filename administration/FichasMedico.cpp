/*
 * Builds the printed lists, registration sheets and labels of the professionals in MEDICOS, and
 * shows or prints the finished documents. Each builder describes its bands first, mostly with
 * lambdas that read the current row, then runs the layout, during which those lambdas are
 * evaluated; a query must therefore be open and alive until layout() returns. The field helpers
 * give empty text when there is no row, which lets one routine draw both the filled sheet and the
 * blank one. The finished document goes to mostra(), which hands it to a replaceable viewer, the
 * printer or the preview.
 */
#include "administration/FichasMedico.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <memory>

#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/ui/Messages.h"

namespace {

using report::Font;

// The static is built on the first call, and the reference lets setMostrador() replace the very
// object that mostra() consults. It starts empty, which means printer or preview.
fichasmedico::Mostrador& fmMostrador()
{
    static fichasmedico::Mostrador m;
    return m;
}

// The query comes back unopened, so the caller can still set its parameters. The caller owns it:
// the builders capture only the raw pointer in their lambdas and must keep this unique_ptr until
// the layout is done.
std::unique_ptr<db::Query> fmConsulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    return q;
}

// Empty text stands for a null query, a closed one, one past its last row and a column the query
// lacks. The blank sheet depends on the first case, a sheet for an unknown code on the third. It
// also means that a misspelt column name prints as a blank instead of failing.
QString fmCampo(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->eof()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    return f ? core::TextoImpresso(f->fieldName(), f->asString().trimmed()) : QString();
}

// Same rules as fmCampo(), but the value is formatted as a date, so a null field needs its own
// test to come out blank.
QString fmData(db::Query* q, const char* nome, const char* formato = "dd/MM/yyyy")
{
    if (!q || !q->active() || q->eof()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().toString(QLatin1String(formato)) : QString();
}

// The column name goes to TextoImpresso() together with the trimmed value, just as fmCampo() does
// with its field name, so company data and row data pass through the same text rules.
QString fmEmpresa(const char* campo)
{
    return core::TextoImpresso(QLatin1String(campo), regra::txAberto(DadosEmpresa()->Empresas, campo).trimmed());
}

// Before the users' data exists the query is null, and that null is handed on to txAberto().
QString fmUsuario()
{
    db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    return regra::txAberto(v, "A_NOME").trimmed();
}

// The company's block at the top of the lists and sheets.
void fmCabecalho(report::Band& b, double largura, bool emailMinusculo = false)
{
    // The block takes the top 20 units of the band, its last line running from 16 to 20. The
    // callers place their own title at 22 or 24, so a further line here would need those moved
    // too.
    b.addLabel(0, 0, largura, 7, fmEmpresa("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 14, true, true));
    b.addLabel(0, 8, largura / 2, 4, QStringLiteral("CNPJ: ") + fmEmpresa("CNPJ"), Font(QStringLiteral("Arial"), 8));
    b.addLabel(0, 12, largura / 2, 4, QStringLiteral("Endereço: ") + fmEmpresa("ENDERECO"), Font(QStringLiteral("Arial"), 8));
    b.addLabel(0, 16, largura / 2, 4, QStringLiteral("Cidade..: ") + fmEmpresa("CIDADE") + QStringLiteral(" - ") + fmEmpresa("UF"),
               Font(QStringLiteral("Arial"), 8));
    b.addLabel(largura / 2, 8, largura / 2, 4, QStringLiteral("Telefone: ") + fmEmpresa("TELEFONE"), Font(QStringLiteral("Arial"), 8));
    b.addLabel(largura / 2, 12, largura / 2, 4,
               (emailMinusculo ? QStringLiteral("e-mail...: ") : QStringLiteral("E-mail..: ")) + fmEmpresa("EMAIL"), Font(QStringLiteral("Arial"), 8));
}

// Date, time, page, the company, the user and the print's name.
void fmRodape(report::Report& r, double largura, const QString& nome, bool comUsuario)
{
    // The clock is read once, when the band is built, so each page of a document carries the same
    // date and time; only the page number is left for the layout to fill in.
    report::Band& b = r.addBand(report::BandType::PageFooter, 10);
    const Font f(QStringLiteral("Arial"), 7);
    const QDateTime agora = QDateTime::currentDateTime();
    b.addShape(0, 0, largura, 0.1, report::ShapeType::HorizontalLine);
    b.addLabel(0, 1, 30, 4, QStringLiteral("Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")), f);
    b.addLabel(30, 1, 30, 4, QStringLiteral("Horário: ") + agora.time().toString(QStringLiteral("hh:mm:ss")), f);
    b.addSystemData(0, 5, 30, 4, report::SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(f);
    // The centred texts leave 62 free on either side for the date and time and for the user and
    // print name: a width of 190 gives 66 for them, a width of 277 gives 153.
    b.addLabel(62, 1, largura - 124, 4, fmEmpresa("RAZAOSOCIAL"), f).setAlign(report::Align::Center);
    b.addLabel(62, 5, largura - 124, 4, fmEmpresa("HTML1"), f).setAlign(report::Align::Center);
    if (comUsuario) b.addLabel(largura - 62, 5, 40, 4, fmUsuario(), f);
    b.addLabel(largura - 30, 1, 30, 4, nome, f).setAlign(report::Align::Right);
}

}  // namespace

namespace fichasmedico {

// Passing an empty function brings back the usual printing and preview, because mostra() tests the
// stored function before calling it.
void setMostrador(Mostrador m) { fmMostrador() = std::move(m); }

// A viewer that has been set takes over completely: it receives the document and the `direto`
// flag, and neither the printer nor the preview is touched. Without one, `direto` prints with
// default options and reports a refusal to the user, while false opens the preview.
void mostra(const report::Document& doc, bool direto)
{
    if (fmMostrador()) {
        fmMostrador()(doc, direto);
        return;
    }
    if (direto) {
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    report::preview(doc);
}

// ORDER BY 6, 7 refers to positions in the select list, here MES and DIA, so adding or moving a
// column before them changes the sorting. ListaUserNasc() starts a group whenever the month
// changes and needs the rows in this order; sorted by name, the same month would be headed again
// and again.
QString SQLAniversariantesMedicos()
{
    return QStringLiteral("select A_MEDICOS CODIGO, A_NOME, TELEFONE1,  TELEFONE2, NASCIMENTO, EXTRACT( MONTH FROM NASCIMENTO) AS MES,  "
                          "EXTRACT( DAY FROM NASCIMENTO) AS DIA, EMAIL FROM MEDICOS MEDICOS ORDER BY 6, 7 ASC");
}

// The statement comes from the caller and should deliver MES, DIA, A_NOME, TELEFONE1, TELEFONE2
// and EMAIL, sorted by MES; a column it lacks is printed blank. SQLAniversariantesMedicos() meets
// this.
report::Document ListaUserNasc(const QString& sql)
{
    auto q = fmConsulta(sql);
    db::Query* d = q.get();
    report::Report r;
    r.title = QStringLiteral("Listagem de Aniversariantes");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(d);
    report::Band& topo = r.addBand(report::BandType::PageHeader, 30);
    fmCabecalho(topo, 190);
    topo.addLabel(0, 22, 190, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(report::Align::Center);
    report::Band& titulos = r.addBand(report::BandType::ColumnHeader, 6);
    const struct {
        const char* titulo;
        double x, w;
    } colunas[] = {{"Codigo", 0, 15}, {"Nome Completo", 15, 70}, {"Telefone", 85, 25}, {"Telefone Sec", 110, 25}, {"Dia", 135, 10}, {"Email", 145, 45}};
    // The captions are UTF-8 literals, hence fromUtf8(). Their x and w repeat the positions of the
    // detail expressions below, so a column has to be moved in both places.
    for (const auto& c : colunas) titulos.addLabel(c.x, 0, c.w, 5, QString::fromUtf8(c.titulo), Font(QStringLiteral("Arial"), 8, true));
    // One group a month; the running number starts again in each.
    auto numero = std::make_shared<int>(0);
    report::Band& mes = r.addGroupHeader(6, [d] { return QVariant(fmCampo(d, "MES")); });
    // The counter is shared by this handler, the detail's handler and the expression that prints
    // it; the shared pointer copied into each lambda keeps it one and the same number.
    mes.beforePrint = [numero](report::Band&) {
        *numero = 0;
        return true;
    };
    mes.addExpression(0, 0, 60, 5, [d] { return QStringLiteral("Mês: ") + fmCampo(d, "MES"); }).setFont(Font(QStringLiteral("Arial"), 9, true));
    report::Band& det = r.addBand(report::BandType::Detail, 5);
    // Counting happens before the row's expressions are read: the month header sets 0, the first
    // row raises it to 1 and prints 1. Counting afterwards would start each month at 0.
    det.beforePrint = [numero](report::Band&) {
        ++*numero;
        return true;
    };
    det.addExpression(0, 0, 15, 5, [numero] { return QString::number(*numero); });
    det.addExpression(15, 0, 70, 5, [d] { return fmCampo(d, "A_NOME"); });
    det.addExpression(85, 0, 25, 5, [d] { return fmCampo(d, "TELEFONE1"); });
    det.addExpression(110, 0, 25, 5, [d] { return fmCampo(d, "TELEFONE2"); });
    det.addExpression(135, 0, 10, 5, [d] { return fmCampo(d, "DIA"); });
    det.addExpression(145, 0, 45, 5, [d] { return fmCampo(d, "EMAIL"); });
    fmRodape(r, 190, QStringLiteral("ListaUserNasc"), true);
    // Opened only now, because the lambdas above merely hold the pointer and read nothing until
    // layout(). Closing must wait until after the layout, since fmCampo() returns empty text for a
    // closed query.
    d->open();
    report::Document doc = r.layout();
    d->close();
    return doc;
}

// Lists by name the professionals whose OBSERVACAO2 is not null. The page is landscape, so the
// bands use a width of 277: 15 for the code, 75 for the name and 187 for the note.
report::Document RelMedObs()
{
    auto q = fmConsulta(QStringLiteral("select A_MEDICOS, A_NOME, OBSERVACAO2 from MEDICOS where observacao2 is not null order by a_nome"));
    db::Query* d = q.get();
    report::Report r;
    r.title = QStringLiteral("Relação de Médicos com Observação");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    r.setDataSet(d);
    report::Band& topo = r.addBand(report::BandType::PageHeader, 30);
    fmCabecalho(topo, 277, true);
    topo.addLabel(0, 22, 277, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(report::Align::Center);
    report::Band& titulos = r.addBand(report::BandType::ColumnHeader, 6);
    titulos.addLabel(0, 0, 90, 5, QStringLiteral("Médico"), Font(QStringLiteral("Arial"), 8, true));
    titulos.addLabel(90, 0, 187, 5, QStringLiteral("Observação"), Font(QStringLiteral("Arial"), 8, true));
    report::Band& det = r.addBand(report::BandType::Detail, 6);
    // Notes vary in length, while the band starts only 6 high; stretching is what makes room for a
    // memo of several lines.
    det.autoStretch = true;
    det.addExpression(0, 0, 15, 5, [d] { return fmCampo(d, "A_MEDICOS"); });
    det.addExpression(15, 0, 75, 5, [d] { return fmCampo(d, "A_NOME"); });
    det.addMemo(90, 0, 187, 5, [d] { return fmCampo(d, "OBSERVACAO2"); });
    fmRodape(r, 277, QStringLiteral("RelMedObs"), false);
    d->open();
    report::Document doc = r.layout();
    d->close();
    return doc;
}

namespace {

// The sheet of a professional: captions and frames, the professional's
// values when `d` has a row.
report::Document fmFicha(db::Query* d, int medico, const QString& nome)
{
    // The report gets no data set, so `d` is never advanced: the title and summary bands read the
    // row the query stands on after open(). An unknown code leaves the query at its end, and the
    // sheet then comes out with captions and frames only.
    report::Report r;
    r.title = QStringLiteral("Ficha de Cadastro do Médico");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& titulo = r.addBand(report::BandType::Title, 36);
    fmCabecalho(titulo, 190);
    titulo.addLabel(0, 24, 150, 8, r.title, Font(QStringLiteral("Arial"), 14, true));
    // An expression rather than a label, because `d` is not open yet at this point; a label would
    // take its text now and stay blank.
    titulo.addExpression(150, 24, 40, 8, [d] { return fmCampo(d, "A_MEDICOS"); }).setFont(Font(QStringLiteral("Arial"), 14, true));
    // Specialties and insurer restrictions of the professional.
    QStringList especialidades, convenios;
    // These lists are read in full now and later placed as finished text, unlike the
    // professional's own fields. The blank sheet passes 0, runs neither query and gets two empty
    // boxes.
    if (medico > 0) {
        auto e = fmConsulta(QStringLiteral("SELECT E.NOME FROM DEFPROF1 D LEFT JOIN ESPECIALIDADE E ON E.CODESP = D.ESPECIALIDADE "
                                           "WHERE D.A_MEDICOS = :M ORDER BY E.NOME"));
        e->setParam(QStringLiteral("M"), medico);
        for (e->open(); !e->eof(); e->next()) especialidades << e->field(0)->asString().trimmed();
        auto c = fmConsulta(QStringLiteral("SELECT R.CONVENIO, C.A_NOME FROM MEDICOREST R LEFT JOIN CONVENIO C ON C.CONVENIO = R.CONVENIO "
                                           "WHERE R.A_MEDICOS = :M ORDER BY R.CONVENIO"));
        c->setParam(QStringLiteral("M"), medico);
        // Each insurer becomes code, hyphen and name, for example "12-NOME". The left join keeps a
        // restriction in the list even when CONVENIO has no row for its code.
        for (c->open(); !c->eof(); c->next()) convenios << c->field(0)->asString().trimmed() + QLatin1Char('-') + c->field(1)->asString().trimmed();
    }
    report::Band& det = r.addBand(report::BandType::Summary, 200);
    const Font rotulo(QStringLiteral("Arial"), 7);
    const Font valor(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 10, true);
    // One entry for each framed box. A null `campo` leaves the box to be filled by hand, `data`
    // picks date formatting and `forte` the bold font. Rows are 12 apart and frames 11 high, which
    // leaves a gap of 1, and the widths in a row must not pass 190, as in 90 + 40 + 35 + 10 + 15.
    const struct {
        const char* titulo;
        const char* campo;
        double x, y, w;
        bool data;
        bool forte;
    } campos[] = {
        {"Nome Completo", "A_NOME", 0, 0, 140, false, true},
        {"CREMEB / UF", "A_CREMEB", 140, 0, 50, false, true},
        {"RG", "IDENTIDADE", 0, 12, 40, false, false},
        {"Expedição", nullptr, 40, 12, 30, false, false},
        {"CPF", "A_CPF", 70, 12, 40, false, false},
        {"Nascimento", "NASCIMENTO", 110, 12, 30, true, false},
        {"E-mail", "EMAIL", 0, 24, 90, false, false},
        {"Telefone", "TELEFONE1", 90, 24, 50, false, false},
        {"Celular", "TELEFONE3", 140, 24, 50, false, false},
        {"Endereço Residencial", "ENDERECO", 0, 36, 90, false, false},
        {"Bairro", "BAIRRO", 90, 36, 40, false, false},
        {"Município", "CIDADE", 130, 36, 35, false, false},
        {"UF", "UF", 165, 36, 10, false, false},
        {"CEP", "CEP", 175, 36, 15, false, false},
        {"Pessoa Jurídica", "EMPRESA", 0, 48, 130, false, false},
        {"CNPJ", "CNPJ", 130, 48, 60, false, false},
        {"Endereço Comercial", "ENDERECO1", 0, 60, 90, false, false},
        {"Bairro", "BAIRRO1", 90, 60, 40, false, false},
        {"Cidade", "CIDADE1", 130, 60, 40, false, false},
        {"CEP", "CEP1", 170, 60, 20, false, false},
    };
    for (const auto& c : campos) {
        det.addShape(c.x, c.y, c.w, 11, report::ShapeType::Rectangle);
        det.addLabel(c.x + 1, c.y + 0.5, c.w - 2, 3, QString::fromUtf8(c.titulo), rotulo);
        if (!c.campo) continue;
        // Copied out of the table entry so that the lambda captures plain values; it runs much
        // later, inside layout(), when this loop is over. The pointer stays good because it refers
        // to a string literal.
        const char* campo = c.campo;
        const bool data = c.data;
        // The registration is printed with its state, as in "1234 / BA". The slash is added only
        // when there is a number, otherwise the blank sheet would show a lone " / " in the box.
        const bool uf = QLatin1String(campo) == QLatin1String("A_CREMEB");
        det.addExpression(c.x + 1, c.y + 4.5, c.w - 2, 5,
                           [d, campo, data, uf] {
                               if (data) return fmData(d, campo);
                               return uf && !fmCampo(d, campo).isEmpty() ? fmCampo(d, campo) + QStringLiteral(" / ") + fmCampo(d, "UFCREMEB")
                                                                         : fmCampo(d, campo);
                           })
            .setFont(c.forte ? negrito : valor);
    }
    det.addShape(0, 74, 95, 50, report::ShapeType::Rectangle);
    det.addLabel(1, 75, 93, 4, QStringLiteral(" Especialidades "), Font(QStringLiteral("Arial"), 8, true));
    det.addMemo(1, 80, 93, 43, especialidades.join(QLatin1Char('\n')));
    det.addShape(95, 74, 95, 50, report::ShapeType::Rectangle);
    det.addLabel(96, 75, 93, 4, QStringLiteral(" Convênios                          Próprio   Restrição"), Font(QStringLiteral("Arial"), 8, true));
    det.addMemo(96, 80, 93, 43, convenios.join(QLatin1Char('\n')));
    det.addShape(0, 126, 190, 60, report::ShapeType::Rectangle);
    det.addLabel(1, 127, 188, 4, QStringLiteral(" Informações Importantes "), Font(QStringLiteral("Arial"), 8, true));
    det.addLabel(1, 132, 60, 4, QStringLiteral("Outras Informações"), rotulo);
    det.addLabel(1, 137, 30, 4, QStringLiteral("Observação"), rotulo);
    det.addMemo(1, 142, 188, 42, [d] { return fmCampo(d, "OBSERVACAO2"); });
    fmRodape(r, 190, nome, true);
    // All bands are in place and the parameter was set by the caller, so the query can be opened.
    // For the blank sheet there is none, and the layout runs on empty texts.
    if (d) d->open();
    report::Document doc = r.layout();
    if (d) d->close();
    return doc;
}

}  // namespace

// The query lives in this function and fmFicha() borrows it, opening and closing it itself. The
// code is also passed separately because the specialties and insurers come from queries of their
// own.
report::Document Ficha_MedicoCompleta(int medico)
{
    auto q = fmConsulta(QStringLiteral("select * from medicos where a_medicos = :a_medicos"));
    q->setParam(QStringLiteral("a_medicos"), medico);
    return fmFicha(q.get(), medico, QStringLiteral("Ficha_MedicoCompleta"));
}

// The null query makes each field read as empty and the code 0 skips the lists, so the form for
// filling in by hand keeps the same frames as the filled one.
report::Document FichaMedicoVazia() { return fmFicha(nullptr, 0, QStringLiteral("FichaMedicoVazia")); }

// A form drawn on a single title band, without a data set: only the company's fields and the
// footer carry data, the rest is captions and empty boxes. Fixed positions are used down to 42;
// from there `y` runs down the page, and what follows depends on where the previous part ended.
report::Document Ficha_FCNES()
{
    report::Report r;
    r.title = QStringLiteral("Ficha CNES");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    // An A4 page with margins of 10 has 277 of height. This band takes 262 and the footer 14,
    // together 276, so raising either by more than 1 no longer fits on one page.
    report::Band& b = r.addBand(report::BandType::Title, 262);
    const Font t(QStringLiteral("Arial"), 9, true);
    const Font n(QStringLiteral("Arial"), 7);
    b.addShape(0, 0, 190, 262, report::ShapeType::Rectangle);
    b.addLabel(2, 2, 20, 6, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 14, true));
    b.addLabel(25, 2, 120, 5, QStringLiteral("FICHA CADASTRAL DE ESTABELECIMENTO DE SAÚDE"), t);
    b.addLabel(150, 2, 38, 5, QStringLiteral("Ficha CNES"), t);
    b.addLabel(25, 7, 120, 5, QStringLiteral("Cadastro de Profissional"), t);
    b.addLabel(2, 14, 80, 4, QStringLiteral("1- DADOS OPERACIONAIS:"), t);
    b.addLabel(85, 14, 30, 4, QStringLiteral("Inclusão"), n);
    b.addLabel(115, 14, 30, 4, QStringLiteral("Alteração"), n);
    b.addLabel(145, 14, 30, 4, QStringLiteral("Exclusão"), n);
    b.addLabel(2, 20, 80, 4, QStringLiteral("2- IDENTIFICAÇÃO"), t);
    b.addLabel(2, 25, 40, 4, QStringLiteral("2.1- CNES"), n);
    b.addLabel(2, 29, 40, 4, fmEmpresa("CNES"), n);
    b.addLabel(45, 25, 140, 4, QStringLiteral("2.7- Nome Fantasia do Estabelecimento"), n);
    b.addLabel(45, 29, 140, 4, fmEmpresa("RAZAOSOCIAL"), n);
    b.addLabel(2, 36, 80, 4, QStringLiteral("24- DADOS DO PROFISSIONAL"), t);
    b.addLabel(90, 36, 30, 4, QStringLiteral("CADASTRAMENTO"), n);
    b.addLabel(125, 36, 15, 4, QStringLiteral("SUS"), n);
    b.addLabel(145, 36, 20, 4, QStringLiteral("Não SUS"), n);
    // The first text of each list is the section's heading, the others are captions of boxes. A
    // new caption needs no coordinates, but an extra row pushes everything below it down by 7, and
    // the notes' box ends only 1 above the frame's lower edge.
    const QStringList secoes[] = {
        {QStringLiteral("24.1- Dados de Identificação"), QStringLiteral("24.1.1- Nome*"), QStringLiteral("24.1.2- PIS/PASEB"), QStringLiteral("24.1.3- CPF*"),
         QStringLiteral("24.1.4- Código CNES"), QStringLiteral("24.1.5- Sexo  M  F"), QStringLiteral("24.1.6- Nome da Mãe"), QStringLiteral("24.1.7- Nome do Pai"),
         QStringLiteral("24.1.8- Data de Nascimento"), QStringLiteral("24.1.9- Naturalidade / Cód. IBGE / UF"), QStringLiteral("24.1.12- Raça/Cor"),
         QStringLiteral("24.1.13- Identidade / Órgão Emissor / UF / Data de Emissão"), QStringLiteral("24.1.17- Escolaridade"),
         QStringLiteral("24.1.18- Situação Familiar/Conjugal")},
        {QStringLiteral("24.2- Dados Residenciais "), QStringLiteral("24.2.1- Logradouro"), QStringLiteral("24.2.2- Número"), QStringLiteral("24.2.3- Complemento"),
         QStringLiteral("24.2.4- Bairro"), QStringLiteral("24.2.5- Município / Cód. IBGE"), QStringLiteral("24.2.7- UF"), QStringLiteral("24.2.8- CEP"),
         QStringLiteral("24.2.9- Telefone"), QStringLiteral("24.2.10- Celular")},
        {QStringLiteral("24.3- Dados Bancários"), QStringLiteral("Banco"), QStringLiteral("Agência"), QStringLiteral("Conta")},
    };
    double y = 42;
    for (const QStringList& secao : secoes) {
        b.addLabel(2, y, 186, 4, secao.first(), t);
        y += 5;
        for (qsizetype i = 1; i < secao.size(); ++i) {
            // Boxes alternate between two columns: i = 1 goes to x = 2, i = 2 to x = 96, i = 3 to
            // x = 2 again.
            const double x = (i - 1) % 2 == 0 ? 2 : 96;
            b.addShape(x, y, 92, 6, report::ShapeType::Rectangle);
            b.addLabel(x + 1, y + 0.5, 90, 3, secao.at(i), n);
            // The row ends after a right-hand box, or after the last box when it stands alone on
            // the left. The first section has 13 boxes: six full rows and the single thirteenth
            // make 7 rows, or 49. Without the second test the next heading would be drawn over
            // that last box.
            if ((i - 1) % 2 == 1 || i == secao.size() - 1) y += 7;
        }
        y += 2;
    }
    // Three equal blocks, matching the note on the sheet that up to three can be informed. The
    // sections end at y = 161, so these bring it to 191.
    for (int v = 0; v < 3; ++v) {
        b.addLabel(2, y, 150, 4, QStringLiteral("24.4- Vínculos"), t);
        b.addLabel(2, y + 4, 186, 4,
                   QStringLiteral("Registro no Conselho / Órgão Emissor    Vínculo Empregatício  Autônomo    Atendimento ao SUS* SIM  NÃO    "
                                  "Carga Horária: Ambulatorial  Hospitalar  Outros    CBO / Descrição"),
                   n);
        y += 10;
    }
    const QString assinaturas[] = {QStringLiteral("Assinatura e Carimbo do Gestor Municipal SUS"),
                                   QStringLiteral("Assinatura e Carimbo do Gestor Estadual SUS"),
                                   QStringLiteral("Assinatura e Carimbo do Diretor da Unidade")};
    // The lines start at 2, 54 and 106 and are 48 long, so the last ends at 154 and stays clear of
    // the notes' box at 160.
    for (int i = 0; i < 3; ++i) {
        b.addShape(2 + i * 52, y + 10, 48, 0.1, report::ShapeType::HorizontalLine);
        b.addLabel(2 + i * 52, y + 11, 48, 6, assinaturas[i], n);
        b.addLabel(2 + i * 52, y + 17, 48, 4, QStringLiteral("Data"), n);
    }
    const QStringList nota{QStringLiteral("Obs 1.: Os "),        QStringLiteral("campos "),         QStringLiteral("indicados com "),
                           QStringLiteral("asteriscos (*) "),    QStringLiteral("são de "),          QStringLiteral("preenchimento "),
                           QStringLiteral("obrigatório para "),  QStringLiteral("profissionais "),  QStringLiteral("SUS"),
                           QStringLiteral("Obs 2.: Os "),        QStringLiteral("campos 24.1.1, "), QStringLiteral("24.1.3, 24.4 são "),
                           QStringLiteral("de "),                QStringLiteral("preenchimento "),   QStringLiteral("obrigatório para "),
                           QStringLiteral("os profissionais "), QStringLiteral("Não SUS"),         QStringLiteral("Obs 3.: O "),
                           QStringLiteral("campo 24.4 "),        QStringLiteral("possibilita que "), QStringLiteral("seja informado "),
                           QStringLiteral("até 3 vínculos")};
    // The notes' lines close enough for the box to end inside the sheet's frame.
    b.addShape(160, y + 2, 28, 68, report::ShapeType::Rectangle);
    // There are 22 lines, 3 apart: the last starts at y + 66 and ends at y + 69, inside the box
    // that ends at y + 70. With y = 191 the box closes at 261, within the frame of 262.
    for (qsizetype i = 0; i < nota.size(); ++i) b.addLabel(161, y + 3 + i * 3, 26, 3, nota.at(i), n);
    report::Band& rod = r.addBand(report::BandType::PageFooter, 14);
    const QDateTime agora = QDateTime::currentDateTime();
    rod.addLabel(0, 1, 30, 4, QStringLiteral("Data: ") + agora.date().toString(QStringLiteral("dd/MM/yyyy")), n);
    rod.addLabel(30, 1, 30, 4, QStringLiteral("Horário: ") + agora.time().toString(QStringLiteral("hh:mm:ss")), n);
    rod.addSystemData(0, 5, 30, 4, report::SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(n);
    // The company's name and its site each on a line of their own.
    rod.addLabel(62, 1, 96, 4, fmEmpresa("RAZAOSOCIAL"), n);
    rod.addLabel(62, 5, 96, 4, fmEmpresa("HTML1"), n);
    db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr;
    const QString apelido = regra::txAberto(v, "APELIDO").trimmed();
    // The nickname is preferred, and the user's name takes its place when the nickname is empty.
    rod.addLabel(62, 9, 96, 4, QStringLiteral("Atendente: ") + (apelido.isEmpty() ? fmUsuario() : apelido), n);
    rod.addLabel(160, 1, 30, 4, QStringLiteral("Ficha_FCNES"), n).setAlign(report::Align::Right);
    return r.layout();
}

report::Document EtiquetaMedicos(const QString& escolha, const QVariant& especialidade, int medico, double topoMm, int alturaEtiqueta)
{
    // The condition goes inside the numbered subquery, so the numbering runs over the chosen
    // professionals only and leaves no gaps to break the pairing. A choice other than the two
    // tested below keeps this condition and prints labels for everyone.
    QString condicao = QStringLiteral("WHERE A_MEDICOS IS NOT NULL");
    QVariant valor;
    if (escolha == QLatin1String("Especialidade")) {
        bool ok = false;
        // The specialty arrives as free text and must be a whole number; empty text fails too. The
        // exception leaves before a query is made, so the caller has to catch it and show its
        // message.
        valor = especialidade.toString().trimmed().toInt(&ok);
        if (!ok) throw std::invalid_argument(QStringLiteral("'%1' não é um número válido.").arg(especialidade.toString()).toStdString());
        condicao = QStringLiteral("WHERE ESPECIAL = :FILTRO");
    } else if (escolha == QString::fromUtf8("Médico")) {
        valor = medico;
        condicao = QStringLiteral("WHERE A_MEDICOS = :FILTRO");
    }
    // Two labels a row: each row of the query pairs a professional with the next.
    auto q = fmConsulta(QStringLiteral("WITH N AS (SELECT ROW_NUMBER() OVER (ORDER BY A_NOME) AS R, A_NOME, ENDERECO, BAIRRO, CEP, CIDADE, UF "
                                       "FROM MEDICOS %1) SELECT A.A_NOME, A.ENDERECO, A.BAIRRO, A.CEP, A.CIDADE, A.UF, B.A_NOME AS A_NOME2, "
                                       "B.ENDERECO AS ENDERECO2, B.BAIRRO AS BAIRRO2, B.CEP AS CEP2, B.CIDADE AS CIDADE2, B.UF AS UF2 FROM N A "
                                       "LEFT JOIN N B ON B.R = A.R + 1 WHERE MOD(A.R, 2) = 1 ORDER BY A.R")
                                        .arg(condicao));
    // The statement contains :FILTRO only when one of the two filters was chosen, and `valor` is
    // still invalid otherwise, so the parameter is set exactly when it exists.
    if (valor.isValid()) q->setParam(QStringLiteral("FILTRO"), valor);
    db::Query* d = q.get();
    report::Report r;
    r.title = QStringLiteral("Etiquetas");
    // Letter paper is 215.9 wide; less 14.5 on each side that leaves 186.9, enough for two columns
    // that start at 0 and 95 and are 90 wide, ending at 185.
    r.setPage(report::Paper::Letter, report::Orientation::Portrait, {topoMm, 14.5, 12.7, 14.5});
    r.setDataSet(d);
    // The label's height is given in layout pixels (96 a inch).
    const double altura = report::units(alturaEtiqueta);
    // One band holds a pair of labels. With five professionals the query gives three rows, 1 with
    // 2, 3 with 4 and 5 alone, the left join keeping the last one. The text ends at 18, about 68
    // pixels, so a smaller label height makes the band shorter than its text.
    report::Band& det = r.addBand(report::BandType::Detail, altura);
    for (int coluna = 0; coluna < 2; ++coluna) {
        const double x = coluna * 95;
        const QString s = coluna == 0 ? QString() : QStringLiteral("2");
        // The suffix leads the same code to the second professional's columns: "A_NOME" becomes
        // "A_NOME2", as aliased in the query. The temporary byte array lives until the whole
        // expression ends, so the pointer stays valid during the call. The expressions copy `c`,
        // and with it `d` and `s`, because both loop variables are gone by the time of the layout.
        const auto c = [d, s](const char* campo) { return fmCampo(d, (QLatin1String(campo) + s).toLatin1().constData()); };
        det.addExpression(x, 1, 90, 5, [c] { return c("A_NOME"); }).setFont(Font(QStringLiteral("Arial"), 9, true));
        det.addExpression(x, 6, 90, 4, [c] { return c("ENDERECO"); }).setFont(Font(QStringLiteral("Arial"), 8));
        det.addExpression(x, 10, 90, 4, [c] { return c("BAIRRO"); }).setFont(Font(QStringLiteral("Arial"), 8));
        // City, postal code and state share a line, two spaces apart. An empty postal code drops
        // its own separator as well, so no gap of four spaces appears.
        det.addExpression(x, 14, 90, 4, [c] {
               const QString cep = c("CEP");
               return c("CIDADE") + (cep.isEmpty() ? QString() : QStringLiteral("  ") + cep) + QStringLiteral("  ") + c("UF");
           }).setFont(Font(QStringLiteral("Arial"), 8));
    }
    d->open();
    report::Document doc = r.layout();
    d->close();
    return doc;
}

report::Document RelDefHon(int medico, bool todos)
{
    auto m = fmConsulta(QStringLiteral("select * from medicos LEFT JOIN GRUPOMED GrupoMed ON ( MEDICOS.A_GRUPOM = GRUPOMED.A_GRUPOM) ") +
                        (todos ? QStringLiteral("where medicos.ativo = 'S'") : QStringLiteral("where medicos.a_medicos = :MEDICO")) +
                        QStringLiteral(" order by a_nome"));
    if (!todos) m->setParam(QStringLiteral("MEDICO"), medico);
    db::Query* d = m.get();
    report::Report r;
    r.title = QStringLiteral("Definição de Honorário");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    r.setDataSet(d);
    report::Band& topo = r.addBand(report::BandType::PageHeader, 30);
    fmCabecalho(topo, 277);
    topo.addLabel(0, 22, 277, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).setAlign(report::Align::Center);
    const Font f(QStringLiteral("Arial"), 8);
    const Font fb(QStringLiteral("Arial"), 8, true);
    report::Band& det = r.addBand(report::BandType::Detail, 22);
    det.addExpression(0, 0, 140, 5, [d] { return QStringLiteral("Médico: ") + fmCampo(d, "A_MEDICOS") + QStringLiteral(" - ") + fmCampo(d, "A_NOME"); })
        .setFont(Font(QStringLiteral("Arial"), 10, true));
    det.addExpression(140, 0, 137, 5, [d] { return fmCampo(d, "A_NOMEGRUPO"); }).setFont(fb);
    det.addLabel(0, 6, 30, 4, QStringLiteral("Configurações"), fb);
    // Columns are 55 apart: 30 for the caption, 22 for the value and 3 of space. The last starts
    // at 220 and ends at 272, within the width of 277.
    const struct {
        const char* rotulo;
        const char* campo;
        double x, y;
    } config[] = {{"Recebe Honorário:", "HONORARIO", 0, 10},      {"Custo Operacional:", "CO", 55, 10},  {"Filme RX/TM:", "FILMEPERC", 110, 10},
                  {"Desconta Part. AMB:", "PARTICULAR", 165, 10}, {"Desconta Part. INT:", "PARTICULAR2", 220, 10},
                  {"Filme US:", "FILMEPERCUS", 0, 15},            {"Desconta Part. EMG:", "PARTICULAR1", 55, 15},
                  {"Somente Honorário:", "SOMENTEHONORARIO", 110, 15}, {"Recebe MatMed:", "MATMED", 165, 15}};
    for (const auto& c : config) {
        const char* campo = c.campo;
        det.addLabel(c.x, c.y, 30, 4, QString::fromUtf8(c.rotulo), f);
        det.addExpression(c.x + 30, c.y, 22, 4, [d, campo] {
               const QString v = fmCampo(d, campo);
               // MATMED is the one setting printed with a second column: its percentage follows
               // after a space.
               return QLatin1String(campo) == QLatin1String("MATMED") ? v + QLatin1Char(' ') + fmCampo(d, "MATMEDPERC") : v;
           }).setFont(f);
    }
    // The professional's procedure rules under him.
    auto regras = std::make_shared<QStringList>();
    // A child of the detail band, so the rules come out below their own professional. It reads the
    // list that the detail's handler has filled by then.
    report::Band& linhas = det.addChild(40);
    linhas.autoStretch = true;
    // Runs for each professional while `d` stands on his row. The list is shared and must be
    // cleared first, otherwise the rules of the professionals before him would be printed again
    // under him.
    det.beforePrint = [d, regras](report::Band&) {
        regras->clear();
        auto q = fmConsulta(QStringLiteral("SELECT D.A_CODAMB1, D.A_CODAMB2, D.CONVENIO, C.A_NOME, D.PERCENTUAL, D.PERCENTUAL1, D.VALORFIXO, D.FILME, "
                                           "D.CO, D.PARCEIRO, D.PARCEIROPERC, D.FILMEPARCEIRO, D.VENCIMENTO FROM DEFPROF D LEFT JOIN CONVENIO C ON "
                                           "C.CONVENIO = D.CONVENIO WHERE D.A_MEDICOS = :M ORDER BY D.A_CODAMB1"));
        q->setParam(QStringLiteral("M"), fmCampo(d, "A_MEDICOS").toInt());
        // Percentages are written with two decimals, 12.5 as "12.50%". The lambda takes the
        // column's position in the select list.
        const auto pc = [&q](int i) { return QString::number(q->field(i)->asFloat(), 'f', 2) + QLatin1Char('%'); };
        // The fields are read by position, so the select list and these indexes must change
        // together. Columns 2 and 3, the insurer's code and name, are joined into one, which turns
        // 13 columns into the 12 texts announced by the caption line below. A rule without an
        // expiry date ends with an empty text.
        for (q->open(); !q->eof(); q->next())
            *regras << QStringList{q->field(0)->asString().trimmed(), q->field(1)->asString().trimmed(),
                                   q->field(2)->asString().trimmed() + QLatin1Char(' ') + q->field(3)->asString().trimmed(), pc(4), pc(5),
                                   QString::number(q->field(6)->asFloat(), 'f', 2), pc(7), q->field(8)->asString().trimmed(),
                                   q->field(9)->asString().trimmed(), pc(10), pc(11),
                                   q->field(12)->isNull() ? QString() : q->field(12)->asDateTime().toString(QStringLiteral("dd/MM/yy"))}
                           .join(QStringLiteral("  |  "));
        return true;
    };
    linhas.addLabel(0, 0, 277, 4,
                    QStringLiteral("Inicial  |  Final  |  Convênio  |  % (Hon.)  |  % (Hon. Esp)  |  Valor Fixo  |  Filme  |  CO  |  Parceiro  |  %  |  "
                                   "Filme  |  Vencimento"),
                    fb);
    // Evaluated during the layout, when the list holds the current professional's rules; joining
    // it here, while the bands are being built, would give empty text for everyone.
    linhas.addMemo(0, 5, 277, 34, [regras] { return regras->join(QLatin1Char('\n')); });
    fmRodape(r, 277, QStringLiteral("RelDefHon"), true);
    // The layout moves through `d` and, for each of its rows, opens and finishes the rules query
    // on the same connection, so `d` has to stay open throughout.
    d->open();
    report::Document doc = r.layout();
    d->close();
    return doc;
}

}  // namespace fichasmedico
