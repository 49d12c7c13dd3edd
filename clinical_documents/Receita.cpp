/*
 * Builds two prescription prints for an attendance. TReceita makes the one shaped by company
 * parameters, passing the rows of the shared CPS7 query through linhaReceita; TImpressoReceita
 * makes an A4 one grouped by TIPO_ADM from a query of its own. Both take the patient's name from
 * the current row of DadosAtendimento()->CPS1, so that query must stand on the right attendance
 * first. In both, the bands are built before the items are opened and the layout runs last.
 */
#include "clinical_documents/Receita.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <algorithm>
#include <functional>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

using receita::campo;
using receita::mm;

// A company parameter that must be a whole number when set; `padrao` when empty.
int receitaParametroInteiro(const QString& nome, int padrao) { return receita::inteiroDaOpcao(LeParametro(nome), padrao); }

// The professional of the item prints: the logged user's on an admission,
// else the attendance's responsible professional.
receita::Profissional receitaProfissional()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    const int cod = receita::campoInteiro(cps, "CODIGOPLA") == 3 ? receita::medicoLogado() : receita::campoInteiro(cps, "MEDRESP");
    return receita::leProfissional(cod);
}

// Declared ahead because TImpressoReceita::Documento calls it before its body, which sits in the
// second unnamed namespace below.
report::Document documentoImpressoReceita(db::Query* Cps7);

