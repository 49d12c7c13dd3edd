#include "clinical_documents/xRelDocumentosPaciente.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

report::Font documentosPacienteFonte(double tamanho = 9, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

}  // namespace

TRelDocumentoPaciente::TRelDocumentoPaciente(const QString& titulo, const QString& tabela, const QString& colunaPaciente,
                                             const Secoes& secoes, const QString& nomeLayout, QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    using receita::campo;
    Query = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query->setSql(QStringList{QStringLiteral("SELECT D.*, P.A_NOME AS PACIENTE, P.NASC FROM ") + tabela + QStringLiteral(" D"),
                              QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = D.") + colunaPaciente + QStringLiteral(")"),
                              QStringLiteral("WHERE D.INDICE = :INDICE")});
    Report& r = *m_relatorio;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    db::Query* q = Query;
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 7, titulo, documentosPacienteFonte(13, true)).align = Align::Center;

    Band& topo = r.addBand(BandType::Title, 12);
    topo.addExpression(0, 0, 130, 5, [q] { return QStringLiteral("Paciente: ") + campo(q, "PACIENTE"); }).font =
        documentosPacienteFonte(10, true);
    topo.addExpression(132, 0, L - 132, 5, [q] {
           return QStringLiteral("Data: ") + receita::campoData(q, "DATA").toString(QStringLiteral("dd/MM/yyyy hh:mm"));
       }).font = documentosPacienteFonte(10);
    topo.addExpression(0, 6, 130, 5, [q] {
           return QStringLiteral("Nasc: ") + receita::campoData(q, "NASC").date().toString(QStringLiteral("dd/MM/yyyy")) +
                  QStringLiteral("   Atendimento: ") + campo(q, "CODIGOCPS");
       }).font = documentosPacienteFonte(9);
    Band* anterior = &topo;
    for (const auto& [rotulo, coluna] : secoes) {
        Band& s = anterior->addChild(12);
        s.autoStretch = true;
        s.addLabel(0, 1, L, 5, rotulo, documentosPacienteFonte(10, true));
        const QByteArray nome = coluna.toLatin1();
        s.addRichText(0, 6, L, 5, [q, nome] { return receita::rtfParaHtml(campo(q, nome.constData())); });
        anterior = &s;
    }
    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena = documentosPacienteFonte(7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(31, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(62, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addExpression(88, 1, 60, 4, [] {
           const QString apelido = campo(DadosUsuarios()->Vendedor, "APELIDO");
           return QStringLiteral("Atendente: ") + (apelido.isEmpty() ? campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido);
       }).font = pequena;
    rodape.addLabel(L - 45, 4.5, 45, 3, nomeLayout, documentosPacienteFonte(5)).align = Align::Right;
}

TRelDocumentoPaciente::~TRelDocumentoPaciente() = default;

void TRelDocumentoPaciente::Abre(int indice)
{
    Query->close();
    Query->setParam(QStringLiteral("INDICE"), indice);
    Query->open();
}

TRel_AvaliacaoPreAnestesica::TRel_AvaliacaoPreAnestesica(QObject* parent)
    : TRelDocumentoPaciente(QStringLiteral("Avaliação Pré-Anestésica"), QStringLiteral("AVALIA_ANEST"), QStringLiteral("CODIGOPAC"),
                            {{QStringLiteral("Avaliação"), QStringLiteral("AVALIACAO")}, {QStringLiteral("Conduta"), QStringLiteral("CONDUTA")}},
                            QStringLiteral("Rel_AvaliacaoPreAnestesica"), parent)
{
    Rel_PreAnestesica = Query;
}

TRel_PreAnestesica::TRel_PreAnestesica(QObject* parent)
    : TRelDocumentoPaciente(QStringLiteral("Consulta Pré-Anestésica"), QStringLiteral("CONSULTA_ANES"), QStringLiteral("CODIGOPAC"),
                            {{QStringLiteral("Consulta"), QStringLiteral("CONSULTA")}}, QStringLiteral("Rel_PreAnestesica"), parent)
{
    ConsultaAnestesica = Query;
}
