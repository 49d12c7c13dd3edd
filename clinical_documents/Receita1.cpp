/*
 * Builds the A4 prescription of the current attendance in one pass: the options are read, the
 * attendance's items are opened in a query of their own, the bands are added and the layout is
 * run. For each item row the band's beforePrint fills shared holders with the number and the two
 * lines from LinhasItem, and the band's expressions then read those holders. The attendance,
 * patient and company come from shared queries, so CPS1 must already stand on the attendance to
 * print. The signature and the page footer share one band or use two, depending on the options.
 */
#include "clinical_documents/Receita1.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using receita::campo;
using receita::mm;

// A company parameter with its catalogue default when it was never set.
QString receita1Parametro(const char* nome, const char* padrao)
{
    // A value of blanks only counts as unset and gives the default too.
    const QString v = LeParametro(QLatin1String(nome)).trimmed();
    return v.isEmpty() ? QLatin1String(padrao) : v;
}

}  // namespace

namespace receita1 {

Linhas LinhasItem(db::Query* cps7, const QString& modelo)
{
    // Both lines start empty, so a manual item leaves the second one blank.
    Linhas l;
    // A manual item prints its text as it was typed, on one line.
    if (const QString manual = receita::itemManual(cps7); !manual.isEmpty()) {
        l.primeira = manual;
        return l;
    }
    const QString nome = campo(cps7, "MEDICAMENTO");
    const QString qtde = campo(cps7, "QUANTIDADE");
    const QString posologia = text::plainTextOf(campo(cps7, "TIPO_POSOLOGIA")).trimmed();
    // Only an exact "0" picks this model; an unset MODELORECEITA takes the other branch.
    if (modelo == QLatin1String("0")) {
        l.primeira = nome;
        // The blank after the quantity goes with it, so an item without quantity has no double
        // space: "Uso: 2 CAIXA, via ORAL, ..." becomes "Uso: CAIXA, via ORAL, ...".
        l.segunda = QStringLiteral("Uso: ") + (qtde.isEmpty() ? QString() : qtde + QLatin1Char(' ')) + campo(cps7, "TIPO_APRES") + QStringLiteral(", via ") +
                    campo(cps7, "TIPO_ADM") + QStringLiteral(", ") + posologia;
    } else {
        const QString apresentacao = (qtde + QLatin1Char(' ') + campo(cps7, "TIPO_APRES")).trimmed();
        // The name, a blank and the dashes fill 60 characters: a name of 20 gets 60 - 20 - 1 = 39
        // dashes. From 59 characters on qMax gives no dashes, and the name is printed whole,
        // pushing the presentation to the right.
        l.primeira = nome + QLatin1Char(' ') + core::RepeteTexto(QStringLiteral("-"), qMax(0, 60 - static_cast<int>(nome.size()) - 1)) +
                     core::AlinhaDireita(apresentacao, static_cast<int>(apresentacao.size()) + 1);
        // Older rows begin the posology with a separator, which is not printed;
        // the picker stores it without one, and its first letter stays.
        l.segunda = (!posologia.isEmpty() && !posologia.at(0).isLetterOrNumber() ? posologia.mid(1) : posologia).trimmed();
    }
    return l;
}

}  // namespace receita1

TReceita1& Receita1()
{
    // Created at the first call and kept until the program ends, so the fields hold the options of
    // the last print.
    static TReceita1* forma = new TReceita1;
    return *forma;
}