// With CIDADE "Recife" and UF "PE" the text is "Recife-PE, " followed by today's date.
QString receitaCidadeHoje()
{
    db::Query* e = DadosEmpresa()->Empresas;
    return campo(e, "CIDADE") + QLatin1Char('-') + campo(e, "UF") + QStringLiteral(", ") +
           QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TReceita& Receita()
{
    // Made on the first call and kept until the program ends, so what a caller sets on it carries
    // over to the next print.
    static TReceita* forma = new TReceita;
    return *forma;
}

// Formats the current row of cps7 without moving it. contador belongs to the caller and goes up
// only when a number is printed, so this must be called once per item.
LinhaReceita linhaReceita(db::Query* cps7, const QString& modelo, const QString& contar, const QString& duasLinhas, int& contador)
{
    LinhaReceita l;
    const QString manual = receita::itemManual(cps7);
    if (modelo == QLatin1String("0")) {
        // "S" means the opposite in the two models: here it replaces the number with a dash, while
        // in the other models it turns numbering on.
        if (contar == QLatin1String("S")) l.numero = QStringLiteral("-");
        else l.numero = QString::number(++contador);
        // A manual item has no separate parts to spread over two lines, so it takes the
        // single-line branch. Otherwise QUANTIDADE "1", TIPO_APRES "comprimido", TIPO_ADM "oral"
        // and TIPO_POSOLOGIA "8/8h" give "Uso: 1 comprimido, via oral, 8/8h".
        if (duasLinhas == QLatin1String("S") && manual.isEmpty()) {
            l.linha1 = campo(cps7, "MEDICAMENTO");
            const QString qtde = campo(cps7, "QUANTIDADE");
            l.linha2 = QStringLiteral("Uso: ") + (qtde.isEmpty() ? QString() : qtde + QLatin1Char(' ')) + campo(cps7, "TIPO_APRES") +
                       QStringLiteral(", via ") + campo(cps7, "TIPO_ADM") + QStringLiteral(", ") + campo(cps7, "TIPO_POSOLOGIA");
        } else {
            l.linha1 = campo(cps7, "NOME");
        }
    } else {
        // Without "S" the number stays empty and the counter does not move.
        if (contar == QLatin1String("S")) l.numero = QString::number(++contador);
        // The five parts, each trimmed, with a space between the ones present.
        QStringList partes;
        // The order here is the printed order. "Dipirona", "oral", an empty quantity, "comprimido"
        // and "8/8h" give "Dipirona oral comprimido 8/8h", with no double space for the gap.
        for (const char* c : {"MEDICAMENTO", "TIPO_ADM", "QUANTIDADE", "TIPO_APRES", "TIPO_POSOLOGIA"}) {
            const QString p = campo(cps7, c);
            if (!p.isEmpty()) partes << p;
        }
        // The typed text of a manual item replaces the joined parts.
        l.linha1 = manual.isEmpty() ? partes.join(QLatin1Char(' ')) : manual;
    }
    return l;
}

report::Document TReceita::Documento()
{
    using namespace report;
    TDados& d = *Dados();
    db::Query* cps = DadosAtendimento()->CPS1;
    // CPS1 has to be open before its patient and CONVENIO are used to position the other queries.
    if (!cps->active()) cps->open();
    d.FixaPaciente(campo(cps, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});

    // Kept in the units that mm() converts, which happens when the foot band is added; 0 means no
    // foot.
    const double rodapePe = LeParametro(QStringLiteral("RM_A5_RODAPE")) == QLatin1String("S") ? 36 : 0;
    const QString tam = LeParametro(QStringLiteral("RM_TAMANHO_FONTE")).trimmed();
    const int tamanho = tam.isEmpty() ? 10 : receitaParametroInteiro(QStringLiteral("RM_TAMANHO_FONTE"), 10);
    const QString legenda = LeParametro(QStringLiteral("RM_A5_R")) == QLatin1String("N") ? QStringLiteral("R/")
                                                                                       : QStringLiteral("- Itens Prescritos  -");
    const bool tituloCurto = LeParametro(QStringLiteral("RM_TITULO")) == QLatin1String("S");
    const int esq = receitaParametroInteiro(QStringLiteral("RM_MARGEM_ESQ"), 10);
    const int sup = receitaParametroInteiro(QStringLiteral("RM_MARGEM_SUP"), 10);
    w_Contar = LeParametro(QStringLiteral("RM_CONTADOR"));
    xRM_2LINAS_MED = LeParametro(QStringLiteral("RM_2LINAS_MED"));
    const QString alturaLinha = LeParametro(QStringLiteral("RM_ALTURA_LINHA")).trimmed();
    // The fallback of 12 is already in millimetres, while the parameter goes through mm(). Twelve
    // holds both text lines, since the second starts at 6 and is 5 high.
    const double hItem = alturaLinha.isEmpty() ? 12 : mm(receitaParametroInteiro(QStringLiteral("RM_ALTURA_LINHA"), 0));
    double hCab = 40;
    const QString impTitulo = receita::opcaoRelatorio(QStringLiteral("imprimetituloreceita"), QStringLiteral("NAO"));
    // "NAO", also the default, removes the heading, and "SIM" sizes it from the top margin option:
    // 20 gives mm(20 + 163) = mm(183). Other values leave it at 40 mm.
    if (impTitulo == QLatin1String("NAO")) hCab = 0;
    else if (impTitulo == QLatin1String("SIM")) hCab = mm(receita::opcaoRelatorioInteira(QStringLiteral("mgsupreceita"), 0) + 163);
    double hRod = mm(receitaParametroInteiro(QStringLiteral("RM_MARGEM_RDPE"), 0));
    const QString rodData = receita::opcaoRelatorio(QStringLiteral("rodapedatareceita")).toUpper();
    // The report option overrides RM_MARGEM_RDPE: "NAO" removes the signature area and "SIM" fixes
    // it at mm(147). With other values, or none, the parameter's height stands.
    if (rodData == QLatin1String("NAO")) hRod = 0;
    else if (rodData == QLatin1String("SIM")) hRod = mm(147);
    (void)alturaRodape;

    Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    // The two margin parameters are added to a base of 10, so their default of 10 gives 20 mm.
    r.setPage(Paper::A5, Orientation::Portrait, {esq + 10.0, sup + 10.0, 6, 12});
    // The paper has to change before the body width is read, because the items below are placed
    // from that width.
    if (papelA4) AjustaPapel(r, QStringLiteral("A4"));
    const double largura = r.page().bodyWidth();
    db::Query* empresa = DadosEmpresa()->Empresas;
    db::Query* paciente = DadosPacientes()->Paciente;
    const Font fonte(QStringLiteral("Arial"), tamanho);
    const Font negrito(QStringLiteral("Arial"), tamanho, true);
    const Font pequena(QStringLiteral("Arial"), 7);

    Band& titulo = r.addBand(BandType::PageHeader, hCab);
    // A height of 0 means switched off: the band is skipped and the block below adds no items to
    // it.
    titulo.beforePrint = [hCab](Band&) { return hCab > 0; };
    if (hCab > 0) {
        titulo.addDbImage(0, 0, 18, 15, QStringLiteral("LOGO"), empresa).keepAspect = false;
        titulo.addExpression(20, 0, largura - 20, 5, [empresa] { return campo(empresa, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 10, true);
        titulo.addExpression(20, 5, largura - 20, 3.5, [] { return QStringLiteral("Endereço: ") + receita::enderecoEmpresa(); }).font = pequena;
        titulo.addExpression(20, 8.5, 50, 3.5, [empresa] { return QStringLiteral("Cidade..: ") + campo(empresa, "CIDADE"); }).font = pequena;
        titulo.addExpression(70, 8.5, largura - 70, 3.5, [empresa] { return QStringLiteral("CNPJ: ") + campo(empresa, "CNPJ"); }).font = pequena;
        titulo.addExpression(20, 12, 40, 3.5, [empresa] { return QStringLiteral("Telefone: ") + campo(empresa, "TELEFONE"); }).font = pequena;
        titulo.addExpression(60, 12, largura - 60, 3.5, [empresa] { return QStringLiteral("E-mail..: ") + campo(empresa, "EMAIL"); }).font = pequena;
        titulo.addShape(0, 17, largura, 0.3, ShapeType::HorizontalLine);
        Item& t = titulo.addLabel(0, 19, largura, 7, QStringLiteral("Receita Médica"), Font(QStringLiteral("Arial"), 13, true));
        t.align = Align::Center;
    }

    // The patient box needs 26 mm, with the caption under it from 20 to 26. Without the box the
    // caption moves up to 1 and 8 mm are enough.
    Band& corpo = r.addBand(BandType::Detail, caixaPaciente ? 26 : 8);
    if (caixaPaciente) {
        if (tituloCurto) {
            corpo.addLabel(0, 1, 28, 6, QStringLiteral("Para o Sr(a)"), fonte);
            corpo.addExpression(28, 1, largura - 28, 6, [cps] { return campo(cps, "A_NOME"); }).font = negrito;
        } else {
            corpo.addShape(0, 2, largura, 16, ShapeType::Rectangle);
            // Added after the rectangle and given a white background so that it covers the frame's
            // top edge at 2 mm and the caption reads as part of the border.
            corpo.addLabel(3, 0, 18, 4, QStringLiteral(" Paciente "), pequena).background = QColor(Qt::white);
            corpo.addLabel(2, 4, 12, 6, QStringLiteral("Nome:"), fonte);
            corpo.addExpression(15, 4, largura - 17, 6, [cps] { return campo(cps, "A_NOME"); }).font = negrito;
            corpo.addExpression(2, 11, 38, 6, [paciente] {
                      const QDateTime n = receita::campoData(paciente, "NASC");
                      return QStringLiteral("Nasc: ") + (n.isValid() ? n.toString(QStringLiteral("dd/MM/yyyy")) : QString());
                  }).font = fonte;
            // The age is counted to the attendance's date, so a later reprint shows the same
            // number. An invalid birth date leaves only the label.
            corpo.addExpression(42, 11, 28, 6, [paciente, cps] {
                      const QDate n = receita::campoData(paciente, "NASC").date();
                      const QDate em = receita::campoData(cps, "A_DATAFAT").date();
                      return QStringLiteral("Idade: ") + (n.isValid() ? QString::number(core::CalculaIdade(n, em)) : QString());
                  }).font = fonte;
            Item& n = corpo.addExpression(72, 11, largura - 74, 6, [cps] { return QStringLiteral("Atendimento: ") + campo(cps, "CODIGOCPS"); });
            n.font = fonte;
            n.align = Align::Right;
        }
    }
    corpo.addLabel(0, caixaPaciente ? 20 : 1, largura, 6, legenda, negrito);

    // Each call starts a fresh counter, so numbering begins at 1 on every print.
    auto contador = std::make_shared<int>(0);
    const QString modelo = LeParametro(QStringLiteral("MODELORECEITA"));
    auto linha = std::make_shared<LinhaReceita>();
    Band& itens = r.addSubDetail(hItem, DadosConta()->CPS7);
    itens.autoStretch = true;
    // The row is formatted here once and the items below only read the shared result. If each item
    // called linhaReceita itself, the counter would go up several times per row.
    itens.beforePrint = [this, contador, modelo, linha, cps7 = DadosConta()->CPS7](Band&) {
        *linha = linhaReceita(cps7, modelo, w_Contar, xRM_2LINAS_MED, *contador);
        return true;
    };
    itens.addExpression(0, 0.5, 8, 5, [linha] { return linha->numero; }).font = fonte;
    itens.addMemo(8, 0.5, largura - 8, 5, [linha] { return linha->linha1; }).font = fonte;
    // linha2 is filled only by model "0", so other models get no second line.
    if (modelo == QLatin1String("0")) itens.addMemo(8, 6, largura - 8, 5, [linha] { return linha->linha2; }).font = fonte;

    Band& rod = r.addBand(BandType::Summary, hRod);
    rod.beforePrint = [hRod](Band&) { return hRod > 0; };
    if (hRod > 0) {
        // The professional is read once while building and shared by the name and council items.
        // If none is found both print blank and the line above them stays.
        auto prof = std::make_shared<receita::Profissional>(receitaProfissional());
        Item& c = rod.addExpression(0, 2, largura, 5, [] { return receitaCidadeHoje(); });
        c.font = fonte;
        c.align = Align::Right;
        const double base = std::max(10.0, hRod - 14);
        rod.addShape(largura / 2 - 35, base, 70, 0.3, ShapeType::HorizontalLine);
        Item& m = rod.addExpression(0, base + 1, largura, 5, [prof] { return prof->achado ? prof->nomeImpresso() : QString(); });
        m.font = negrito;
        m.align = Align::Center;
        Item& cr = rod.addExpression(0, base + 6, largura, 5, [prof] {
            return prof->achado ? prof->tipoConselho + QStringLiteral(" - ") + prof->cremeb + QStringLiteral(" / ") + prof->ufCremeb : QString();
        });
        cr.font = fonte;
        cr.align = Align::Center;
    }
    if (rodapePe > 0) {
        Band& pe = r.addBand(BandType::PageFooter, mm(rodapePe));
        pe.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
        pe.addSystemData(0, 0.5, 28, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
        pe.addSystemData(29, 0.5, 24, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
        pe.addSystemData(54, 0.5, 20, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
        pe.addLabel(76, 0.5, 16, 3.5, QStringLiteral("receita"), pequena);
        pe.addLabel(0, 4.5, largura, 3, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), Font(QStringLiteral("Arial"), 5));
        pe.addLabel(0, 7, largura, 2.5, QStringLiteral("Impresso pelo próprio estabelecimento"), Font(QStringLiteral("Arial"), 5));
    }
    // Closing and opening runs the query again, so the layout starts at the first item and sees
    // changes made since it was last opened.
    DadosConta()->CPS7->close();
    DadosConta()->CPS7->open();
    return r.layout();
}

report::Document TImpressoReceita::Documento()
{
    // A query of its own leaves the shared CPS7 and its position alone. It may be local because
    // the layout is finished before the function returns.
    db::Query consulta(SGBD()->Fatura, SGBD()->TransFatura);
    db::Query* Cps7 = &consulta;
    // The rows must come sorted by tipo_adm first, since the print starts a group when that value
    // changes; in another order the same group heading would appear several times.
    Cps7->setSql(QStringList{QStringLiteral("select sequencia, codigocps7, tipo_posologia, tipo_adm, tipo_apres, medicamento, "
                                            "quantidade, nome from cps7"),
                             QStringLiteral("where codigocps7 = :cps"), QStringLiteral("order by tipo_adm, medicamento")});
    Cps7->setParam(QStringLiteral("CPS"), cps);
    return documentoImpressoReceita(Cps7);
}

TImpressoReceita& ImpressoReceita()
{
    static TImpressoReceita* forma = new TImpressoReceita;
    return *forma;
}

namespace {

// Expects a query that is ready but not yet open. The patient and doctor names come from CPS1 and
// the items from this query, so both have to be on the same attendance.
report::Document documentoImpressoReceita(db::Query* Cps7)
{
    using namespace report;
    db::Query* cps = DadosAtendimento()->CPS1;
    if (!cps->active()) cps->open();
    Report r;
    r.title = QStringLiteral("Relatório do Morquin");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 15, 15, 15});
    r.setDataSet(Cps7);
    const double largura = r.page().bodyWidth();
    const Font fonte(QStringLiteral("Arial"), 10);
    const Font negrito(QStringLiteral("Arial"), 10, true);
    // An empty band that keeps the top of each page free.
    r.addBand(BandType::PageHeader, mm(100));
    Band& titulo = r.addBand(BandType::Title, 10);
    titulo.addLabel(0, 1, 25, 6, QStringLiteral("Para Sr(a).: "), fonte);
    titulo.addExpression(25, 1, largura - 25, 6, [cps] { return campo(cps, "A_NOME"); }).font = negrito;
    Band& grupo = r.addGroupHeader(8, QStringLiteral("TIPO_ADM"));
    grupo.addDbText(0, 1.5, largura, 5.5, QStringLiteral("TIPO_ADM")).font = Font(QStringLiteral("Arial"), 11, true);
    Band& item = r.addBand(BandType::Detail, mm(20));
    item.autoStretch = true;
    item.beforePrint = [q = Cps7](Band& b) {
        // The height is set for each item in both cases, because the band is reused: an item with
        // TIPO_POSOLOGIA gets mm(42), and the next one without it must go back to mm(20).
        b.height = mm(campo(q, "TIPO_POSOLOGIA").isEmpty() ? 20 : 42);
        return true;
    };
    // Holding the report by reference works because the layout runs inside this function, while r
    // still exists.
    item.addExpression(0, 0.5, 8, 5, [&r] { return QString::number(r.detailNumber()) + QLatin1Char(')'); }).font = fonte;
    // A manual item has only its typed text.
    item.addExpression(8, 0.5, 95, 5, [q = Cps7] {
            const QString manual = receita::itemManual(q);
            return manual.isEmpty() ? campo(q, "MEDICAMENTO") : manual;
        }).font = negrito;
    item.addDbText(105, 0.5, 20, 5, QStringLiteral("QUANTIDADE")).font = fonte;
    item.addDbText(127, 0.5, largura - 127, 5, QStringLiteral("TIPO_APRES")).font = fonte;
    // The posology is stored as RTF and converted before printing; autoStretch lets the item grow
    // when it takes more than one line.
    item.addRichText(8, 5.5, largura - 8, 5, [q = Cps7] { return receita::rtfParaHtml(campo(q, "TIPO_POSOLOGIA")); });
    Band& pe = r.addBand(BandType::PageFooter, 30);
    auto prof = std::make_shared<receita::Profissional>(receitaProfissional());
    Item& dt = pe.addExpression(0, 2, largura, 5, [] { return receitaCidadeHoje(); });
    dt.font = fonte;
    dt.align = Align::Right;
    pe.addShape(largura / 2 - 40, 17, 80, 0.3, ShapeType::HorizontalLine);
    Item& nm = pe.addExpression(0, 18, largura, 5, [cps] { return campo(cps, "NOMEMEDICO"); });
    nm.font = negrito;
    nm.align = Align::Center;
    // Blank when no professional was found; otherwise "CRM", "1234" and "BA" give "CRM - 1234 /
    // BA".
    Item& crm = pe.addExpression(0, 23, largura, 5, [prof] {
        return prof->achado ? prof->tipoConselho + QStringLiteral(" - ") + prof->cremeb + QStringLiteral(" / ") + prof->ufCremeb : QString();
    });
    crm.font = fonte;
    crm.align = Align::Center;
    // The bands only hold the pointer, so opening can wait until here, but it must come before the
    // layout, which walks the rows.
    Cps7->open();
    return r.layout();
}

}  // namespace
