#include "nursing/Ficha_SinaisVitaes.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "nursing/ImpressoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

TFicha_SinaisVitaes::TFicha_SinaisVitaes(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Evolucao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Evolucao->setSql(QStringList{
        QStringLiteral("SELECT E.CODIGOCPS, E.DATAHORA, E.TEMPERATURA, E.FR, E.FC, E.PAS, E.PAD, E.SO2, E.GLICEMIA, E.DOR, E.DIURESE,"),
        QStringLiteral("P.A_NOME, U.A_NOME AS USUARIO FROM EVOLUCAOENF E"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = E.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN USUARIOS U ON (U.CODIGO = E.USER1)"),
        QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.TIPO='7' AND CONTEUDO='SINAIS VITAIS' "), QString(),
        QStringLiteral("ORDER BY E.DATAHORA")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("SINAIS VITAIS");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Evolucao);
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* ev = Evolucao;
    db::Query* emp = DadosEmpresa()->Empresas;

    Band& cab = r.addBand(BandType::PageHeader, 30);
    cab.addExpression(0, 0, L, 6, [emp] { return impressoenf::campo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addLabel(0, 7, L, 7, QStringLiteral("SINAIS VITAIS"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(0, 15, 15, 4, QStringLiteral("Paciente:"), negrito);
    cab.addExpression(15, 15, 110, 4, [ev] { return impressoenf::campo(ev, "A_NOME"); }).font = normal;
    cab.addLabel(128, 15, 25, 4, QStringLiteral("Atendimento:"), negrito);
    cab.addExpression(153, 15, 30, 4, [ev] { return impressoenf::campo(ev, "CODIGOCPS"); }).font = normal;
    cab.addExpression(0, 20, L, 4, [this] { return QStringLiteral("Período: ") + w_DataInicial + QStringLiteral(" a ") + w_DataFinal; }).font = normal;
    const struct {
        const char* titulo;
        const char* coluna;
        double w;
    } colunas[] = {{"Data/Hora", "DATAHORA", 30}, {"Temp.", "TEMPERATURA", 13}, {"FR", "FR", 11}, {"FC", "FC", 11},
                   {"PAS", "PAS", 11},           {"PAD", "PAD", 11},           {"SO2", "SO2", 11}, {"Glicemia", "GLICEMIA", 16},
                   {"Dor", "DOR", 10},           {"Diurese", "DIURESE", 15},   {"Responsável", "USUARIO", 50}};
    Band& det = r.addBand(BandType::Detail, 5);
    double x = 0;
    for (const auto& c : colunas) {
        cab.addLabel(x, 25, c.w, 4, QString::fromUtf8(c.titulo), negrito);
        const QLatin1String coluna(c.coluna);
        det.addExpression(x, 0.5, c.w, 4, [ev, coluna] {
            if (coluna == QLatin1String("DATAHORA")) {
                db::Field* f = ev->findField(coluna);
                return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
            }
            if (coluna == QLatin1String("USUARIO")) return impressoenf::campo(ev, "USUARIO");
            db::Field* f = ev->findField(coluna);
            return f && !f->isNull() ? QString::number(f->asFloat(), 'g', 12) : QString();
        }).font = normal;
        x += c.w;
    }
    cab.addShape(0, 29.5, L, 0.3, ShapeType::HorizontalLine);

    impressoenf::rodape(r, QStringLiteral("Ficha_SinaisVitaes"));
}

TFicha_SinaisVitaes::~TFicha_SinaisVitaes() = default;

report::Document TFicha_SinaisVitaes::Documento(int codigocps)
{
    Evolucao->close();
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigocps);
    Evolucao->open();
    if (Evolucao->isEmpty()) {
        Evolucao->close();
        return {};
    }
    report::Document doc = m_relatorio->layout();
    Evolucao->close();
    return doc;
}