report::Document TReceita1::Documento()
{
    using namespace report;
    db::Query* cps = DadosAtendimento()->CPS1;
    // This comes before NASC is read below, because the birth date is taken from the shared
    // patient query.
    Dados()->FixaPaciente(campo(cps, "CODIGOPAC"));
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    // The page footer is on by default; any set value other than "S" turns it off.
    const bool rodapePagina = receita1Parametro("RM_A5_RODAPE", "S") == QLatin1String("S");
    w_Contar = LeParametro(QStringLiteral("RM_CONTADOR")).trimmed();
    xRM_2LINAS_MED = LeParametro(QStringLiteral("RM_2LINAS_MED")).trimmed();
    const bool assinaturaEmbaixo = LeParametro(QStringLiteral("RM_RDEP_BAIXO")).trimmed() == QLatin1String("S");
    // Not numbers: the message is shown and the print stops.
    const double alturaAssinatura = mm(receita::inteiroDaOpcao(receita1Parametro("RM_RDEP_ALTURA", "100"), 100));
    const double alturaItem = mm(receita::inteiroDaOpcao(receita1Parametro("RM_ALTURA_LINHA", "35"), 35));
    const QString modelo = LeParametro(QStringLiteral("MODELORECEITA")).trimmed();
    const QDate nasc = receita::campoData(DadosPacientes()->Paciente, "NASC").date();
    const QDate inicio = receita::campoData(cps, "A_DATAFAT").date();
    // The age is reckoned at the attendance's date and not today's, so a later reprint shows the
    // same age. It stays blank when either date is missing.
    const QString idade = nasc.isValid() && inicio.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, inicio)) : QString();

    // A query of its own leaves the current row of the shared item list alone. The band receives
    // only the raw pointer, so the query has to live until the layout has run.
    auto itens = std::make_shared<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    itens->setSql(QStringList{QStringLiteral("select sequencia, codigocps7, tipo_posologia, tipo_adm, tipo_apres, medicamento, quantidade, nome from cps7"),
                              QStringLiteral("where codigocps7 = :cps"), QStringLiteral("order by sequencia")});
    itens->setParam(QStringLiteral("cps"), receita::campoInteiro(cps, "CODIGOCPS"));
    itens->open();

    Report r;
    r.title = QStringLiteral("Receita Médica");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 15, 10});
    AjustaPapel(r, QStringLiteral("A4"));
    // Read after the paper is settled, since every position below is reckoned from this width.
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 9, true);
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 7, QStringLiteral("Receita Médica"), Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;

    Band& paciente = r.addBand(BandType::Title, 24);
    paciente.addShape(0, 1, L, 14, ShapeType::Rectangle);
    paciente.addLabel(2, 0, 20, 3.5, QStringLiteral(" Paciente "), n);
    paciente.addLabel(2, 4, 12, 4.5, QStringLiteral("Nome:"), n);
    paciente.addLabel(14, 4, 120, 4.5, campo(cps, "A_NOME"), f);
    paciente.addLabel(L - 30, 4, 28, 4.5, campo(cps, "CODIGOCPS"), n).align = Align::Right;
    paciente.addLabel(2, 9, 12, 4.5, QStringLiteral("Idade:"), n);
    paciente.addLabel(14, 9, 20, 4.5, idade, f);
    paciente.addLabel(40, 9, 11, 4.5, QStringLiteral("Nasc:"), n);
    paciente.addLabel(51, 9, 30, 4.5, nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString(), f);
    paciente.addLabel(0, 18, L, 5, QStringLiteral("- Itens Prescritos  -"), n).align = Align::Center;

    // Takes no height of its own; the printed rows come from the sub-detail bound to the item
    // query.
    r.addBand(BandType::Detail, 0);
    Band& item = r.addSubDetail(alturaItem, itens.get());
    // The count starts at 0 in each print, so the first item is number 1. These holders are shared
    // pointers because the lambdas below keep using them during the layout.
    auto contador = std::make_shared<int>(0);
    auto linhas = std::make_shared<receita1::Linhas>();
    auto numero = std::make_shared<QString>();
    // Number and lines are worked out once per row, before the expressions read them; advancing
    // the count inside an expression would tie it to how often that is evaluated. With "S" every
    // item gets a dash and the count stands still.
    item.beforePrint = [this, itens, contador, linhas, numero, modelo](Band&) {
        *numero = w_Contar == QLatin1String("S") ? QStringLiteral("-") : QString::number(++*contador);
        *linhas = receita1::LinhasItem(itens.get(), modelo);
        return true;
    };
    item.addExpression(0, 1, 8, 5, [numero] { return *numero; }).font = n;
    // A fixed-width font, needed for the dash padding: with 60 characters before it, the
    // presentation begins at the same column on each row.
    item.addExpression(9, 1, L - 9, 5, [linhas] { return linhas->primeira; }).font = Font(QStringLiteral("Courier New"), 9, true);
    item.addExpression(9, 6, L - 9, 5, [linhas] { return linhas->segunda; }).font = f;

    // Under RM_RDEP_BAIXO the signature stands at the foot of the page.
    Band& assina = r.addBand(assinaturaEmbaixo ? BandType::PageFooter : BandType::Summary, alturaAssinatura + (assinaturaEmbaixo && rodapePagina ? 10 : 0));
    // Plan code 3 is signed by the logged professional, any other by the one responsible for the
    // attendance.
    const int medico = receita::campoInteiro(cps, "CODIGOPLA") == 3 ? receita::medicoLogado() : receita::campoInteiro(cps, "MEDRESP");
    const receita::Profissional p = receita::leProfissional(medico);
    // When the professional is not found, name and council number stay blank, but the rule, city
    // and date still print.
    const QString w_Medico = p.achado ? p.nomeImpresso() : QString();
    const QString w_Cremeb = p.achado ? p.tipoConselho + QStringLiteral(" - ") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb : QString();
    db::Query* emp = DadosEmpresa()->Empresas;
    const QString w_Cidade = campo(emp, "CIDADE") + QLatin1Char('-') + campo(emp, "UF") + QStringLiteral(", ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Keeps 16 for the rule and its three rows, the last of which ends at y + 15.5. A height of 30
    // gives y = 14; below 16 the block starts at the top of the band.
    const double y = qMax(0.0, alturaAssinatura - 16);
    assina.addShape(L / 2 - 45, y, 90, 0.3, ShapeType::HorizontalLine);
    assina.addLabel(L / 2 - 45, y + 1, 90, 5, w_Medico, n).align = Align::Center;
    assina.addLabel(L / 2 - 45, y + 6, 90, 4.5, w_Cremeb, f).align = Align::Center;
    assina.addLabel(L / 2 - 45, y + 11, 90, 4.5, w_Cidade, f).align = Align::Center;

    if (rodapePagina) {
        // With the signature at the foot both share one page footer, which was made 10 higher for
        // this, and these rows start right below the signature's height. Otherwise they get a band
        // of their own and start at 1.
        Band& rodape = assinaturaEmbaixo ? assina : r.addBand(BandType::PageFooter, mm(36));
        const double yr = assinaturaEmbaixo ? alturaAssinatura : 1;
        const Font pequena(QStringLiteral("Arial"), 7);
        rodape.addShape(0, yr, L, 0.3, ShapeType::HorizontalLine);
        rodape.addSystemData(0, yr + 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
        rodape.addSystemData(30, yr + 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
        rodape.addLabel(62, yr + 1, 20, 4, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 7, true));
        rodape.addLabel(82, yr + 1, 50, 4, QStringLiteral("www.brenvoldt.com.br"), pequena);
        rodape.addLabel(134, yr + 1, 20, 4, QStringLiteral("receita"), Font(QStringLiteral("Arial"), 6));
        rodape.addSystemData(L - 30, yr + 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(pequena).align = Align::Right;
    }
    // Runs the layout here, while the item query and the holders are still alive.
    return r.layout();
}
