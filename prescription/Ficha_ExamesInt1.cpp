/*
 * Builds the exam and procedure request sheets of one prescription and shows, prints or exports
 * them. The caller sets the public fields first, since monta() reads the prescription number, the
 * grouping and the signature while building. One query supplies the header, which is copied into
 * fixed labels; the other drives the detail rows, whose expressions read the current row during
 * layout. Those expressions point at a query owned by this object, so a report from monta() must
 * be laid out before the object goes away or monta() runs again.
 */
#include "prescription/Ficha_ExamesInt1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "clinical_documents/Exames.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace {

QString fichaExIntCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// The code as the sheet shows it: 99.99.999-9 for an eight-digit code.
QString fichaExIntCodigo(const QString& c)
{
    const QString d = c.trimmed();
    // Only the length is tested, not whether the characters are digits. "12345678" becomes
    // "12.34.567-8"; a code of another length is returned trimmed but without punctuation.
    if (d.size() != 8) return d;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 3) + QLatin1Char('-') + d.mid(7);
}

}  // namespace

TFicha_ExamesInt1::TFicha_ExamesInt1()
{
    // The default way of showing the sheets. The number of copies matters only for printing; the
    // preview returns before it is used. A failed print is reported to the user here and not
    // passed back to the caller.
    mostra = [](const report::Document& doc, bool direto, int copias) {
        if (!direto) {
            report::preview(doc);
            return;
        }
        report::PrintOptions opcoes;
        opcoes.copies = copias;
        QString erro;
        if (!report::print(doc, opcoes, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    };
}

TFicha_ExamesInt1::~TFicha_ExamesInt1() = default;

// Does not evaluate the expression but looks for the length of its COPY part. For type "L" and
// code "12345678", ",1,4)" gives "L1234", ",1,2)" gives "L12" and anything else gives "L". The
// match is literal, so a blank after a comma would make it group by type alone. A code shorter
// than the prefix is used whole.
QString TFicha_ExamesInt1::ValorGrupo(const QString& expressao, const QString& tipo, const QString& codigo)
{
    if (expressao.contains(QLatin1String(",1,4)"))) return tipo + codigo.left(4);
    if (expressao.contains(QLatin1String(",1,2)"))) return tipo + codigo.left(2);
    return tipo;
}

// Opens both queries, then declares the bands. Field values for the header are read here once;
// those for the rows are read again for each row through the captured query.
std::unique_ptr<report::Report> TFicha_ExamesInt1::monta()
{
    using namespace report;
    // Attendance and patient must exist for the header to be found, while the professional and the
    // insurer are optional and leave their labels blank.
    Exames1 = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    Exames1->setSql(QStringList{
        QStringLiteral("SELECT N.A_NOTAMED, N.DATAHORA, N.CODIGOCPS, N.A_MEDICOS, C.CODIGOPAC, C.A_DATAFAT, C.A_CID, C.MATRICULA, C.CODIGOPLA, "
                       "P.A_NOME AS NOMEPACIENTE, P.NASC, P.SEXO, M.A_NOME AS NOMEMEDICO, M.A_CREMEB, M.UFCREMEB, CV.A_NOME AS NOMECONVENIO"),
        QStringLiteral("FROM NOTAMED N INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = N.A_MEDICOS) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"),
        QStringLiteral("WHERE N.A_NOTAMED = :NOTA")});
    Exames1->setParam(QStringLiteral("NOTA"), Nota);
    Exames1->open();
    // A request is left out only when SELECAO is "N"; COALESCE lets one with a null value through.
    // Sorting by type and then by code keeps together the rows that share a type and a code
    // prefix, which the grouping below relies on: with another order one group could be split over
    // several sheets.
    Exames2 = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    Exames2->setSql(QStringList{
        QStringLiteral("SELECT N3.SEQUENCIA, N3.CODIGOAMB, N3.POSOLOGIA, N3.PROGRAMADO, N3.URGENTE, N3.MNM, N3.JUSTIFICATIVA, "
                       "S.A_NOME, S.A_TIPO, S.GRUPOSUS, M.NOME AS MATERIAL"),
        QStringLiteral("FROM NOTAMED3 N3 LEFT JOIN SERVICOS S ON (S.CODIGOSERV = N3.CODIGOSERV) LEFT JOIN MATCOLETA M ON (M.INDICE = N3.MATERIAL)"),
        QStringLiteral("WHERE N3.A_NOTAMED = :NOTA AND COALESCE(N3.SELECAO, '') <> 'N'"),
        QStringLiteral("ORDER BY S.A_TIPO, N3.CODIGOAMB, S.A_NOME")});
    // Both queries use the same prescription number, so header and rows belong together.
    Exames2->setParam(QStringLiteral("NOTA"), Nota);
    Exames2->open();
    db::Query* cab = Exames1.get();
    db::Query* itens = Exames2.get();

    const QDate nasc = receita::campoData(cab, "NASC").date();
    const QDate referencia = receita::campoData(cab, "A_DATAFAT").date();
    // The age is counted up to the attendance's A_DATAFAT, or up to today when that date is
    // missing. Without a valid birth date the text stays empty instead of showing 0.
    const QString idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, referencia.isValid() ? referencia : QDate::currentDate()))
                                         : QString();

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("Solicitação de Exames da Prescrição");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r->setDataSet(itens);
    const double L = r->page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 8);
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    // The header is a page band, so each group's new sheet carries the patient and the column
    // headings again.
    Band& titulo = r->addBand(BandType::PageHeader, 66);
    receita::cabecalhoEmpresa(titulo, L);
    titulo.addLabel(0, 25, 120, 7, QStringLiteral("Solicitação de Exames/Procedimentos"), Font(QStringLiteral("Arial"), 13, true));
    titulo.addLabel(125, 25, L - 125, 5, QStringLiteral("Prescrição: ") + fichaExIntCampo(cab, "A_NOTAMED"), negrito);
    titulo.addLabel(125, 30, L - 125, 5, QStringLiteral("Atendimento: ") + fichaExIntCampo(cab, "CODIGOCPS"), negrito);
    titulo.addLabel(0, 34, 120, 5, QStringLiteral("Paciente: ") + fichaExIntCampo(cab, "NOMEPACIENTE"), negrito);
    titulo.addLabel(0, 39, 120, 5, QStringLiteral("Convênio: ") + fichaExIntCampo(cab, "NOMECONVENIO"), normal);
    titulo.addLabel(125, 39, L - 125, 5, QStringLiteral("Matrícula: ") + fichaExIntCampo(cab, "MATRICULA"), normal);
    titulo.addLabel(0, 44, 60, 5, QStringLiteral("Idade: ") + idade, normal);
    titulo.addLabel(60, 44, 60, 5, QStringLiteral("Sexo: ") + fichaExIntCampo(cab, "SEXO"), normal);
    titulo.addLabel(125, 44, L - 125, 5, QStringLiteral("CID: ") + fichaExIntCampo(cab, "A_CID"), normal);
    // Kept as a date until it is known to be valid; otherwise only the label is printed.
    const QDateTime quando = receita::campoData(cab, "DATAHORA");
    titulo.addLabel(0, 49, 120, 5, QStringLiteral("Data da Prescrição: ") + (quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString()),
                    normal);
    titulo.addShape(0, 55, L, 0.3, ShapeType::HorizontalLine);
    // The headings stand between the rules at 55 and 63. Their left edges 0, 30, 122, 154 and L -
    // 14 are repeated in the detail band and have to be changed in both places.
    titulo.addLabel(0, 57, 28, 5, QStringLiteral("Código"), negrito);
    titulo.addLabel(30, 57, 90, 5, QStringLiteral("Procedimento"), negrito);
    titulo.addLabel(122, 57, 30, 5, QStringLiteral("Posologia"), negrito);
    titulo.addLabel(154, 57, 20, 5, QStringLiteral("Material"), negrito);
    titulo.addLabel(L - 14, 57, 14, 5, QStringLiteral("Urg."), negrito);
    titulo.addShape(0, 63, L, 0.3, ShapeType::HorizontalLine);

    // Copied so that the group expression does not depend on this object's field; changing Grupo
    // after monta() has no effect on a report already built.
    const QString expressao = Grupo;
    Band& grupo = r->addGroupHeader(7, [itens, expressao] {
        return QVariant(ValorGrupo(expressao, fichaExIntCampo(itens, "A_TIPO"), fichaExIntCampo(itens, "CODIGOAMB")));
    });
    // Every group on a sheet of its own.
    grupo.forceNewPage = true;
    // The heading comes from the type alone. When the sheets are also split by code prefix,
    // several of them can carry the same heading.
    grupo.addExpression(0, 1, L, 5, [itens] { return TExames::NomeGrupo(fichaExIntCampo(itens, "A_TIPO")); }).font = negrito;

    Band& detalhe = r->addBand(BandType::Detail, 6);
    // A long name, posology or material takes the lines it needs; the row grows.
    detalhe.autoStretch = true;
    detalhe.addExpression(0, 0, 28, 5, [itens] {
        const QString grupoSus = fichaExIntCampo(itens, "GRUPOSUS");
        return (grupoSus.isEmpty() ? QString() : grupoSus + QLatin1Char('.')) + fichaExIntCodigo(fichaExIntCampo(itens, "CODIGOAMB"));
    }).font = normal;
    detalhe.addExpression(30, 0, 90, 5, [itens] { return fichaExIntCampo(itens, "A_NOME"); }).font = normal;
    detalhe.addExpression(122, 0, 30, 5, [itens] { return fichaExIntCampo(itens, "POSOLOGIA"); }).font = normal;
    // Starting at 154 with a width of L - 170, the column ends at L - 16, which leaves 2 free
    // before the urgency column.
    detalhe.addExpression(154, 0, L - 170, 5, [itens] { return fichaExIntCampo(itens, "MATERIAL"); }).font = normal;
    // Prints "Sim" for the value "S" and leaves the cell blank otherwise, so urgent requests stand
    // out.
    detalhe.addExpression(L - 14, 0, 14, 5, [itens] { return fichaExIntCampo(itens, "URGENTE") == QLatin1String("S") ? QStringLiteral("Sim") : QString(); })
        .font = normal;
    // A band that follows its request's row. Its beforePrint returns false for a request without a
    // justification, so that no empty strip is printed under the row.
    Band& justificativa = detalhe.addChild(8);
    justificativa.autoStretch = true;
    justificativa.beforePrint = [itens](Band&) { return !fichaExIntCampo(itens, "JUSTIFICATIVA").isEmpty(); };
    justificativa.addRichText(30, 0, L - 30, 6, [itens] { return receita::rtfParaHtml(fichaExIntCampo(itens, "JUSTIFICATIVA")); });

    // The prescriber signs every sheet.
    Band& assina = r->addGroupFooter(grupo, 40);
    // Takes both the switch and an image. They are read while the report is built, so setting them
    // after monta() comes too late; without them the line and the name below still print for a
    // signature by hand.
    if (AssinaturaAtiva && !Assinatura.isNull()) assina.addImage(60, 2, 70, 20, Assinatura).keepAspect = true;
    assina.addShape(50, 24, 90, 0.3, ShapeType::HorizontalLine);
    assina.addLabel(50, 25, 90, 5, fichaExIntCampo(cab, "NOMEMEDICO"), negrito).align = Align::Center;
    // The whole line is dropped when there is no council number, as otherwise "CRM: " and the
    // slash would stand alone.
    const QString crm = fichaExIntCampo(cab, "A_CREMEB");
    assina.addLabel(50, 30, 90, 5, crm.isEmpty() ? QString() : QStringLiteral("CRM: ") + crm + QStringLiteral(" / ") + fichaExIntCampo(cab, "UFCREMEB"), normal)
        .align = Align::Center;

    Band& rodape = r->addBand(BandType::PageFooter, 6);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // Time and date are those of the moment the report was built, the same on every sheet.
    rodape.addLabel(0, 1, 35, 4, QStringLiteral("Horário: ") + QTime::currentTime().toString(QStringLiteral("hh:mm")), pequena);
    rodape.addLabel(35, 1, 35, 4, QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), pequena);
    rodape.addSystemData(70, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(100, 1, 60, 4, regra::txAberto(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addLabel(160, 1, L - 160, 4, QStringLiteral("xFicha_ExamesInt1"), pequena).align = Align::Right;
    return r;
}

// Rebuilds the report from the current field values. Copias is passed on here too, for the sake of
// a replaced mostra that may look at it.
void TFicha_ExamesInt1::Preview()
{
    auto r = monta();
    mostra(r->layout(), false, Copias);
}

// Differs from Preview() in the direto flag alone; Copias then sets how many copies the default
// function prints.
void TFicha_ExamesInt1::Print()
{
    auto r = monta();
    mostra(r->layout(), true, Copias);
}

// Writes the file without using mostra or Copias, and returns the export's own result and error
// text.
bool TFicha_ExamesInt1::exportaPdf(const QString& arquivo, QString* erro)
{
    auto r = monta();
    return r->exportPdf(arquivo, erro);
}
