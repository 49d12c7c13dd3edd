/*
 * Builds the printable discharge report of one record as a laid-out document. The constructor
 * prepares a single query, and each call of Documento binds a code to it, reads the row, builds
 * the bands and closes it again. The signature image, its enabling flag and the QRLabel17 flag are
 * members read during that call, so they must be set before it. Section list, titles and reason
 * texts come from the relalta helpers, while two installation parameters switch the public funds
 * band and the filled-in date.
 */
#include "inpatient/RelAlta.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/RelAltaComum.h"
#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

QString relAltaCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// A null or invalid date gives an empty string, so its label prints blank.
QString relAltaData(db::Query* q, const char* nome, const char* formato)
{
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

// The report's texts may come as rich text from the entry window.
QString relAltaTexto(db::Query* q, const char* nome) { return text::plainTextOf(relAltaCampo(q, nome)); }

// Whether the attendance's insurer is paid by public funds (kind 10).
bool relAltaPublico(const QString& convenio)
{
    // Without an insurer there is nothing to look up, so the query is skipped and the answer is
    // no.
    if (convenio.isEmpty()) return false;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), convenio.toInt());
    q.open();
    // An insurer code that finds no row counts as not public; the kind is trimmed before it is
    // compared as text.
    return !q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("10");
}

}  // namespace

TRelAlta::TRelAlta(QObject* parent) : QObject(parent)
{
    Alta = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The text is set once; only :codigo changes from one call to the next.
    Alta->setSql(relalta::consulta(QStringLiteral("where alta.codigo  = :codigo")));
}

TRelAlta::~TRelAlta() = default;

