/*
 * Builds a printed patient term from a stored template and the attendance that the shared CPS1
 * stands on. Documento loads the template first, since its layout and type decide the orientation
 * and some of the rows, then moves the shared patient and insurer to those of the attendance. From
 * there it fills bands from top to bottom: company and title, responsible person and patient,
 * template text, optional signature and picture, footer. Horizontal positions derive from the body
 * width, so the paper has to be settled before anything is placed. The caller sets the title and
 * template key beforehand.
 */
#include "inpatient/FichaTermo.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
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

// Gives an invalid date for a blank column, which the age calculation tests with isValid() before
// it uses the value.
QDate fichaTermoData(db::Query* q, const char* nome)
{
    if (impressao::texto(q, nome).isEmpty()) return {};
    return q->findField(QLatin1String(nome))->asDateTime().date();
}

// The column may deliver a plain time or a full timestamp, so the value's type decides how the
// time is taken. Blank gives an empty text, so a missing hour does not print as 00:00.
QString fichaTermoHora(db::Query* q, const char* nome)
{
    if (impressao::texto(q, nome).isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    const QVariant v = f->value();
    return (v.typeId() == QMetaType::QTime ? v.toTime() : f->asDateTime().time()).toString(QStringLiteral("hh:mm"));
}

}  // namespace

TFicha_Termo::TFicha_Termo(QObject* parent) : QObject(parent) {}

TFicha_Termo::~TFicha_Termo() = default;

