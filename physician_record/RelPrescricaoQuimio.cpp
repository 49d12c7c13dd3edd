/*
 * Lays out a chemotherapy prescription on landscape A4. The constructor only prepares two queries,
 * one for the record and one for its drugs, which share the parameter name INDICE; Documento binds
 * and reopens both, then builds the bands. The values of the header, title and footer are read as
 * text while the bands are built, whereas the drug line is bound to the items query and filled in
 * row by row during layout. Both queries are members, so one object can print several records in
 * turn.
 */
#include "physician_record/RelPrescricaoQuimio.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace quimio {

// The comparison ignores case and surrounding blanks, so " p " gives "Paliativo". An unknown code
// comes back trimmed but in its own case, and an empty one stays empty.
QString Finalidade(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    if (c == QLatin1String("N")) return QStringLiteral("Neo-Adjuvante");
    if (c == QLatin1String("A")) return QStringLiteral("Adjuvante");
    if (c == QLatin1String("P")) return QStringLiteral("Paliativo");
    if (c == QLatin1String("C")) return QStringLiteral("Curativo");
    return codigo.trimmed();
}

}  // namespace quimio

namespace {

// A number of the record as it is written on paper: "1,75"; empty when null.
QString quimioNumero(db::Query* q, const char* nome)
{
    const QString t = impressao::texto(q, nome);
    if (t.isEmpty()) return t;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Ten significant digits in 'g' form drop trailing zeros and binary rounding noise: "1.750"
    // becomes "1,75".
    return ok ? QString::number(v, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')) : t;
}

}  // namespace

TRelPrescricaoQuimio::TRelPrescricaoQuimio(QObject* parent)
    : QObject(parent),
      Prescricao(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)),
      Itens(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura))
{
    // Left joins keep the prescription printable when the patient, the attendance or its physician
    // is not found; only those columns are null. The physician is reached through the attendance,
    // not through the prescription itself.
    Prescricao->setSql(QStringList{
        QStringLiteral("SELECT CPSONCO.INDICE, CPSONCO.CODIGOCPS, CPSONCO.DATA1, CPSONCO.PESO, CPSONCO.ALTURA, CPSONCO.SC, CPSONCO.DIAGNOSTICO, "
                       "CPSONCO.FINALIDADE, CPSONCO.DATAQUIMIOTERAPIA, CPSONCO.CHECAEXAME, CPSONCO.MEDICACOES, PACIENTE.A_NOME, "
                       "MEDICOS.A_NOME AS MEDICO FROM CPSONCO"),
        QStringLiteral("LEFT JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPSONCO.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN CPS1 ON (CPS1.CODIGOCPS = CPSONCO.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"),
        QStringLiteral("WHERE CPSONCO.INDICE = :INDICE")});
    // Sorted by the items' own key, so that the drugs keep the same order at each printing.
    Itens->setSql(QStringList{QStringLiteral("SELECT DROGA, DOSEPROTOCOLO, MEDIDA, DOSEDIARIA, TIPOINFUSAO, CICLO, VIA, OBSERVACAO FROM CPSONCOITENS"),
                              QStringLiteral("WHERE CPSONCO = :INDICE"), QStringLiteral("ORDER BY INDICE")});
}

// Defined here, where db::Query is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
TRelPrescricaoQuimio::~TRelPrescricaoQuimio() = default;

