/*
 * Shared pieces for printed attendance sheets: lining up the patient and insurer with the current
 * attendance, naming the logged user, and drawing the company header and the page footer. The data
 * comes from the shared data modules' current rows, so CPS1 must already stand on the attendance
 * to print when posiciona runs. The header and footer add their bands to the caller's report and
 * measure from its body width, so the page has to be set up before they are called.
 */
#include "prints/FichasAtendimentoComum.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "prints/CamposImpressao.h"

namespace fichasatend {

// Takes both keys from CPS1's current row. An attendance with an empty CONVENIO leaves the insurer
// query on whatever row it had.
void posiciona()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(impressao::texto(cps, "CODIGOPAC"));
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    const QString codigo = impressao::texto(cps, "CONVENIO");
    // The codes are compared as text first, so the search is skipped when the insurer is already
    // current; the search itself uses the number.
    if (!codigo.isEmpty() && impressao::texto(conv, "CONVENIO") != codigo) conv->locate(QStringLiteral("CONVENIO"), {codigo.toInt()});
}

// Prefers APELIDO and falls back to A_NOME when it is empty, whereas nomeUsuario reads A_NOME
// directly.
QString atendente()
{
    const QString apelido = impressao::texto(DadosUsuarios()->Vendedor, "APELIDO");
    return apelido.isEmpty() ? impressao::texto(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
}

QString nomeUsuario() { return impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"); }

// Returns the band so the caller can add its own items below the company block. With sempre false,
// an e-mail, CNPJ or telephone that is empty or only spaces loses its caption too, and the other
// lines keep their positions.
report::Band& cabecalho(report::Report& r, double altura, bool sempre)
{
    using namespace report;
    const relsql::Empresa e = impressao::empresaAtual();
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, altura);
    // A logo takes the first 30 units, so the texts start at 32. The left values end at L - 62 in
    // both cases, 4 short of the right column at L - 58.
    const double x = e.logo.isNull() ? 0 : 32;
    if (!e.logo.isNull()) cab.addImage(0, 0, 30, 20, e.logo);
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 8);
    Font nome(QStringLiteral("Arial"), 12, true, true);
    cab.addLabel(x, 0, L - x, 6, e.razaoSocial, nome);
    cab.addLabel(x, 7, 16, 4, QStringLiteral("Endereço:"), rotulo);
    cab.addLabel(x + 16, 7, L - x - 78, 4, e.endereco, valor);
    cab.addLabel(x, 11, 16, 4, QStringLiteral("Cidade..:"), rotulo);
    cab.addLabel(x + 16, 11, L - x - 78, 4, e.cidade, valor);
    if (sempre || !e.email.trimmed().isEmpty()) {
        cab.addLabel(x, 15, 16, 4, QStringLiteral("E-mail:"), rotulo);
        cab.addLabel(x + 16, 15, L - x - 78, 4, e.email, valor);
    }
    if (sempre || !e.cnpj.trimmed().isEmpty()) {
        cab.addLabel(L - 58, 7, 16, 4, QStringLiteral("CNPJ:"), rotulo);
        cab.addLabel(L - 42, 7, 42, 4, e.cnpj, valor);
    }
    if (sempre || !e.telefone.trimmed().isEmpty()) {
        cab.addLabel(L - 58, 11, 16, 4, QStringLiteral("Telefone:"), rotulo);
        cab.addLabel(L - 42, 11, 42, 4, e.telefone, valor);
    }
    cab.addShape(0, kAlturaEmpresa - 1, L, 0.4, ShapeType::HorizontalLine);
    return cab;
}

// An empty formatoData selects the default date caption; otherwise it must be a whole format with
// its caption in quotes. An empty atendente leaves that label out.
void rodape(report::Report& r, const QString& nomeForm, const QString& atendente, const QString& formatoData)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& rod = r.addBand(BandType::PageFooter, 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // A longer date caption pushes the others right.
    const double d = formatoData.isEmpty() ? 0 : 10;
    rod.addSystemData(0, 1, 26 + d, 4, SystemData::Date,
                      formatoData.isEmpty() ? QStringLiteral("'Data: 'dd/MM/yyyy") : formatoData).font = pequena;
    rod.addSystemData(26 + d, 1, 22, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(48 + d, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    if (!atendente.isEmpty()) rod.addLabel(70 + d, 1, L - 70 - d, 4, QStringLiteral("Atendente: ") + atendente, pequena);
    rod.addLabel(0, 5, L - 50, 3.5, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), Font(QStringLiteral("Arial"), 6));
    rod.addLabel(L - 48, 5, 48, 3.5, nomeForm, Font(QStringLiteral("Arial"), 6)).setAlign(Align::Right);
    // The company's report colour behind the footer's texts; a colour that
    // cannot be read leaves the footer white rather than stopping the print.
    rod.beforePrint = [](Band& banda) {
        bool ok = false;
        const QColor cor = ui::colorFromString(impressao::texto(DadosEmpresa()->Empresas, "CORRELATORIO"), &ok);
        if (ok && cor.isValid())
            for (const auto& item : banda.items())
                if (item->kind() != ItemKind::Shape) item->background = cor;
        return true;
    };
}

// Months count from 1, so 3 reads index 2, "Março"; 0 or 13 gives an empty string instead of an
// index out of range.
QString nomeMes(int mes)
{
    static const QStringList nomes{QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                                   QStringLiteral("Abril"),    QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                   QStringLiteral("Julho"),    QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                   QStringLiteral("Outubro"),  QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return mes >= 1 && mes <= 12 ? nomes[mes - 1] : QString();
}

}  // namespace fichasatend