report::Document TFicha_Termo::Documento()
{
    using namespace report;
    db::Query memorando(SGBD()->Fatura, SGBD()->TransFatura);
    memorando.setSql(QStringLiteral("SELECT TEXTO, TIPO, ASSINATURA, LAYOUT, LOGO FROM MEMORANDO WHERE INDICE = :INDICE"));
    memorando.setParam(QStringLiteral("INDICE"), TipoMemo);
    memorando.open();
    // Leaves before the shared patient and insurer are moved, so a missing template does not
    // disturb them; Paisagem and TermoPaciente then keep their values from the previous print.
    if (memorando.isEmpty()) return {};
    const auto m = [&memorando](const char* nome) { return impressao::texto(&memorando, nome); };
    // Only "H" means landscape; an empty or different value gives portrait.
    Paisagem = m("LAYOUT") == QLatin1String("H");
    TermoPaciente = m("TIPO") == QLatin1String("Termo Paciente");

    db::DataSet* cps = DadosAtendimento()->CPS1;
    const auto c = [cps](const char* nome) { return impressao::texto(cps, nome); };
    // Must come before the first use of p(): the patient columns are read from the shared Paciente
    // query, which this call sets to the attendance's patient.
    Dados()->FixaPaciente(c("CODIGOPAC"));
    db::Query* pac = DadosPacientes()->Paciente;
    const auto p = [pac](const char* nome) { return impressao::texto(pac, nome); };
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {c("CONVENIO").toInt()});
    // Has to stay a named local: the company is switched for as long as this object lives, which
    // must cover empresaAtual() below. The return value of layout() is built before it is
    // destroyed.
    const EmpresaConvenio empresa;

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Paisagem ? Orientation::Landscape : Orientation::Portrait, {10, 10, 10, 10});
    AjustaPapel(r);
    // The workstation's paper may have changed the orientation, but the template's choice wins.
    // This stands before bodyWidth(), because a width measured earlier would belong to the wrong
    // side of the sheet.
    if (Paisagem != (r.page().orientation == Orientation::Landscape)) r.page().orientation = Paisagem ? Orientation::Landscape : Orientation::Portrait;
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const Font secao(QStringLiteral("Arial"), 10, true);

    Band& cab = r.addBand(BandType::PageHeader, 38);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    cab.addLabel(0, 23, L, 7, w_Titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(0, 31, 16, 5, QStringLiteral("CPS:"), negrito);
    cab.addLabel(16, 31, 30, 5, c("CODIGOCPS"), normal);
    cab.addLabel(L - 70, 31, 10, 5, QStringLiteral("Data:"), negrito);
    cab.addLabel(L - 60, 31, 22, 5, impressao::data(cps, "A_DATAFAT"), normal);
    cab.addLabel(L - 36, 31, 10, 5, QStringLiteral("Hora:"), negrito);
    cab.addLabel(L - 26, 31, 26, 5, fichaTermoHora(cps, "A_HORA"), normal);
    cab.addShape(0, 37, L, 0.3, ShapeType::HorizontalLine);

    // The person responsible: the attendance's, column by column, else the patient's own.
    const auto resp = [&](const char* coluna, const QString& doPaciente) {
        const QString v = c(coluna);
        return v.isEmpty() ? doPaciente : v;
    };
    Band& b = r.addBand(BandType::Title, 49);
    b.addLabel(0, 0, 60, 5, QStringLiteral("RESPONSÁVEL"), secao);
    // Prints a bold caption and starts the value exactly where the caption's width ends: x = 0 and
    // wr = 12 put the value at 12. A longer caption therefore needs a larger wr and a smaller wv.
    const auto campo = [&b, negrito, normal](double x, double y, double wr, double wv, const QString& rotulo, const QString& valor) {
        b.addLabel(x, y, wr, 4.5, rotulo, negrito);
        b.addLabel(x + wr, y, wv, 4.5, valor, normal);
    };
    // The right-hand column starts here, and its last field takes what is left. With L = 190, meio
    // is 95, the CPF caption starts at 157 and its value gets 190 - 95 - 62 - 9 = 24.
    const double meio = L / 2;
    campo(0, 6, 12, meio - 14, QStringLiteral("Nome:"), resp("RESPONSAVEL", p("A_NOME")));
    campo(meio, 6, 20, 40, QStringLiteral("Identidade:"), resp("IDENTIDADE", p("IDENTIDADE")));
    campo(meio + 62, 6, 9, L - meio - 62 - 9, QStringLiteral("CPF"), resp("A_CPF", p("A_CPF")));
    campo(0, 11, 16, meio - 18, QStringLiteral("Telefone:"), resp("TELEFONE", p("TELEFONE")));
    campo(meio, 11, 16, L - meio - 16, QStringLiteral("Endereço:"), resp("ENDERECO", p("ENDERECO") + QStringLiteral(",") + p("NUMERO")));
    campo(0, 16, 14, meio - 16, QStringLiteral("Bairro:"), resp("BAIRRO", p("BAIRRO")));
    campo(meio, 16, 14, L - meio - 14, QStringLiteral("Cidade"), resp("CIDADE", p("CIDADE")));
    // Needed only when the signer may be someone other than the patient. The rows below have fixed
    // positions, so leaving it out leaves its row blank and moves nothing.
    if (!TermoPaciente)
        campo(0, 21, 62, L - 62, QStringLiteral("RESPONSÁVEL PELO(A) SENHOR(A):"), c("A_NOME").isEmpty() ? p("A_NOME") : c("A_NOME"));
    b.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    b.addLabel(0, 28, 60, 5, QStringLiteral("PACIENTE"), secao);
    campo(0, 34, 10, 22, QStringLiteral("CPS:"), c("CODIGOCPS"));
    // The patient's name takes the rest of its row, the insurer a row of its own below.
    b.addLabel(34, 34, L - 34, 4.5, c("A_NOME").isEmpty() ? p("A_NOME") : c("A_NOME"), negrito);
    campo(0, 44, 18, L - 18, QStringLiteral("Convênio:"), impressao::texto(conv, "A_NOME"));
    if (TermoPaciente) campo(0, 39, 18, 40, QStringLiteral("Mat./CNS"), c("MATRICULA"));
    // The age is counted up to the attendance date rather than today, so a later reprint shows the
    // same age. If either date is missing the age stays empty.
    const QDate nasc = fichaTermoData(pac, "NASC");
    const QDate atendimento = fichaTermoData(cps, "A_DATAFAT");
    campo(60, 39, 26, 24, QStringLiteral("Dt Nascimento:"), impressao::data(pac, "NASC"));
    campo(meio + 20, 39, 12, 20, QStringLiteral("Idade:"),
          nasc.isValid() && atendimento.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, atendimento)) : QString());

    // The template's text, as long as it is.
    Band& texto = b.addChild(12);
    texto.autoStretch = true;
    const QString t = m("TEXTO");
    QTextDocument doc;
    // Both kinds of template go through a QTextDocument. Plain text is set with setPlainText, so
    // characters such as < and & are escaped by toHtml() and not taken as markup.
    if (text::isRtf(t))
        text::rtfToDocument(t, &doc);
    else
        doc.setPlainText(t);
    texto.addRichText(0, 2, L, 8, doc.toHtml());

    // Tracks the lowest band so far, so the picture hangs under the signature when there is one
    // and directly under the text otherwise.
    Band* ultima = &texto;
    if (m("ASSINATURA") == QLatin1String("S")) {
        Band& ass = ultima->addChild(22);
        ass.addShape(L / 4, 15, L / 2, 0.3, ShapeType::HorizontalLine);
        ass.addLabel(L / 4, 16, L / 2, 5, QStringLiteral("Assinatura do Paciente/Responsável"), normal).setAlign(Align::Center);
        ultima = &ass;
    }
    db::Field* logo = memorando.findField(QStringLiteral("LOGO"));
    if (logo && !logo->isNull()) {
        const QImage imagem = QImage::fromData(logo->value().toByteArray());
        // Bytes that Qt cannot decode give a null image; no band is added then, so no empty gap is
        // printed.
        if (!imagem.isNull()) {
            Band& fig = ultima->addChild(42);
            fig.addImage(0, 2, L, 38, imagem).keepAspect = true;
        }
    }

    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    db::Query* vendedor = DadosUsuarios()->Vendedor;
    const QString atendente = impressao::texto(vendedor, "APELIDO").isEmpty() ? impressao::texto(vendedor, "A_NOME")
                                                                             : impressao::texto(vendedor, "APELIDO");
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // In a Qt date format the quoted part is literal text; unquoted, letters of the captions, such
    // as the H of "Horário", would be read as format codes.
    rod.addSystemData(0, 1, 28, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(30, 1, 24, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(56, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(78, 1, 50, 4, QStringLiteral("Atendente: ") + atendente, pequena);
    // The width keeps this text clear of the form name at the right: with L = 190 it is 38, ending
    // at 168, while the name starts at 170.
    rod.addLabel(130, 1, L - 152, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addLabel(L - 20, 1, 20, 4, QStringLiteral("Ficha_Termo"), pequena).setAlign(Align::Right);
    return r.layout();
}