report::Document TRelPrescricaoQuimio::Documento(int indice)
{
    using namespace report;
    // Closing first lets a second call on the same object read the new record. Both queries must
    // be open before the bands below read from them.
    for (db::Query* q : {Prescricao.get(), Itens.get()}) {
        q->close();
        q->setParam(QStringLiteral("INDICE"), indice);
        q->open();
    }
    db::Query* p = Prescricao.get();
    db::Query* it = Itens.get();
    const relsql::Empresa empresa = impressao::empresaAtual();

    Report r;
    r.title = QStringLiteral("Prescrição de Quimioterapia");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);

    Band& cab = r.addBand(BandType::PageHeader, 34);
    relsql::cabecalhoEmpresa(cab, L, empresa, QStringLiteral("E-mail..:"));
    cab.addLabel(0, 23, L, 6, QStringLiteral("Prescrição de Quimioterapia"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    // The value starts where the caption ends and always gets a width of 45. The parameter r is
    // the caption and hides the report of the same name.
    const auto rotulo = [&negrito, &normal](Band& b, double x, double y, double w, const QString& r, const QString& v) {
        b.addLabel(x, y, w, 4, r, negrito);
        b.addLabel(x + w, y, 45, 4, v, normal);
    };
    // Only the part before the decimal point is printed: "1234.00" gives 1234.
    rotulo(cab, 0, 29, 26, QStringLiteral("Nº Atendimento:"), impressao::texto(p, "CODIGOCPS").section(QLatin1Char('.'), 0, 0));
    rotulo(cab, 90, 29, 24, QStringLiteral("Nº Prescrição:"), impressao::texto(p, "INDICE"));
    rotulo(cab, 180, 29, 28, QStringLiteral("Data Prescrição:"), impressao::data(p, "DATA1"));

    Band& titulo = r.addBand(BandType::Title, 36);
    titulo.autoStretch = true;
    // The name needs more than the 45 of the helper, so only the caption is drawn here and the
    // value gets its own label at 16, right after it. The allergy line does the same.
    rotulo(titulo, 0, 1, 16, QStringLiteral("Paciente:"), QString());
    titulo.addLabel(16, 1, 120, 4, impressao::texto(p, "A_NOME"), normal);
    rotulo(titulo, 140, 1, 11, QStringLiteral("Peso:"), quimioNumero(p, "PESO"));
    rotulo(titulo, 200, 1, 12, QStringLiteral("Altura:"), quimioNumero(p, "ALTURA"));
    rotulo(titulo, 0, 6, 36, QStringLiteral("Superfície Corpórea:"), quimioNumero(p, "SC"));
    rotulo(titulo, 90, 6, 20, QStringLiteral("Finalidade:"), quimio::Finalidade(impressao::texto(p, "FINALIDADE")));
    rotulo(titulo, 160, 6, 20, QStringLiteral("Data Início:"), impressao::data(p, "DATAQUIMIOTERAPIA"));
    const QString checa = impressao::texto(p, "CHECAEXAME");
    // S and N are spelled out; another stored value, or none, is printed as it is.
    rotulo(titulo, 0, 11, 24, QStringLiteral("Checar Exame:"),
           checa == QLatin1String("S") ? QStringLiteral("Sim") : checa == QLatin1String("N") ? QStringLiteral("Não") : checa);
    rotulo(titulo, 90, 11, 14, QStringLiteral("Alergia:"), QString());
    titulo.addLabel(104, 11, L - 104, 4, impressao::texto(p, "MEDICACOES"), normal);
    titulo.addLabel(0, 16, 24, 4, QStringLiteral("Diagnóstico:"), negrito);
    titulo.addMemo(24, 16, L - 24, 4, text::plainTextOf(impressao::texto(p, "DIAGNOSTICO"))).font = normal;
    // The column heads, with the five days of the cycle to be written in.
    const double colunas[] = {0, 50, 72, 90, 108, 124, 142};
    // The five days of the cycle right of the observation, to the page's edge.
    const double dias = 174, largDia = (L - dias) / 5;
    const char* const cabecas[] = {"Droga", "Dose Protocolo", "Dose Diária", "TP Infusão", "Dias Ciclo", "Via", "Observação"};
    // Each head is as wide as the distance to the next column; the last has no next one and takes
    // 30. The drug line uses the same left edges, so moving a column means checking the cell
    // widths there too.
    for (int i = 0; i < 7; ++i) titulo.addLabel(colunas[i], 26, i < 6 ? colunas[i + 1] - colunas[i] : 30, 4, QString::fromUtf8(cabecas[i]), negrito);
    // With a body width of 277 (297 less two margins of 10), each day gets (277 - 174) / 5 = 20.6.
    for (int d = 0; d < 5; ++d)
        titulo.addLabel(dias + d * largDia, 26, largDia, 4, QStringLiteral("D___  ___/___/___"), Font(QStringLiteral("Arial"), 6.5));
    titulo.addShape(0, 31, L, 0.3, ShapeType::HorizontalLine);

    // The detail band below is repeated for each row of this query, while the other bands print
    // the single record.
    r.setDataSet(it);
    Band& linha = r.addBand(BandType::Detail, 6);
    linha.autoStretch = true;
    linha.addDbText(colunas[0], 0.5, 49, 5, QStringLiteral("DROGA"), it);
    // Evaluated for the row being printed, not when the band is built. The unit is added only to a
    // dose that exists, so it never stands alone: 75.5 with "MG" gives "75,5 MG".
    linha.addExpression(colunas[1], 0.5, 21, 5, [it] {
        const QString dose = quimioNumero(it, "DOSEPROTOCOLO");
        return dose.isEmpty() ? dose : dose + QLatin1Char(' ') + impressao::texto(it, "MEDIDA");
    });
    linha.addDbText(colunas[2], 0.5, 17, 5, QStringLiteral("DOSEDIARIA"), it);
    linha.addDbText(colunas[3], 0.5, 17, 5, QStringLiteral("TIPOINFUSAO"), it);
    linha.addDbText(colunas[4], 0.5, 15, 5, QStringLiteral("CICLO"), it);
    linha.addDbText(colunas[5], 0.5, 17, 5, QStringLiteral("VIA"), it);
    linha.addDbMemo(colunas[6], 0.5, 30, 5, QStringLiteral("OBSERVACAO"), it);
    // Sets the font of the items added so far, so a text item added after this loop would need its
    // own. The boxes that follow hold no text.
    for (const auto& i : linha.items()) i->font = normal;
    // Placed with the same step as the day heads, so each box stands under its day; 1 is left free
    // on either side.
    for (int d = 0; d < 5; ++d) linha.addShape(dias + d * largDia + 1, 0.5, largDia - 2, 5, ShapeType::Rectangle);

    Band& rodape = r.addBand(BandType::PageFooter, 30);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 2, 24, 4, QStringLiteral("Parâmetros:"), negrito);
    rodape.addShape(24, 5.5, 90, 0.2, ShapeType::HorizontalLine);
    // The boxes are 30 wide at a step of 32, which leaves 2 between them.
    for (int i = 0; i < 5; ++i) {
        rodape.addShape(120 + i * 32, 1, 30, 11, ShapeType::Rectangle);
        rodape.addLabel(121 + i * 32, 2, 28, 4, QStringLiteral("Liberado:"), negrito);
    }
    rodape.addLabel(0, 14, 26, 4, QStringLiteral("Médico / Data:"), negrito);
    rodape.addLabel(26, 14, 90, 4, impressao::texto(p, "MEDICO"), normal);
    rodape.addLabel(120, 14, 22, 4, QStringLiteral("Observação:"), negrito);
    rodape.addShape(142, 17.5, L - 142, 0.2, ShapeType::HorizontalLine);
    rodape.addLabel(0, 24, 28, 4, QStringLiteral("Data Impressão:"), negrito);
    // Taken once while the document is built, so it is the same on all its pages.
    rodape.addLabel(28, 24, 40, 4, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")), normal);
    rodape.addSystemData(L - 30, 24, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setAlign(Align::Right).font = normal;
    return r.layout();
}