report::Document TRelAlta::Documento(int codigo)
{
    using namespace report;
    // Closed first so that the new code is bound to a closed query and the open fetches afresh.
    Alta->close();
    Alta->setParam(QStringLiteral("codigo"), codigo);
    Alta->open();
    // An unknown code yields a default-constructed document, so the caller must be ready for one
    // without content.
    if (Alta->isEmpty()) {
        Alta->close();
        return {};
    }
    db::Query* a = Alta;

    // What the bands print, read once from the report's row.
    const bool recursoPublico = LeParametro(QStringLiteral("RelAltaRecursoPublico")).trimmed() == QLatin1String("S");
    const QString aviso = relAltaPublico(relAltaCampo(a, "CONVENIO"))
                              ? QStringLiteral("ESTA CONTA SERÁ PAGA EXCLUSIVAMENTE COM RECURSOS PÚBLICOS")
                              : QString();
    const QString apelido = relAltaCampo(a, "APELIDO");
    const QDate nasc = receita::campoData(a, "NASC").date();
    // The age is counted up to the day the document is built, not up to DATA; without a valid
    // birth date it stays blank.
    const QString idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString();
    const QString tiss = relAltaCampo(a, "TIPOALTATISS");
    const QString descricaoTiss = relalta::descricaoTiss(tiss);
    // Both the flag and a non-null image are needed; this also decides below whether a closed stay
    // gets its date filled in.
    const bool assinatura = AssinaturaHabilitada && !Assinatura.isNull();
    // The date is filled in when the signed report belongs to a closed stay, or always by choice.
    const bool comData = (assinatura && receita::campoData(a, "DATASAIDA").isValid()) ||
                         LeParametro(QStringLiteral("DataRelAlta")).trimmed() == QLatin1String("S");
    // Starts with a comma because it is appended to the city at the foot; without a date it leaves
    // blanks to fill in by hand.
    const QString dataLocal = comData && receita::campoData(a, "DATA").isValid()
                                  ? QStringLiteral(", ") + relAltaData(a, "DATA", "dd/MM/yyyy")
                                  : QStringLiteral(", ______ / ______ / __________");

    Report r;
    r.title = relalta::titulo(relAltaCampo(a, "MOTIVO"));
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide, so the two side margins of 10 leave 190.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, r.title, Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;
    cab.addLabel(L - 60, 31, 38, 4.5, QStringLiteral("Relatório de alta nº"), negrito);
    cab.addLabel(L - 22, 31, 22, 4.5, relAltaCampo(a, "CODIGO"), normal);

    // Printed only where the installation says so; the notice itself only for public funds.
    if (recursoPublico) {
        // For an insurer of another kind the text is empty, yet the band still takes its height of
        // 7.
        Band& publico = r.addBand(BandType::Title, 7);
        publico.addLabel(0, 1, L, 5, aviso, negrito).align = Align::Center;
    }

    // The height follows the number of rows. Without a social name the rows sit at 1, 6 and 11 and
    // the closing rule at 11 + 6 = 17; with one, a row is added and the rule falls at 22. A new
    // row must raise both heights by 5.
    Band& pac = r.addBand(BandType::Detail, apelido.isEmpty() ? 17 : 22);
    double y = 1;
    // The parameter y hides the outer y, so the caller passes the current row explicitly. A value
    // starts 32 to the right of its label: at x = 140 it runs from 172 to 190, the right edge.
    const auto par = [&pac, normal, negrito](double x, double y, const QString& rotulo, double w, const QString& valor) {
        pac.addLabel(x, y, 32, 4.5, rotulo + QStringLiteral(":"), negrito);
        pac.addLabel(x + 32, y, w, 4.5, valor, normal);
    };
    par(0, y, QStringLiteral("Nome"), 100, relAltaCampo(a, "A_NOME"));
    par(140, y, QStringLiteral("Registro"), 18, relAltaCampo(a, "CODIGOPAC"));
    if (!apelido.isEmpty()) {
        y += 5;
        par(0, y, QStringLiteral("N. Social"), 100, apelido);
    }
    y += 5;
    par(0, y, QStringLiteral("Data do Relatório"), 30, relAltaData(a, "DATA", "dd/MM/yyyy hh:mm"));
    par(70, y, QStringLiteral("Internado em"), 30, relAltaData(a, "A_DATAFAT", "dd/MM/yyyy"));
    par(140, y, QStringLiteral("Atendimento"), 18, relAltaCampo(a, "CODIGOCPS"));
    y += 5;
    par(0, y, QStringLiteral("Naturalidade"), 30, relAltaCampo(a, "NATURALIDADE"));
    par(70, y, QStringLiteral("Data da Alta Medica"), 30, relAltaData(a, "DATA", "dd/MM/yyyy hh:mm"));
    pac.addLabel(140, y, 12, 4.5, QStringLiteral("Idade:"), negrito);
    pac.addLabel(152, y, 10, 4.5, idade, normal);
    pac.addLabel(165, y, 9, 4.5, QStringLiteral("CID:"), negrito);
    pac.addLabel(174, y, L - 174, 4.5, relAltaCampo(a, "A_CID"), normal);
    pac.addShape(0, y + 6, L, 0.3, ShapeType::HorizontalLine);

    // Each section becomes a child of the one before it, the first of the patient band, which
    // keeps them printing in the order of kSecoes.
    Band* anterior = &pac;
    for (const auto& secao : relalta::kSecoes) {
        Band& b = anterior->addChild(12);
        b.autoStretch = true;
        // The MEDICAMENTO section is picked out by its column name to get the larger heading.
        const bool exames = QLatin1String(secao.coluna) == QLatin1String("MEDICAMENTO");
        b.addLabel(0, 1, L, 5, QString::fromUtf8(secao.cabecalho), exames ? Font(QStringLiteral("Arial"), 11, true, true) : negrito);
        b.addMemo(0, 6, L, 5, relAltaTexto(a, secao.coluna)).font = normal;
        anterior = &b;
    }

    Band& fim = r.addBand(BandType::Summary, 62);
    fim.addLabel(0, 3, 12, 4.5, QStringLiteral("Tipo:"), negrito);
    fim.addLabel(12, 3, 50, 4.5, relalta::textoMotivo(relAltaCampo(a, "MOTIVO")), normal);
    fim.addLabel(64, 3, 30, 4.5, QStringLiteral("Motivo de Alta:"), negrito);
    // Code and description print together or not at all: a code without a known description leaves
    // the reason blank.
    fim.addLabel(94, 3, L - 94, 4.5, tiss.isEmpty() || descricaoTiss.isEmpty() ? QString() : tiss + QStringLiteral(" - ") + descricaoTiss,
                 normal);
    // Centred above the signature line: it ends at 10 + 17 = 27, and the line is at 28.
    if (assinatura) fim.addImage(L / 2 - 30, 10, 60, 17, Assinatura).keepAspect = true;
    fim.addShape(L / 2 - 55, 28, 110, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(L / 2 - 55, 29, 110, 4.5, relalta::medico(relAltaCampo(a, "A_MEDICO")).linha, normal).align = Align::Center;
    if (QRLabel17) {
        fim.addShape(L / 2 - 55, 44, 110, 0.3, ShapeType::HorizontalLine);
        fim.addLabel(L / 2 - 55, 45, 110, 4.5, QStringLiteral("Paciente ou Responsável"), normal).align = Align::Center;
    }
    fim.addLabel(0, 55, L, 4.5, relAltaCampo(DadosEmpresa()->Empresas, "CIDADE") + dataLocal, normal);

    internacao::rodape(r, QStringLiteral("RelAlta"));

    r.setDataSet(a);
    // The layout runs while the query is still open, since the report has it as its dataset; close
    // it only afterwards.
    report::Document doc = r.layout();
    Alta->close();
    return doc;
}
