#include "prints/SolicitacaoExameProced.h"

#include <QtCore/QStringList>

#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

TRel_SolicicExameProced::TRel_SolicicExameProced(QObject* parent) : QObject(parent)
{
    Cps2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Cps2->setSql(QStringList{
        QStringLiteral("SELECT PACIENTE.A_NOME AS NOME_PACIENTE, PACIENTE.IDENTIDADE, CAST('' AS VARCHAR(1)) AS MOTIVO_SOLICITACAO,"),
        QStringLiteral("coalesce(CPS2.GRUPOSUS,'')||CPS2.CODIGOAMB AS CODIGO, SERVICOS.A_NOME AS EXAME,"),
        QStringLiteral("coalesce(PACIENTE.ENDERECO,'') || ', ' || TRIM(coalesce(PACIENTE.BAIRRO,'')) || ', ' || coalesce(PACIENTE.CIDADE,'') "
                       "|| ' - ' || TRIM(coalesce(PACIENTE.UF,'')) AS ENDERECO, MEDICOS.A_NOME AS MEDICO"),
        QStringLiteral("FROM CPS2 INNER JOIN CPS1 ON (CPS1.CODIGOCPS = CPS2.CODIGOCPS2)"),
        QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS2.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), QStringLiteral("WHERE CPS1.CODIGOCPS = :codigocps"),
        QStringLiteral("ORDER BY CPS2.INDICE")});
}

TRel_SolicicExameProced::~TRel_SolicicExameProced() = default;

report::Document TRel_SolicicExameProced::Documento()
{
    using namespace report;
    Cps2->close();
    Cps2->setParam(QStringLiteral("codigocps"), impressao::texto(DadosAtendimento()->CPS1, "CODIGOCPS").toInt());
    Cps2->open();
    Report r;
    r.title = QStringLiteral("Solicitação de Exame ou Procedimento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    fichasatend::cabecalho(r, fichasatend::kAlturaEmpresa);
    const Font rot(QStringLiteral("Arial"), 6.5, true);
    const Font val(QStringLiteral("Arial"), 9);
    // A box with its caption above and its value below.
    const auto caixa = [&](Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3.2, rotulo, rot);
        if (!valor.isEmpty()) b.addLabel(x + 1, y + 4.2, w - 2, 4.5, valor, val);
    };

    Band& titulo = r.addBand(BandType::Title, 42);
    titulo.addLabel(0, 0, 20, 9, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 20, true));
    titulo.addLabel(22, 1, L - 22, 7, QStringLiteral("SOLICITAÇÃO DE EXAME OU PROCEDIMENTO"), Font(QStringLiteral("Arial"), 13, true))
        .setAlign(Align::Center);
    caixa(titulo, 0, 11, L - 50, 10, QStringLiteral("NOME DO PACIENTE"), impressao::texto(Cps2, "NOME_PACIENTE"));
    caixa(titulo, L - 50, 11, 50, 10, QStringLiteral("Documento de Identidade"), impressao::texto(Cps2, "IDENTIDADE"));
    caixa(titulo, 0, 21, L, 10, QStringLiteral("ENDEREÇO DO PACIENTE"), impressao::texto(Cps2, "ENDERECO"));
    // The reason is written by hand.
    Band& motivo = titulo.addChild(22);
    caixa(motivo, 0, 0, L, 20, QStringLiteral("MOTIVO DA SOLICITAÇÃO"), QString());

    // A long exam name wraps and its row grows, both frames with it.
    Band& linha = r.addSubDetail(10, Cps2);
    linha.autoStretch = true;
    linha.addShape(0, 0, L - 40, 10, ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(1, 0.5, L - 42, 3.2, QStringLiteral("EXAME OU PROCEDIMENTO SOLICITADO"), rot);
    linha.addDbText(1, 4.2, L - 42, 4.5, QStringLiteral("EXAME")).font = val;
    linha.addShape(L - 40, 0, 40, 10, ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(L - 39, 0.5, 38, 3.2, QStringLiteral("CÓDIGO"), rot);
    linha.addDbText(L - 39, 4.2, 38, 4.5, QStringLiteral("CODIGO")).font = val;

    Band& fim = r.addBand(BandType::Summary, 34);
    caixa(fim, 0, 2, L, 10, QStringLiteral("PROFISSIONAL SOLICITANTE"), impressao::texto(Cps2, "MEDICO"));
    caixa(fim, 0, 12, 45, 12, QStringLiteral("DATA"), QString());
    caixa(fim, 45, 12, 55, 12, QStringLiteral("AUTORIZAÇÃO"), QString());
    caixa(fim, 100, 12, L - 100, 12, QStringLiteral("ASSINATURA DO PACIENTE"), QString());
    fichasatend::rodape(r, QStringLiteral("Rel_SolicicExameProced"), fichasatend::atendente());
    Document doc = r.layout();
    Cps2->close();
    return doc;
}
